/**
 * Root of a colleague's browser served by the owner device: the join screen while nobody is
 * signed in, else the main interface over the owner's published registers, with the status
 * banner above the header and the conflict window of changes the owner device refused for their
 * version. The local database is never opened for the registers here.
 */
import { Suspense, useCallback, useEffect, useMemo, useState, useSyncExternalStore, type ReactNode } from "react";
import { MODULES } from "../config/index.ts";
import { permissionsDuRole } from "../access/roles.ts";
import { creerClientCollaborateur } from "../collab/client/clientCollaborateur.ts";
import type { ClientCollaborateur, InfoProprietaire } from "../collab/client/contrat.ts";
import { MESSAGES_COLLABORATEUR } from "../collab/client/messages.ts";
import { BanniereCollaborateur } from "../collab/session/BanniereCollaborateur.tsx";
import { EcranRejoindre } from "../collab/session/EcranRejoindre.tsx";
import { compteAffiche, comptesDesRegistres } from "../collab/session/vueSession.ts";
import { conflitsEnAttente, ModaleConflitsSync, viderConflits } from "../collab/sync/index.ts";
import { messageResolution } from "../collab/sync/resolutionConflit.ts";
import type { DemandeMutation } from "../data/index.ts";
import type { ProprietesEcranModule } from "../registers/index.ts";
import { apresAffichage } from "./apresAffichage.ts";
import { InterfacePrincipaleDifferee } from "./App.tsx";
import { BanniereMessage } from "./BanniereMessage.tsx";
import { Chargement } from "./Chargement.tsx";
import { installerGardeHistorique } from "./gardeHistorique.ts";
import { LimiteErreur } from "./LimiteErreur.tsx";
import { useApparenceCompte } from "./useApparenceCompte.ts";
import { useClavierVirtuel, useDisposition } from "./useAppareil.ts";

/** The client as the root drives it: started once mounted, stopped when unmounted. */
export type ClientDemarrable = ClientCollaborateur & { demarrer(): Promise<void>; arreter(): void };

interface Props {
  info: InfoProprietaire;
  /** Makes the client; tests hand a fake one. */
  creerClient?: (info: InfoProprietaire) => ClientDemarrable;
  rendreModule?: (proprietes: ProprietesEcranModule) => ReactNode;
  /** Fetches the scripts of later screens; called a moment after the first screen was drawn. */
  prechargerEcrans?: () => void;
}

export function AppCollaborateur({ info, creerClient = creerClientCollaborateur, rendreModule, prechargerEcrans }: Props) {
  const [client] = useState(() => creerClient(info));
  const abonner = useCallback((ecouteur: () => void) => client.abonner(ecouteur), [client]);
  const lireEtat = useCallback(() => client.etat(), [client]);
  const etat = useSyncExternalStore(abonner, lireEtat);
  // A stored token may restore the session: the join screen waits for that answer.
  const [demarre, setDemarre] = useState(false);
  const disposition = useDisposition();
  const clavierOuvert = useClavierVirtuel();
  const [modeFormation, setModeFormation] = useState(false);
  const [messageSynchro, setMessageSynchro] = useState("");

  useEffect(() => {
    let monte = true;
    client.demarrer().then(
      () => monte && setDemarre(true),
      () => monte && setDemarre(true),
    );
    return () => {
      monte = false;
      client.arreter();
    };
  }, [client]);

  useEffect(() => installerGardeHistorique(), []);

  const compteVue = etat.compte;
  const compteId = compteVue?.id ?? null;
  const signe = compteVue !== null;

  const { theme, basculerTheme } = useApparenceCompte(compteId, disposition === "telephone");

  // Pointer and key presses keep the session from the inactivity sign-out.
  useEffect(() => {
    if (!signe) return;
    const activite = () => client.noterActivite();
    window.addEventListener("pointerdown", activite, true);
    window.addEventListener("keydown", activite, true);
    return () => {
      window.removeEventListener("pointerdown", activite, true);
      window.removeEventListener("keydown", activite, true);
    };
  }, [client, signe]);

  // The back action, while conflicts wait, closes the window and puts them all off.
  useEffect(() => {
    if (!signe) return;
    const retour = (evenement: Event) => {
      if (conflitsEnAttente().length === 0) return;
      viderConflits();
      evenement.preventDefault();
    };
    window.addEventListener("okavix-back-viewer", retour);
    return () => window.removeEventListener("okavix-back-viewer", retour);
  }, [signe]);

  // A sign-out leaves nothing of the session's conflicts or messages for the next account.
  useEffect(() => {
    if (signe) return;
    viderConflits();
    setMessageSynchro("");
    setModeFormation(false);
  }, [signe]);

  useEffect(() => {
    if (!demarre) return;
    return apresAffichage(() => {
      InterfacePrincipaleDifferee.precharger().catch(() => undefined);
      prechargerEcrans?.();
    });
  }, [demarre, prechargerEcrans]);

  const deconnecter = useCallback(() => void client.deconnecter(MESSAGES_COLLABORATEUR.deconnexion), [client]);
  const permissions = useMemo(() => permissionsDuRole(compteVue?.role), [compteVue?.role]);
  const compte = useMemo(() => (compteVue ? compteAffiche(compteVue) : null), [compteVue]);
  const comptes = useMemo(() => comptesDesRegistres(MODULES, etat.registres), [etat.registres]);
  // A new object only when the registers change: the module screen reloads its list on that.
  const distant = useMemo(() => ({ registres: etat.registres, muter: (demande: DemandeMutation) => client.muter(demande) }), [client, etat.registres]);

  if (!demarre) return <Chargement />;
  if (!compte || !compteVue) return <EcranRejoindre info={etat.info} client={client} raison={etat.message} />;

  const banniere = (
    <>
      <BanniereCollaborateur
        compte={compteVue}
        enLigne={etat.enLigne}
        file={etat.file}
        avis={etat.avis}
        onSynchroniser={() => client.synchroniser()}
        onDeconnexion={deconnecter}
      />
      <BanniereMessage message={messageSynchro} onFermer={() => setMessageSynchro("")} classe="okavix-banniere-message-equipe" />
    </>
  );

  return (
    <LimiteErreur>
      <Suspense fallback={<Chargement />}>
        <InterfacePrincipaleDifferee
          modules={MODULES}
          compte={compte}
          permissions={permissions}
          collaborateur
          enLigne={etat.enLigne}
          banniere={banniere}
          structure={etat.structure}
          comptes={comptes}
          theme={theme}
          disposition={disposition}
          clavierOuvert={clavierOuvert}
          modeFormation={modeFormation}
          rendreModule={rendreModule}
          distant={distant}
          onStructure={() => undefined}
          onRafraichirComptes={() => undefined}
          onTheme={basculerTheme}
          onVerrouiller={deconnecter}
          onModeFormation={setModeFormation}
        />
      </Suspense>
      <ModaleConflitsSync
        utilisateur={compte.identifiant}
        lireFicheEnregistree={null}
        resoudre={async (conflit, choix) => {
          // This browser compares the two sides it was given: the first is its own.
          const cote = choix === 0 || choix === "local" ? "local" : "distant";
          await client.resoudreConflit({ table: conflit.table, id: conflit.id, local: conflit.local, distant: conflit.distant }, cote);
          return messageResolution(conflit.id, cote);
        }}
        onResolu={setMessageSynchro}
        onErreur={setMessageSynchro}
      />
    </LimiteErreur>
  );
}
