// A certificate or the diploma in the viewer's certificate form: the maker's title on one sheet,
// saved as PDF or printed from its own page.
import { useState } from "react";
import { aujourdhui, EMETTEUR } from "../config/index.ts";
import { Visualiseur, type OptionsDocument, type Orientation } from "../documents/index.ts";
import { FeuilleTitre } from "./FeuilleTitre.tsx";
import { nomFichierTitre } from "./references.ts";
import { enregistrerTitre, genererPdfTitre, imprimerTitre } from "./sorties.ts";
import { intitule, type TitreOfficiel } from "./titres.ts";

export interface ProprietesVisualiseurTitre {
  titre: TitreOfficiel;
  onFermer(): void;
}

/** What the viewer's bars read (title, orientation); the sheet itself is the title's own. */
function optionsVisualiseur(titre: TitreOfficiel, orientation: Orientation): OptionsDocument {
  return {
    titre: intitule(titre),
    reference: titre.reference,
    dateDocument: titre.dateDelivrance || aujourdhui(),
    structure: { nomOrganisme: EMETTEUR.nom },
    entetes: [],
    lignes: [],
    signable: true,
    orientation,
  };
}

export function VisualiseurTitre({ titre, onFermer }: ProprietesVisualiseurTitre) {
  const [orientation, setOrientation] = useState<Orientation>("portrait");
  const [statut, setStatut] = useState("");
  const nomFichier = nomFichierTitre(titre.type, titre.reference);
  return (
    <Visualiseur
      options={optionsVisualiseur(titre, orientation)}
      typeDocument="fiche"
      feuilleCertificat={<FeuilleTitre titre={titre} orientation={orientation} />}
      statut={statut}
      onOrientation={setOrientation}
      onImprimer={async () => setStatut(await imprimerTitre(titre, orientation))}
      onEnregistrerPdf={async () => setStatut(await enregistrerTitre(titre, orientation, nomFichier, false))}
      onOuvrirExterne={async () => setStatut(await enregistrerTitre(titre, orientation, nomFichier, true))}
      genererPdf={() => genererPdfTitre(titre, orientation)}
      nomFichierPartage={nomFichier}
      onFermer={onFermer}
    />
  );
}
