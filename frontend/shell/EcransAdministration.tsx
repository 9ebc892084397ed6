/**
 * The settings, journal and team screens as the shell shows them: each arrives in its own script the
 * first time it is opened; the settings get the form display preferences of the account.
 */
import { useState } from "react";
import type { ProprietesEcranEquipe } from "../collab/index.ts";
import type { ProprietesEcranJournal } from "../journal/index.ts";
import type { ProprietesEcranParametres } from "../parametres/index.ts";
import { appliquerAffichage, DEFAUTS_BUREAU, DEFAUTS_TELEPHONE, lireAffichage } from "./affichageFormulaire.ts";
import { composantDiffere } from "./composantDiffere.ts";

const EcranParametresDiffere = composantDiffere<ProprietesEcranParametres>(() => import("../parametres/index.ts").then((m) => m.EcranParametres));
export const EcranJournalDiffere = composantDiffere<ProprietesEcranJournal>(() => import("../journal/index.ts").then((m) => m.EcranJournal));
export const EcranEquipeDiffere = composantDiffere<ProprietesEcranEquipe>(() => import("../collab/index.ts").then((m) => m.EcranEquipe));

type ProprietesParametresCoquille = Omit<ProprietesEcranParametres, "affichage" | "defautsAffichage" | "onAffichage"> & { compteId: string };

export function EcranParametresCoquille({ compteId, ...proprietes }: ProprietesParametresCoquille) {
  const telephone = proprietes.telephone;
  const [affichage, setAffichage] = useState(() => lireAffichage(telephone, compteId));
  return (
    <EcranParametresDiffere
      {...proprietes}
      affichage={affichage}
      defautsAffichage={telephone ? DEFAUTS_TELEPHONE : DEFAUTS_BUREAU}
      onAffichage={(valeurs) => setAffichage(appliquerAffichage(valeurs, telephone, compteId))}
    />
  );
}
