// The module's documents: the request shown in the viewer, the orientation preferences of the
// three document types, and saving and printing with their messages. A message goes to the
// viewer's status line while the viewer is open, else to the screen's banner.
import { useMemo, useRef, useState } from "react";
import type { SignalerMemorisation } from "../commun/useEchecMemorisation.ts";
import type { ModuleDefinition } from "../config/index.ts";
import type { FicheModule } from "../data/index.ts";
import {
  composerDocumentModule,
  definirOrientation,
  exporterDocumentModule,
  genererPdfBase64,
  imprimerDocumentModule,
  lireOrientations,
  nomFichierDocumentModule,
  nomFichierPartageModule,
  type OptionsDocument,
  type Orientation,
  type PreferencesOrientation,
  type ReglagesAlignement,
  type StructureDocument,
  type TypeDocumentModule,
} from "../documents/index.ts";

/** What the viewer shows: the type, its records (none for a blank form) and, for a statement, its title. */
export interface DemandeDocument {
  type: TypeDocumentModule;
  fiches: readonly FicheModule[];
  titre?: string;
}

export interface OptionsDocuments {
  module: ModuleDefinition;
  structure: StructureDocument;
  devise: string;
  /** The list's alignment settings, carried into the list statement. */
  reglages: ReglagesAlignement;
  signaler: (message: string) => void;
  /** Tells once that a preference could not be stored. */
  memorisation: SignalerMemorisation;
  /** Milliseconds since 1970, for the saved file's name. */
  maintenant?: () => number;
}

export function useDocumentsModule(o: OptionsDocuments) {
  const [orientations, setOrientations] = useState<PreferencesOrientation>(lireOrientations);
  // The preferences in force, also between two choices made before the next render.
  const orientationsEnVigueur = useRef(orientations);
  const [demande, setDemande] = useState<DemandeDocument | null>(null);
  const [statut, setStatut] = useState("");
  // The viewer may close while a save runs: its message then goes to the banner.
  const viewerOuvert = useRef(false);
  viewerOuvert.current = demande !== null;

  const { module, structure, devise, reglages } = o;
  function composer(d: DemandeDocument): OptionsDocument {
    return composerDocumentModule({
      module,
      type: d.type,
      fiches: d.fiches,
      orientation: orientations[d.type],
      structure: { ...structure, devise },
      titre: d.titre,
      reglages,
    });
  }

  function annoncer(message: string) {
    if (viewerOuvert.current) setStatut(message);
    else o.signaler(message);
  }

  // Composed again only when what it is made of changes, not on every render of the screen.
  const options = useMemo(() => (demande ? composer(demande) : null), [demande, orientations, module, structure, devise, reglages]);
  const orientation: Orientation | null = demande ? orientations[demande.type] : null;

  return {
    orientations,
    demande,
    options,
    statut,
    /** Stores the type's preference; an open viewer of that type follows. */
    changerOrientation(type: TypeDocumentModule, nouvelle: Orientation) {
      const { preferences, enregistre } = definirOrientation(type, nouvelle, orientationsEnVigueur.current);
      orientationsEnVigueur.current = preferences;
      setOrientations(preferences);
      o.memorisation(enregistre, annoncer);
    },
    ouvrir(d: DemandeDocument) {
      setStatut("");
      setDemande(d);
    },
    fermer() {
      setDemande(null);
      setStatut("");
    },
    /** Prints without the viewer; the message goes to the banner. */
    async imprimerDirectement(d: DemandeDocument) {
      o.signaler(await imprimerDocumentModule(composer(d)));
    },
    async imprimer() {
      if (options) annoncer(await imprimerDocumentModule(options));
    },
    async enregistrer(ouvrirApres: boolean) {
      if (!options || !demande || !orientation) return;
      const nom = nomFichierDocumentModule(o.module.id, demande.type, orientation, (o.maintenant ?? Date.now)());
      annoncer(await exporterDocumentModule(options, nom, ouvrirApres));
    },
    genererPdf: () => (options ? genererPdfBase64(options) : Promise.resolve(null)),
    nomFichierPartage: demande && orientation ? nomFichierPartageModule(o.module.id, demande.type, orientation) : undefined,
  };
}

export type DocumentsModule = ReturnType<typeof useDocumentsModule>;
