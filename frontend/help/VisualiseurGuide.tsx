// The guide in the document viewer. Its orientation starts in portrait and lives only while the
// viewer is open: changing it leaves the stored orientation preferences alone.
import { useMemo, useState } from "react";
import type { ModuleDefinition } from "../config/index.ts";
import { genererPdfBase64, Visualiseur, type Orientation, type StructureDocument } from "../documents/index.ts";
import { composerGuide, nomFichierGuide } from "./guide.ts";
import { enregistrerGuide, imprimerGuide } from "./sorties.ts";

export interface ProprietesVisualiseurGuide {
  modules: readonly ModuleDefinition[];
  structure: StructureDocument;
  onFermer(): void;
}

export function VisualiseurGuide({ modules, structure, onFermer }: ProprietesVisualiseurGuide) {
  const [orientation, setOrientation] = useState<Orientation>("portrait");
  const [statut, setStatut] = useState("");
  const options = useMemo(() => composerGuide({ modules, structure, orientation }), [modules, structure, orientation]);
  return (
    <Visualiseur
      options={options}
      typeDocument="fiche"
      statut={statut}
      onOrientation={setOrientation}
      onImprimer={async () => setStatut(await imprimerGuide(options))}
      onEnregistrerPdf={async () => setStatut(await enregistrerGuide(options, false))}
      onOuvrirExterne={async () => setStatut(await enregistrerGuide(options, true))}
      genererPdf={() => genererPdfBase64(options)}
      nomFichierPartage={nomFichierGuide()}
      onFermer={onFermer}
    />
  );
}
