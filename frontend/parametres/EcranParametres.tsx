/**
 * The settings screen: organisation identity, A4 visuals, document orientations, form display,
 * backups and sample records, shown all together or one section at a time, with one message line.
 */
import { useRef, useState } from "react";
import { ModaleSauvegarde, type ModeSauvegarde, type ResultatRestauration } from "../backup/index.ts";
import { effacerExemples, genererExemples } from "../data/index.ts";
import { estImageAcceptee, type Structure } from "../data/structure.ts";
import { MESSAGE_REGLAGE_NON_MEMORISE } from "../commun/useEchecMemorisation.ts";
import {
  definirOrientation,
  libelleOrientationCourt,
  lireOrientations,
  ORIENTATIONS_PAR_DEFAUT,
  reinitialiserOrientations,
  type Orientation,
} from "../documents/index.ts";
import { auManuscrit, avecImage, type Visuel } from "./identite.ts";
import { normaliserImage, type NormaliseurImage } from "./images.ts";
import { DEBUT_MESSAGE_ORIENTATION, MESSAGES_PARAMETRES, TEXTES_PROTECTION_DONNEES } from "./messages.ts";
import type { ModeProtection } from "../access/protection/cycleCle.ts";
import { SectionAffichage, type ValeursAffichage } from "./SectionAffichage.tsx";
import { SectionIdentite } from "./SectionIdentite.tsx";
import { SectionOrientation, type TypeOrientationReglable } from "./SectionOrientation.tsx";
import { SectionVisuels } from "./SectionVisuels.tsx";
import { stockerStructure } from "./stockage.ts";
import "./parametres.css";

export type Rubrique = "tous" | "identite" | "visuels" | "orientation" | "affichage";

const ONGLETS: ReadonlyArray<[Exclude<Rubrique, "tous">, string]> = [
  ["identite", "Identité"],
  ["visuels", "Visuels A4"],
  ["orientation", "Orientation"],
  ["affichage", "Affichage"],
];

/** What the screen asks of storage and of the browser; tests hand in stand-ins. */
export interface ServicesParametres {
  stockerStructure(structure: Structure, utilisateur: string): Promise<void>;
  genererExemples(utilisateur: string): Promise<number>;
  effacerExemples(utilisateur: string): Promise<number>;
  normaliserImage: NormaliseurImage;
}

const SERVICES_LOCAUX: ServicesParametres = { stockerStructure, genererExemples, effacerExemples, normaliserImage };

export interface ProprietesEcranParametres {
  /** The identity in force, held by the shell. */
  structure: Structure;
  utilisateur: string;
  telephone: boolean;
  /** How the data key is kept, when the records are encrypted on this computer; otherwise nothing is said. */
  protectionDonnees?: ModeProtection | null;
  affichage: ValeursAffichage;
  defautsAffichage: ValeursAffichage;
  onAffichage(valeurs: ValeursAffichage): void;
  /** Makes the given identity the one in force. */
  onStructure(structure: Structure): void;
  /** The identity was stored: colleagues' changes are pulled and the new identity published at once. */
  onStructureEnregistree?(): void;
  /** Opens the updates screen; absent where it cannot be opened. */
  onMisesAJour?(): void;
  /** An update check is due: the updates button carries the reminder dot. */
  rappelMiseAJour?: boolean;
  /** Records were written or deleted: the shell recounts them. */
  onDonneesModifiees(): void;
  services?: ServicesParametres;
}

function texteErreur(erreur: unknown): string {
  return erreur instanceof Error ? erreur.message : String(erreur);
}

