/**
 * Root component: runs the start-up sequence, then shows exactly one of the set-up assistant,
 * the sign-in screen or the main interface, and owns the session, the theme and the lock.
 */
import { Suspense, useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { MODULES } from "../config/index.ts";
import type { StatutServeurWifi } from "../native/index.ts";
import { AssistantInstallation } from "../access/AssistantInstallation.tsx";
import { EcranConnexion } from "../access/EcranConnexion.tsx";
import type { Compte } from "../access/compte.ts";
import { EcranChiffrementBase } from "../access/protection/EcranChiffrementBase.tsx";
import { EcranMotDePasseProtection } from "../access/protection/EcranMotDePasseProtection.tsx";
import {
  chiffrerBaseExistante,
  creerAvecProtection,
  ouvrirCleParMotDePasse,
  reprendreChiffrement,
  type EtatCle,
  type ModeProtection,
} from "../access/protection/cycleCle.ts";
import { permissionsDuRole } from "../access/roles.ts";
import { ecrireSession, effacerSession } from "../access/session.ts";
import { installerGardeHistorique } from "./gardeHistorique.ts";
import type { ProprietesEcranModule } from "../registers/index.ts";
import { apresAffichage } from "./apresAffichage.ts";
import { Chargement } from "./Chargement.tsx";
import { composantDiffere } from "./composantDiffere.ts";
import { lireDemarrage, type Demarrage } from "./demarrage.ts";
import { LimiteErreur } from "./LimiteErreur.tsx";
import { servicesLocaux, type ComptesParModule, type ServicesCoquille } from "./services.ts";
import { fusionnerStructure, type Structure } from "../data/structure.ts";
import { appliquerTheme, lireTheme } from "./theme.ts";
import { useApparenceCompte } from "./useApparenceCompte.ts";
import { useClavierVirtuel, useDisposition } from "./useAppareil.ts";
import { useVerrouillageAutomatique } from "./useVerrouillageAutomatique.ts";

export { RAISON_DEMARRAGE } from "./demarrage.ts";
export const RAISON_MANUELLE = "Session verrouillée manuellement.";

/** The main interface comes in its own script: the set-up assistant and sign-in do not wait for it. */
export const InterfacePrincipaleDifferee = composantDiffere(() => import("./InterfacePrincipale.tsx").then((m) => m.InterfacePrincipale));

const echecDonnees = (cause: unknown) => `Impossible d'ouvrir les données locales : ${cause instanceof Error ? cause.message : String(cause)}`;

interface Props {
  services?: ServicesCoquille;
  /** Gives the start-up reads when the entry point has begun them already; otherwise they begin here. */
  demarrage?: () => Promise<Demarrage>;
  /** Those reads when they have already answered: the first render is then the first screen, with no loading text. */
  demarrageLu?: () => Demarrage | undefined;
  rendreModule?: (proprietes: ProprietesEcranModule) => ReactNode;
  /** Fetches the scripts of later screens; called a moment after the first screen was drawn. */
  prechargerEcrans?: () => void;
  /** Credential digest; tests pass a cheap one. */
  deriver?: (secret: string, selHex: string) => Promise<string>;
}

interface EtatSession {
  pret: boolean;
  erreur: string;
  comptes: Compte[];
  compteCourant: Compte | null;
  verrouille: boolean;
  raison: string;
  cle: EtatCle;
  /** The owner encrypts the database written by an older version once signed in. */
  chiffrementRequis: boolean;
  /** The owner's sign-in encrypts rows left in clear beside the key. */
  repriseChiffrement: boolean;
  /** How the data key is kept, when the records are encrypted. */
  modeProtection: ModeProtection | null;
}

/** The session state the start-up reads lead to; `mode` when the password has just opened the key. */
function sessionLue(lu: Demarrage, mode?: ModeProtection): EtatSession {
  return {
    pret: true,
    erreur: "",
    comptes: lu.comptes,
    compteCourant: lu.compteCourant,
    verrouille: lu.verrouille,
    raison: lu.raison,
    cle: lu.cle,
    chiffrementRequis: lu.chiffrementRequis,
    repriseChiffrement: lu.repriseChiffrement,
    modeProtection: mode ?? (lu.cle.etat === "ouverte" ? lu.cle.mode : null),
  };
}

const SESSION_AU_CHARGEMENT: EtatSession = {
  pret: false,
  erreur: "",
  comptes: [],
  compteCourant: null,
  verrouille: false,
  raison: "",
  cle: { etat: "absente" },
  chiffrementRequis: false,
  repriseChiffrement: false,
  modeProtection: null,
};

export function App({ services = servicesLocaux, demarrage, demarrageLu, rendreModule, prechargerEcrans, deriver }: Props) {
  const disposition = useDisposition();
  const telephone = disposition === "telephone";
  const clavierOuvert = useClavierVirtuel();
  // Read once, at the first render; the start-up effect below applies the same result again.
  const [dejaLu] = useState(() => demarrageLu?.());
  const [session, setSession] = useState<EtatSession>(() => (dejaLu ? sessionLue(dejaLu) : SESSION_AU_CHARGEMENT));
  const compteId = session.compteCourant?.id ?? null;
  // The lock screen shows the device's theme: unlocking applies the account's again.
  const { theme, setTheme, basculerTheme } = useApparenceCompte(compteId, telephone, session.verrouille);
  const [structure, setStructure] = useState<Structure>(() => dejaLu?.structure ?? fusionnerStructure(null));
  // Unknown (null) until counted: the main interface waits for them, the first screen does not.
  const [comptesModules, setComptesModules] = useState<ComptesParModule | null>(dejaLu?.comptesModules ?? null);
  const [erreurComptes, setErreurComptes] = useState("");
  const [modeFormation, setModeFormation] = useState(false);
  const [, setInvitations] = useState<unknown[]>(dejaLu?.invitations ?? []);
  const [, setServeurWifi] = useState<StatutServeurWifi | null>(dejaLu?.serveurWifi ?? null);
  const demarre = useRef(false);
  const repriseEnAttente = useRef<Promise<boolean> | null>(null);
  const annulerComptage = useRef<() => void>(() => undefined);

  const rafraichirComptes = useCallback(() => {
    services.compterFiches().then(
      (comptes) => {
        setComptesModules(comptes);
        setErreurComptes("");
      },
      (cause: unknown) => setErreurComptes(echecDonnees(cause)),
    );
  }, [services]);

  const appliquerLecture = useCallback(
    (lu: Demarrage, mode?: ModeProtection) => {
      setStructure(lu.structure);
      setInvitations(lu.invitations);
      setServeurWifi(lu.serveurWifi);
      if (lu.comptesModules) setComptesModules(lu.comptesModules);
      setSession(sessionLue(lu, mode));
      // Rows in clear are looked for behind the sign-in screen (a failed look is made again at the
      // next start); the sign-in waits for the answer, so the owner is offered to seal them first.
      if (lu.repriseEnAttente) {
        const reponse = lu.repriseEnAttente.catch(() => false);
        repriseEnAttente.current = reponse;
        void reponse.then((reprise) => reprise && setSession((s) => ({ ...s, repriseChiffrement: true })));
      }
      // The first screen is shown before the counts; they are taken a moment after it is drawn.
      // Nothing is counted while the data key waits for the password.
      if (!lu.comptesModules && lu.cle.etat !== "mot_de_passe_requis") annulerComptage.current = apresAffichage(rafraichirComptes);
    },
    [rafraichirComptes],
  );

  // Start-up sequence (once).
  useEffect(() => {
    if (demarre.current) return;
    demarre.current = true;
    const theme = lireTheme();
    appliquerTheme(theme);
    setTheme(theme);
    (demarrage ? demarrage() : lireDemarrage(services)).then(
      (lu) => appliquerLecture(lu),
      (cause: unknown) => setSession((s) => ({ ...s, erreur: echecDonnees(cause) })),
    );
  }, [services, demarrage, appliquerLecture]);
  useEffect(() => () => annulerComptage.current(), []);

  // A moment after the first screen is drawn, fetch the scripts of the screens that follow it.
  useEffect(() => {
    if (!session.pret) return;
    return apresAffichage(() => {
      InterfacePrincipaleDifferee.precharger().catch(() => undefined);
      prechargerEcrans?.();
    });
  }, [session.pret, prechargerEcrans]);

  useEffect(() => installerGardeHistorique(), []);

  const verrouiller = useCallback((raison: string) => {
    effacerSession();
    setSession((s) => ({ ...s, verrouille: true, raison }));
  }, []);

  const actif = session.pret && session.compteCourant !== null && !session.verrouille;
  useVerrouillageAutomatique(actif, verrouiller);

  const permissions = useMemo(() => permissionsDuRole(session.compteCourant?.role), [session.compteCourant?.role]);

  const ouvrirSession = (compte: Compte) => {
    const ouvrir = () => {
      ecrireSession(compte.id);
      setSession((s) => ({ ...s, compteCourant: compte, verrouille: false, raison: "" }));
      rafraichirComptes();
    };
    const attente = repriseEnAttente.current;
    repriseEnAttente.current = null;
    if (attente) void attente.then(ouvrir);
    else ouvrir();
  };

  if (!session.pret) return <Chargement erreur={session.erreur} />;

  const protection = services.protection;
  if (session.cle.etat === "mot_de_passe_requis" && protection) {
    const protectionLue = session.cle.protection;
    return (
      <EcranMotDePasseProtection
        ouvrir={async (motDePasse) => {
          const mode = await ouvrirCleParMotDePasse(protectionLue, motDePasse, protection);
          if (!mode) return false;
          // The key is installed: the reads held back for it can run now.
          appliquerLecture(await lireDemarrage(services), mode);
          return true;
        }}
      />
    );
  }

  if (session.comptes.length === 0) {
    return (
      <AssistantInstallation
        deriver={deriver}
        creer={async (compte, identite, motDePasse) => {
          if (!protection) return services.creerProprietaire(compte, identite);
          const mode = await creerAvecProtection(motDePasse, protection, (ligne) => services.creerProprietaire(compte, identite, ligne));
          setSession((s) => ({ ...s, cle: { etat: "ouverte", mode }, modeProtection: mode }));
        }}
        onTermine={(compte, identite) => {
          setStructure(fusionnerStructure(identite));
          setSession((s) => ({ ...s, comptes: [compte] }));
          ouvrirSession(compte);
        }}
      />
    );
  }

  if (session.verrouille || !session.compteCourant) {
    return (
      <EcranConnexion
        comptes={session.comptes}
        raison={session.raison}
        deriver={deriver}
        onConnexion={ouvrirSession}
      />
    );
  }

  const compte = session.compteCourant;
  // Only the owner chooses the password; other roles work on the database as it is meanwhile.
  const modeEnPlace = session.modeProtection;
  const reprise = session.repriseChiffrement && modeEnPlace !== null;
  if ((session.chiffrementRequis || reprise) && protection && compte.role === "proprietaire") {
    return (
      <EcranChiffrementBase
        reprise={reprise}
        chiffrer={(motDePasse) =>
          reprise && modeEnPlace ? reprendreChiffrement(compte.identifiant, modeEnPlace, protection) : chiffrerBaseExistante(compte.identifiant, motDePasse, protection)
        }
        onTermine={(resultat) => {
          setSession((s) => ({
            ...s,
            chiffrementRequis: false,
            repriseChiffrement: false,
            cle: resultat.ok ? { etat: "ouverte", mode: resultat.mode } : s.cle,
            modeProtection: resultat.ok ? resultat.mode : s.modeProtection,
          }));
          rafraichirComptes();
        }}
      />
    );
  }

  if (comptesModules === null) return <Chargement erreur={erreurComptes} />;

  const genererExemples = services.genererExemples;
  return (
    <LimiteErreur>
      <Suspense fallback={<Chargement />}>
        <InterfacePrincipaleDifferee
          modules={MODULES}
          compte={compte}
          permissions={permissions}
          collaborateur={false}
          structure={structure}
          comptes={comptesModules}
          theme={theme}
          disposition={disposition}
          clavierOuvert={clavierOuvert}
          modeFormation={modeFormation}
          protectionDonnees={session.modeProtection}
          rendreModule={rendreModule}
          genererExemples={
            genererExemples
              ? async () => {
                  await genererExemples(compte.identifiant);
                  rafraichirComptes();
                }
              : undefined
          }
          onStructure={setStructure}
          onRafraichirComptes={rafraichirComptes}
          onTheme={basculerTheme}
          onVerrouiller={() => {
            appliquerTheme(theme, compte.id);
            verrouiller(RAISON_MANUELLE);
          }}
          onModeFormation={setModeFormation}
        />
      </Suspense>
    </LimiteErreur>
  );
}
