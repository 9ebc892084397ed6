// A document a screen opens in the viewer by itself (audit journal, synthesis report): its
// orientation while the viewer is open, and saving, opening, sharing and printing with messages.
import { useState } from "react";
import { genererPdfBase64 } from "../a4/export.ts";
import type { OptionsDocument, Orientation } from "../a4/types.ts";
import { exporterDocumentModule, imprimerDocumentModule } from "../modules/sorties.ts";
import { Visualiseur, type TypeDocumentVisualise } from "./Visualiseur.tsx";

/** "{base}-{orientation}-{ms}.pdf": each save gets a file of its own. */
export function nomFichierDocument(nomBase: string, orientation: Orientation, maintenantMs: number): string {
  return `${nomBase}-${orientation}-${maintenantMs}.pdf`;
}

export interface ProprietesDocumentVisualise {
  /** The document without its orientation. */
  options: OptionsDocument;
  orientationInitiale: Orientation;
  typeDocument: TypeDocumentVisualise;
  /** File name before the orientation ("Journal-Audit-SHA256-jvp"). */
  nomBase: string;
  onFermer(): void;
  /** Milliseconds since 1970, for the saved file's name. */
  maintenant?: () => number;
}

export function DocumentVisualise(props: ProprietesDocumentVisualise) {
  const [orientation, setOrientation] = useState<Orientation>(props.orientationInitiale);
  const [statut, setStatut] = useState("");
  const options: OptionsDocument = { ...props.options, orientation };
  const enregistrer = async (ouvrirApres: boolean) => {
    const nom = nomFichierDocument(props.nomBase, orientation, (props.maintenant ?? Date.now)());
    setStatut(await exporterDocumentModule(options, nom, ouvrirApres));
  };
  return (
    <Visualiseur
      options={options}
      typeDocument={props.typeDocument}
      statut={statut}
      onOrientation={setOrientation}
      onImprimer={async () => setStatut(await imprimerDocumentModule(options))}
      onEnregistrerPdf={() => enregistrer(false)}
      onOuvrirExterne={() => enregistrer(true)}
      genererPdf={() => genererPdfBase64(options)}
      nomFichierPartage={`${props.nomBase}-${orientation}.pdf`}
      onFermer={props.onFermer}
    />
  );
}