export function EcranParametres(props: ProprietesEcranParametres) {
  const services = props.services ?? SERVICES_LOCAUX;
  const utilisateur = props.utilisateur || "proprietaire";
  const [rubrique, setRubrique] = useState<Rubrique>("tous");
  const [message, setMessage] = useState("");
  const [orientations, setOrientations] = useState(lireOrientations);
  // The preferences in force, also between two choices made before the next render.
  const orientationsEnVigueur = useRef(orientations);
  const [sauvegarde, setSauvegarde] = useState<{ mode: ModeSauvegarde; contenuFichier?: Blob } | null>(null);
  const [exemplesEnCours, setExemplesEnCours] = useState(false);

  // The latest identity, also between a change and the shell's next render (an image import
  // finishes after the user may have typed).
  const structureCourante = useRef(props.structure);
  structureCourante.current = props.structure;

  const modifier = (structure: Structure) => {
    structureCourante.current = structure;
    props.onStructure(structure);
  };

  /** Makes the identity the one in force, stores it with its journal entry, then says so. */
  const enregistrerStructure = async (structure: Structure, messageFinal: string = MESSAGES_PARAMETRES.enregistre) => {
    modifier(structure);
    try {
      await services.stockerStructure(structure, utilisateur);
      setMessage(messageFinal);
      props.onStructureEnregistree?.();
    } catch (erreur) {
      setMessage(`Enregistrement impossible : ${texteErreur(erreur)}`);
    }
  };

  const importer = async (visuel: Visuel, fichier: File) => {
    let dataUrl: string;
    try {
      dataUrl = await services.normaliserImage(fichier);
    } catch {
      dataUrl = "";
    }
    if (!estImageAcceptee(dataUrl)) {
      setMessage(MESSAGES_PARAMETRES.imageIllisible);
      return;
    }
    await enregistrerStructure(avecImage(structureCourante.current, visuel, dataUrl), MESSAGES_PARAMETRES.visuelImporte);
  };

  const choisirOrientation = (type: TypeOrientationReglable, orientation: Orientation) => {
    const { preferences, enregistre } = definirOrientation(type, orientation, orientationsEnVigueur.current);
    orientationsEnVigueur.current = preferences;
    setOrientations(preferences);
    // The confirmation would claim a stored choice: a refused write says so instead.
    setMessage(enregistre ? `${DEBUT_MESSAGE_ORIENTATION[type]}${libelleOrientationCourt(orientation)}.` : MESSAGE_REGLAGE_NON_MEMORISE);
  };

  const exemples = async (operation: "generer" | "effacer") => {
    setExemplesEnCours(true);
    try {
      const nombre = operation === "generer" ? await services.genererExemples(utilisateur) : await services.effacerExemples(utilisateur);
      props.onDonneesModifiees();
      setMessage(operation === "generer" ? MESSAGES_PARAMETRES.exemplesCrees(nombre) : MESSAGES_PARAMETRES.exemplesSupprimes(nombre));
    } catch (erreur) {
      setMessage(texteErreur(erreur));
    } finally {
      setExemplesEnCours(false);
    }
  };

  const apresRestauration = (resultat: ResultatRestauration) => {
    if (resultat.structure) modifier(resultat.structure);
    props.onDonneesModifiees();
  };

  const visible = (r: Exclude<Rubrique, "tous">) => rubrique === "tous" || rubrique === r;

  return (
    <div className="okavix-parametres" data-testid="ecran-parametres" data-rubrique={rubrique}>
      <div className="okavix-parametres-onglets" role="tablist" aria-label="Rubriques des paramètres">
        {ONGLETS.map(([cle, libelle]) => (
          <button
            key={cle}
            type="button"
            role="tab"
            aria-selected={rubrique === cle}
            className={rubrique === cle ? "okavix-btn actif" : "okavix-btn"}
            data-testid={`parametres-onglet-${cle}`}
            onClick={() => setRubrique((r) => (r === cle ? "tous" : cle))}
          >
            {libelle}
          </button>
        ))}
        {rubrique !== "tous" && (
          <button type="button" className="okavix-btn" data-testid="parametres-tout-afficher" onClick={() => setRubrique("tous")}>
            Tout afficher
          </button>
        )}
      </div>
      {props.protectionDonnees && (
        <p className="okavix-parametres-protection" data-testid="parametres-protection">
          {TEXTES_PROTECTION_DONNEES[props.protectionDonnees]}
        </p>
      )}
      {message && (
        <div className="okavix-card okavix-parametres-message" role="status" data-testid="parametres-message">
          <span>{message}</span>
          <button type="button" className="okavix-btn" onClick={() => setMessage("")}>
            Fermer
          </button>
        </div>
      )}
      {visible("identite") && <SectionIdentite structure={props.structure} onModifier={modifier} onEnregistrer={() => void enregistrerStructure(structureCourante.current)} />}
      {visible("visuels") && (
        <SectionVisuels
          structure={props.structure}
          onImporter={(visuel, fichier) => void importer(visuel, fichier)}
          onCocher={(visuel, coche) => void enregistrerStructure({ ...structureCourante.current, [visuel.drapeau]: coche })}
          onManuscrit={() => void enregistrerStructure(auManuscrit(structureCourante.current), MESSAGES_PARAMETRES.manuscrit)}
        />
      )}
      {visible("orientation") && (
        <SectionOrientation
          preferences={orientations}
          onChoisir={choisirOrientation}
          onRetablir={() => {
            reinitialiserOrientations();
            orientationsEnVigueur.current = { ...ORIENTATIONS_PAR_DEFAUT };
            setOrientations(orientationsEnVigueur.current);
            setMessage(MESSAGES_PARAMETRES.orientationsRetablies);
          }}
        />
      )}
      {visible("affichage") && (
        <SectionAffichage
          telephone={props.telephone}
          affichage={props.affichage}
          defautsAffichage={props.defautsAffichage}
          exemplesEnCours={exemplesEnCours}
          onAffichage={props.onAffichage}
          onMisesAJour={props.onMisesAJour}
          rappelMiseAJour={props.rappelMiseAJour === true}
          onExporterSauvegarde={() => setSauvegarde({ mode: "export" })}
          onRestaurerSauvegarde={(contenuFichier) => setSauvegarde({ mode: "restauration", contenuFichier })}
          onGenererExemples={() => void exemples("generer")}
          onEffacerExemples={() => void exemples("effacer")}
        />
      )}
      {sauvegarde && (
        <ModaleSauvegarde
          mode={sauvegarde.mode}
          contenuFichier={sauvegarde.contenuFichier}
          structure={props.structure}
          utilisateur={utilisateur}
          onFermer={() => setSauvegarde(null)}
          onMessage={setMessage}
          onRestauration={apresRestauration}
        />
      )}
    </div>
  );
}
