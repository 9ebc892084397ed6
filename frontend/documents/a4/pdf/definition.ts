// The pdfmake document definition of a document: a pure function of its options.
import { APPLICATION } from "../../../config/index.ts";
import { COULEURS, MARGES_PDF_PT, geometrie } from "../geometrie.ts";
import { mettreEnPage, sectionDuMorceau, type PageDocument } from "../mise-en-page/pages.ts";
import { texteBasDePage } from "../regles.ts";
import type { OptionsDocument, Orientation } from "../types.ts";
import type { DefinitionPdf, Noeud } from "./contenu.ts";
import { STYLE_TITRE, bandeau, doubleFilet, enteteTroisColonnes, titreEtSousTitre } from "./entete.ts";
import { blocsPaires } from "./paires.ts";
import { blocSection } from "./sections.ts";
import { blocSignature } from "./signature.ts";
import { blocSuite } from "./suites.ts";
import { tableau } from "./tableau.ts";

export const POLICE_PDF = "Roboto";

/** The nodes of one page, the first of them breaking to a new page after the first page. */
function contenuPage(document: OptionsDocument & { orientation: Orientation }, page: PageDocument): Noeud[] {
  const geo = geometrie(document.orientation);
  const noeuds: Noeud[] = [];
  if (page.entete) {
    noeuds.push(bandeau(geo.largeurUtilePt), enteteTroisColonnes(document), doubleFilet(geo.largeurUtilePt), ...titreEtSousTitre(document));
  }
  noeuds.push(...blocsPaires((document.pairesFiche ?? []).slice(...page.paires), geo.pairesParLigne, geo.largeurUtilePt));
  if (page.tableau) noeuds.push(tableau(document, page.debut, page.fin, page.totaux));
  for (const morceau of page.sections) noeuds.push(blocSection(sectionDuMorceau(document.sections![morceau.indice]!, morceau), geo.largeurUtilePt));
  if (page.signature) noeuds.push(blocSignature(document.structure, document.dateDocument));
  for (const suite of page.suites) noeuds.push(...blocSuite(suite));
  if (page.numero > 1 && noeuds.length > 0) noeuds[0] = { ...noeuds[0], pageBreak: "before" };
  return noeuds;
}

export function construireDefinitionPdf(options: OptionsDocument): DefinitionPdf {
  const orientation: Orientation = options.orientation === "landscape" ? "landscape" : "portrait";
  const geo = geometrie(orientation);
  const { document, pages } = mettreEnPage({ ...options, orientation });
  const contenu = pages.flatMap((page) => contenuPage({ ...document, orientation }, page));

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
