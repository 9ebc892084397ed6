// The A4 viewer of a module document, wired to the module's save, print and orientation.
// Sharing hands the document itself as a PDF file (the viewer's file share path), never the
// record's summary.
import { Visualiseur } from "../documents/index.ts";
import type { DocumentsModule } from "./useDocumentsModule.ts";

export function VisualiseurDocumentModule({ documents }: { documents: DocumentsModule }) {
  const { demande, options } = documents;
  if (!demande || !options) return null;
  return (
    <Visualiseur
      options={options}
      typeDocument={demande.type}
      statut={documents.statut}
      onOrientation={(o) => documents.changerOrientation(demande.type, o)}
      onImprimer={documents.imprimer}
      onEnregistrerPdf={() => documents.enregistrer(false)}
      onOuvrirExterne={() => documents.enregistrer(true)}
      genererPdf={documents.genererPdf}
      nomFichierPartage={documents.nomFichierPartage}
      onFermer={documents.fermer}
    />
  );
}
