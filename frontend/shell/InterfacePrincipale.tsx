/**
 * The main interface: header, drawers, side bar, context bar, bottom bar and the current screen.
 * It owns the navigation state and the back action.
 */
import { Fragment, Suspense, useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import type { ModuleDefinition } from "../config/index.ts";
import type { Compte } from "../access/compte.ts";
import type { Permissions } from "../access/roles.ts";
import type { ModeProtection } from "../access/protection/cycleCle.ts";
import { APropos } from "./APropos.tsx";
import { BanniereMessage } from "./BanniereMessage.tsx";
import { BarreContextuelle } from "./BarreContextuelle.tsx";
import { BarreInferieure } from "./BarreInferieure.tsx";
import { BarreLaterale } from "./BarreLaterale.tsx";
import { Chargement } from "./Chargement.tsx";
import { EcranEquipeDiffere, EcranJournalDiffere, EcranParametresCoquille } from "./EcransAdministration.tsx";
import { EcranAideDiffere } from "./EcranAideDiffere.ts";
import { EcranFormationDiffere } from "./EcranFormationDiffere.ts";
import { EcranMisesAJourDiffere } from "./EcranMisesAJourDiffere.ts";
import { acquitterBienvenue, useRappelMiseAJour, versionBienvenue } from "../updates/coquille.ts";
import { enregistrerSaisieProprietaire, SynchronisationProprietaire, synchroniserMaintenant } from "../collab/sync/index.ts";
import { fichesDesRegistres } from "../collab/session/vueSession.ts";
import { Entete } from "./Entete.tsx";
import { LimiteErreur } from "./LimiteErreur.tsx";
import { ModaleProtectionSaisie } from "./ModaleProtectionSaisie.tsx";
import { PanneauMenu } from "./PanneauMenu.tsx";
import { TableauDeBord } from "./TableauDeBord.tsx";
import type { Disposition } from "./appareil.ts";
import { menuInferieur, menuLateral, menuModules, menuPlus, type EntreeMenu } from "./menus.ts";
import {
  basculerTiroirModules,
  basculerTiroirPlus,
  continuerSaisie,
  depiler,
  ecranAutorise,
  etatInitial,
  fermerTiroirs,
  ECRANS_AVEC_TITRE_PRINCIPAL,
  MODELE_NAVIGATION,
  naviguer,
  quitterSansEnregistrer,
  type ContexteNavigation,
  type Ecran,
  type EtatNavigation,
  type Navigation,
} from "./navigation.ts";
import type { ProprietesEcranModule } from "../registers/index.ts";
import type { ComptesParModule } from "./services.ts";
import type { Structure } from "../data/structure.ts";
import type { Theme } from "./theme.ts";

interface Props {
  modules: readonly ModuleDefinition[];
  compte: Compte;
  permissions: Permissions;
  collaborateur: boolean;
  /** A colleague's browser: whether the last exchange with the owner device succeeded. */
  enLigne?: boolean;
  /** Drawn first, above the header (a colleague's status banner). */
  banniere?: ReactNode;
  /** A colleague's browser: the published registers and the mutation operation, for the module screens. */
  distant?: ProprietesEcranModule["distant"];
  structure: Structure;
  comptes: ComptesParModule;
  theme: Theme;
  disposition: Disposition;
  clavierOuvert: boolean;
  modeFormation: boolean;
  /** How the data key is kept on this computer, when the records are encrypted (owner device). */
  protectionDonnees?: ModeProtection | null;
  rendreModule?: (proprietes: ProprietesEcranModule) => ReactNode;
  genererExemples?: () => Promise<unknown>;
  /** Makes the given organisation identity the one in force. */
  onStructure(structure: Structure): void;
  onRafraichirComptes(): void;
  onTheme(): void;
  onVerrouiller(): void;
  onModeFormation(actif: boolean): void;
}

declare global {
  interface Window {
    __okavixBackHandled?: boolean;
  }
}

/** The calendar pop-over of date fields, when one is open. */
const calendrierOuvert = () => document.querySelector('[data-testid^="calendrier-popover-"]') !== null;

export function InterfacePrincipale(props: Props) {
  const { modules, compte, permissions, collaborateur, disposition } = props;
  const [etat, setEtat] = useState<EtatNavigation>(() => etatInitial(modules[0]?.id ?? ""));
  const [barreRepliee, setBarreRepliee] = useState(false);
  // Messages that belong to no screen: the outcome of a settled synchronisation conflict.
  const [messageSynchro, setMessageSynchro] = useState("");
  // Bumped when colleagues' changes (or a settled conflict) reached the database: an open list reloads.
  const [revisionDonnees, setRevisionDonnees] = useState(0);
  const etatCourant = useRef(etat);
  etatCourant.current = etat;

  const contexte = useMemo<ContexteNavigation>(() => ({ permissions, collaborateur }), [permissions, collaborateur]);
  const contexteCourant = useRef(contexte);
  contexteCourant.current = contexte;

  const allerA = useCallback((navigation: Navigation) => setEtat((e) => naviguer(e, navigation, contexteCourant.current)), []);

  const retourArriere = useCallback(() => {
    window.__okavixBackHandled = true;
    const visionneuse = new Event("okavix-back-viewer", { cancelable: true });
    window.dispatchEvent(visionneuse);
    if (visionneuse.defaultPrevented) return;
    if (calendrierOuvert()) {
      window.dispatchEvent(new Event("okavix-back-cal"));
      return;
    }
    const courant = etatCourant.current;
    if (courant.navigationEnAttente) {
      setEtat(continuerSaisie);
      return;
    }
    if (courant.tiroirModules || courant.tiroirPlus) {
      setEtat(fermerTiroirs);
      return;
    }
    const module = new Event("okavix-back-module", { cancelable: true });
    window.dispatchEvent(module);
    if (module.defaultPrevented) return;
    setEtat(depiler);
  }, []);

  useEffect(() => {
    window.addEventListener("okavix-back", retourArriere);
    return () => window.removeEventListener("okavix-back", retourArriere);
  }, [retourArriere]);

  // After every move: back to the top, and fresh counts on the dashboard.
  const rafraichir = useRef(props.onRafraichirComptes);
  rafraichir.current = props.onRafraichirComptes;
  useEffect(() => {
    if (etat.deplacements === 0) return;
    window.scrollTo?.({ top: 0 });
    if (etat.ecran === "accueil") rafraichir.current();
  }, [etat.deplacements, etat.ecran]);

  // The update reminder runs on the owner device only; the welcome card is read once per start.
  const rappelMaj = useRappelMiseAJour(!collaborateur);
  const [bienvenue, setBienvenue] = useState(versionBienvenue);
  const acquitterVersion = () => {
    acquitterBienvenue();
    setBienvenue(null);
  };

  const contexteMenus = { modules, permissions, collaborateur, themeSombre: props.theme === "sombre", rappelMiseAJour: rappelMaj.rappel };

  const choisir = (entree: EntreeMenu) => {
    const action = entree.action;
    if (action.type === "theme") {
      props.onTheme();
      setEtat(fermerTiroirs);
    } else if (action.type === "verrouiller") {
      setEtat(fermerTiroirs);
      props.onVerrouiller();
    } else if (action.type === "plus") {
      setEtat(basculerTiroirPlus);
    } else {
      allerA(action);
    }
  };

  const modele = MODELE_NAVIGATION[etat.ecran];
  const telephone = disposition === "telephone";
  const barreInferieureVisible =
    telephone && modele.afficherBarreInferieure && !(etat.ecran === "module" && etat.sousVue !== "liste") && !props.clavierOuvert;

  const moduleCourant = modules.find((m) => m.id === etat.moduleId) ?? modules[0];
  // A colleague's synthesis counts the received registers, not this device's database.
  const registresDistants = props.distant?.registres;

  const ecranCourant = (ecran: Ecran): ReactNode => {
    switch (ecran) {
      case "accueil":
        return (
          <TableauDeBord
            modules={modules}
            structure={props.structure}
            compte={compte}
            permissions={permissions}
            telephone={telephone}
            collaborateur={collaborateur}
            enLigne={props.enLigne}
            comptes={props.comptes}
            chargerFiches={registresDistants ? async () => fichesDesRegistres(modules, registresDistants) : undefined}
            genererExemples={props.genererExemples}
            onOuvrirModule={(moduleId) => allerA({ type: "module", moduleId })}
            onOuvrirAide={ecranAutorise("aide", contexte) ? () => allerA({ type: "ecran", ecran: "aide" }) : undefined}
            bienvenue={
              bienvenue
                ? {
                    version: bienvenue,
                    onLireJournal: () => {
                      acquitterVersion();
                      allerA({ type: "ecran", ecran: "mises_a_jour" });
                    },
                    onFermer: acquitterVersion,
                  }
                : undefined
            }
          />
        );
      case "module":
        if (!moduleCourant) return null;
        // Keyed by the move that led here: choosing the module again (even the one shown) opens
        // a fresh screen on its list, as the shell's sub-view and dirty flag now say.
        return props.rendreModule ? (
          <Fragment key={etat.deplacements}>
            {props.rendreModule({
              module: moduleCourant,
              identifiant: compte.identifiant,
              permissions,
              devise: props.structure.devise,
              structure: props.structure,
              modeFormation: props.modeFormation,
              onFormulaireModifie: (modifie) => setEtat((e) => (e.formulaireModifie === modifie ? e : { ...e, formulaireModifie: modifie })),
              onVueChange: (vue) => setEtat((e) => (e.sousVue === vue ? e : { ...e, sousVue: vue })),
              onDonneesModifiees: () => {
                props.onRafraichirComptes();
                void synchroniserMaintenant();
              },
              onPratiquer: (moduleId) => {
                props.onModeFormation(true);
                setEtat((e) => ({ ...e, moduleId }));
              },
              // The owner's saves check the version the form opened on against colleagues' changes.
              enregistrerSaisie: collaborateur ? undefined : enregistrerSaisieProprietaire,
              distant: props.distant,
              revisionDonnees,
            })}
          </Fragment>
        ) : null;
      case "apropos":
        return <APropos onMisesAJour={ecranAutorise("mises_a_jour", contexte) ? () => allerA({ type: "ecran", ecran: "mises_a_jour" }) : undefined} />;
      case "mises_a_jour":
        // Keyed by the move: each opening starts from an empty state.
        return ecranAutorise(ecran, contexte) ? (
          <EcranMisesAJourDiffere key={etat.deplacements} utilisateur={compte.identifiant} onVerificationTerminee={rappelMaj.acquitter} />
        ) : null;
      case "parametres":
        // Keyed by the move: each opening starts on all sections with fresh orientation preferences.
        return ecranAutorise(ecran, contexte) ? (
          <EcranParametresCoquille
            key={etat.deplacements}
            compteId={compte.id}
            structure={props.structure}
            utilisateur={compte.identifiant}
            telephone={telephone}
            protectionDonnees={props.protectionDonnees ?? null}
            onStructure={props.onStructure}
            onStructureEnregistree={() => void synchroniserMaintenant()}
            onMisesAJour={ecranAutorise("mises_a_jour", contexte) ? () => allerA({ type: "ecran", ecran: "mises_a_jour" }) : undefined}
            rappelMiseAJour={rappelMaj.rappel}
            onDonneesModifiees={() => {
              props.onRafraichirComptes();
              void synchroniserMaintenant();
            }}
          />
        ) : null;
      case "journal":
        // Keyed by the move: each opening loads the most recent entries again.
        return ecranAutorise(ecran, contexte) ? <EcranJournalDiffere key={etat.deplacements} structure={props.structure} telephone={telephone} /> : null;
      case "equipe":
        return ecranAutorise(ecran, contexte) ? (
          <EcranEquipeDiffere key={etat.deplacements} compte={compte} structure={props.structure} telephone={telephone} />
        ) : null;
      case "formation":
        // Keyed by the move: each opening reads the results and training counts again.
        return (
          <EcranFormationDiffere
            key={etat.deplacements}
            modules={modules}
            apprenant={{ id: compte.id, nom: compte.nom_complet }}
            structure={props.structure}
            onPratiquer={(moduleId) => {
              props.onModeFormation(true);
              allerA({ type: "module", moduleId });
            }}
          />
        );
      case "aide":
        return ecranAutorise(ecran, contexte) ? (
          <EcranAideDiffere
            modules={modules}
            structure={props.structure}
            onOuvrirModule={(moduleId) => allerA({ type: "module", moduleId })}
            onOuvrirFormation={ecranAutorise("formation", contexte) ? () => allerA({ type: "ecran", ecran: "formation" }) : undefined}
            onOuvrirMisesAJour={ecranAutorise("mises_a_jour", contexte) ? () => allerA({ type: "ecran", ecran: "mises_a_jour" }) : undefined}
          />
        ) : null;
      default:
        // Screens not built are offered nowhere, and nothing is drawn for them.
        return null;
    }
  };

  const classesShell = ["okavix-shell", `okavix-disposition-${disposition}`, barreRepliee ? "okavix-sidebar-masquee" : "", barreInferieureVisible ? "okavix-avec-bottom-nav" : ""]
    .filter(Boolean)
    .join(" ");

  return (
    <div className={classesShell} data-testid="interface-principale" data-ecran={etat.ecran}>
      {props.banniere}
      {props.modeFormation && (
        <div className="okavix-banniere okavix-banniere-formation okavix-no-print" role="status" data-testid="banniere-formation">
          <span>Mode formation — Données fictives isolées</span>
          <button type="button" className="okavix-btn" onClick={() => props.onModeFormation(false)}>
            Revenir au mode opérationnel
          </button>
        </div>
      )}
      <BanniereMessage message={messageSynchro} onFermer={() => setMessageSynchro("")} />
      <Entete
        disposition={disposition}
        afficherRetour={etat.ecran !== "accueil"}
        barreLateraleRepliee={barreRepliee}
        tiroirModulesOuvert={etat.tiroirModules}
        theme={props.theme}
        afficherParametres={permissions.peutGererParametres && !collaborateur}
        collaborateur={collaborateur}
        identifiant={compte.identifiant}
        onRetour={() => {
          window.__okavixBackHandled = false;
          window.dispatchEvent(new Event("okavix-back"));
        }}
        onMenu={() => setEtat(basculerTiroirModules)}
        onBasculerBarreLaterale={() => setBarreRepliee((r) => !r)}
        onTheme={props.onTheme}
        onParametres={() => allerA({ type: "ecran", ecran: "parametres" })}
        onVerrouiller={props.onVerrouiller}
      />
      {etat.tiroirModules && (
        <PanneauMenu
          cote="modules"
          titre="Modules"
          etiquette="Menu principal"
          sections={menuModules(contexteMenus)}
          ecran={etat.ecran}
          moduleId={etat.moduleId}
          onChoisir={choisir}
          onFermer={() => setEtat(fermerTiroirs)}
        />
      )}
      <div className="okavix-layout">
        {!telephone && !(disposition === "bureau" && barreRepliee) && (
          <BarreLaterale entrees={menuLateral(contexteMenus)} disposition={disposition} ecran={etat.ecran} moduleId={etat.moduleId} onChoisir={choisir} />
        )}
        <main className="okavix-main">
          {modele.afficherBarreContextuelle && (
            <BarreContextuelle
              titre={modele.titreDefaut}
              titrePrincipal={!ECRANS_AVEC_TITRE_PRINCIPAL.has(etat.ecran)}
              afficherAccueil={modele.afficherBoutonAccueil}
              onRetour={retourArriere}
              onAccueil={() => allerA({ type: "ecran", ecran: "accueil", reinitialiser: true })}
            />
          )}
          {/* A screen that fails to render or to load leaves a message here; the next move clears it. */}
          <LimiteErreur
            cleReprise={etat.deplacements}
            onAccueil={etat.ecran === "accueil" ? undefined : () => allerA({ type: "ecran", ecran: "accueil", reinitialiser: true })}
          >
            <Suspense fallback={<Chargement />}>{ecranCourant(etat.ecran)}</Suspense>
          </LimiteErreur>
        </main>
      </div>
      {etat.tiroirPlus && (
        <PanneauMenu
          cote="plus"
          titre="Plus"
          etiquette="Menu Plus"
          sections={menuPlus(contexteMenus)}
          ecran={etat.ecran}
          moduleId={etat.moduleId}
          onChoisir={choisir}
          onFermer={() => setEtat(fermerTiroirs)}
        />
      )}
      {barreInferieureVisible && (
        <BarreInferieure entrees={menuInferieur(contexteMenus)} ecran={etat.ecran} moduleId={etat.moduleId} plusOuvert={etat.tiroirPlus} onChoisir={choisir} />
      )}
      {etat.navigationEnAttente && (
        <ModaleProtectionSaisie
          onContinuer={() => setEtat(continuerSaisie)}
          onQuitter={() => setEtat((e) => quitterSansEnregistrer(e, contexteCourant.current))}
        />
      )}
      {!collaborateur && (
        <SynchronisationProprietaire
          utilisateur={compte.identifiant}
          onDonneesChangees={() => {
            props.onRafraichirComptes();
            setRevisionDonnees((r) => r + 1);
          }}
          onMessage={setMessageSynchro}
        />
      )}
    </div>
  );
}
