// The pdfmake document definition of a document: a pure function of its options.
import { APPLICATION } from "../../../config/index.ts";
import { COULEURS, MARGES_PDF_PT, geometrie } from "../geometrie.ts";
import { aUnTableau, texteBasDePage } from "../regles.ts";
import type { OptionsDocument, Orientation } from "../types.ts";
import type { DefinitionPdf, Noeud } from "./contenu.ts";
import { STYLE_TITRE, bandeau, doubleFilet, enteteTroisColonnes, titreEtSousTitre } from "./entete.ts";
import { blocsPaires } from "./paires.ts";
import { blocSection } from "./sections.ts";
import { blocSignature } from "./signature.ts";
import { tableau } from "./tableau.ts";

export const POLICE_PDF = "Roboto";

export function construireDefinitionPdf(options: OptionsDocument): DefinitionPdf {
  const orientation: Orientation = options.orientation === "landscape" ? "landscape" : "portrait";
  const geo = geometrie(orientation);
  const document = { ...options, orientation };
  const contenu: Noeud[] = [
    bandeau(geo.largeurUtilePt),
    enteteTroisColonnes(document),
    doubleFilet(geo.largeurUtilePt),
    ...titreEtSousTitre(document),
    ...blocsPaires(document.pairesFiche ?? [], geo.pairesParLigne, geo.largeurUtilePt),
  ];
  if (aUnTableau(document)) contenu.push(tableau(document));
  for (const section of document.sections ?? []) contenu.push(blocSection(section, geo.largeurUtilePt));
  if (document.signable) contenu.push(blocSignature(document.structure, document.dateDocument));

  return {
    info: { title: options.titre, creator: APPLICATION.nom },
    pageSize: "A4",
    pageOrientation: orientation,
    pageMargins: [...MARGES_PDF_PT],
    defaultStyle: { font: POLICE_PDF, fontSize: geo.taillePolicePt, color: COULEURS.texte },
    styles: { titre: STYLE_TITRE },
    content: contenu,
    footer: (page, total) => ({
      text: texteBasDePage(orientation, page, total),
      alignment: "right",
      fontSize: 7.5,
      color: COULEURS.gris,
      margin: [28, 8, 28, 16],
    }),
  };
}
