/**
 * Mounted once in the owner's interface: takes back a running server's cycle at start-up and
 * shows the conflict window over any screen. Unmounting (a locked screen) does not stop the
 * cycle, which belongs to the application, not to this component.
 */
import { useEffect, useRef } from "react";
import type { BilanApplication } from "./appliquerLot.ts";
import { conflitsEnAttente, viderConflits } from "./fileConflits.ts";
import { ModaleConflitsSync } from "./ModaleConflitsSync.tsx";
import { abonnerApplications, reprendrePartageProprietaire, synchroniserMaintenant } from "./synchroProprietaire.ts";

interface Props {
  utilisateur: string;
  /** After colleagues' changes or a settled conflict: recount what the screens show. */
  onDonneesChangees?(): void;
  /** The message of a settled conflict. */
  onMessage?(message: string): void;
}

export function SynchronisationProprietaire({ utilisateur, onDonneesChangees, onMessage }: Props) {
  const rappel = useRef(onDonneesChangees);
  rappel.current = onDonneesChangees;

  useEffect(() => {
    void reprendrePartageProprietaire();
    return abonnerApplications((bilan: BilanApplication) => {
      if (bilan.fichesChangees || bilan.comptesChanges || bilan.invitationsChangees) rappel.current?.();
    });
  }, []);

  // The shell's back action, while conflicts wait, closes the window and puts them all off.
  useEffect(() => {
    const retour = (evenement: Event) => {
      if (conflitsEnAttente().length === 0) return;
      viderConflits();
      evenement.preventDefault();
    };
    window.addEventListener("okavix-back-viewer", retour);
    return () => window.removeEventListener("okavix-back-viewer", retour);
  }, []);

  return (
    <ModaleConflitsSync
      utilisateur={utilisateur}
      onResolu={(message) => {
        onMessage?.(message);
        rappel.current?.();
        void synchroniserMaintenant();
      }}
      onErreur={onMessage}
    />
  );
}
