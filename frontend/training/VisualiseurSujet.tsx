// The evaluation subject or answer key in the document viewer: portrait first, switchable.
import { useState } from "react";
import { aujourdhui, type ModuleDefinition } from "../config/index.ts";
import { genererPdfBase64, Visualiseur, type Orientation, type StructureDocument } from "../documents/index.ts";
import type { QuestionEvaluation } from "./questions.ts";
import { nomFichierSujet, type TypeSujet } from "./references.ts";
import { enregistrerSujet, imprimerSujet } from "./sorties.ts";
import { composerSujet } from "./sujets.ts";

export interface ProprietesVisualiseurSujet {
  type: TypeSujet;
  module: ModuleDefinition;
  questions: readonly QuestionEvaluation[];
  apprenant: string;
  note?: number;
  structure: StructureDocument;
  maintenant: Date;
  onFermer(): void;
}

export function VisualiseurSujet(props: ProprietesVisualiseurSujet) {
  const [orientation, setOrientation] = useState<Orientation>("portrait");
  const [statut, setStatut] = useState("");
  const options = composerSujet({
    type: props.type,
    module: props.module,
    questions: props.questions,
    apprenant: props.apprenant,
    note: props.note,
    structure: props.structure,
    date: aujourdhui(props.maintenant),
    orientation,
  });
  const nomFichier = nomFichierSujet(props.type, props.module.id);
  return (
    <Visualiseur
      options={options}
      typeDocument="fiche"
      statut={statut}
      onOrientation={setOrientation}
      onImprimer={async () => setStatut(await imprimerSujet(options))}
      onEnregistrerPdf={async () => setStatut(await enregistrerSujet(options, nomFichier, false))}
      onOuvrirExterne={async () => setStatut(await enregistrerSujet(options, nomFichier, true))}
      genererPdf={() => genererPdfBase64(options)}
      nomFichierPartage={nomFichier}
      onFermer={props.onFermer}
    />
  );
}
