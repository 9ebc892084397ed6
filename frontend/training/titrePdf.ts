/** The certificate or diploma as a pdfmake definition: an A4 title issued by the maker. */
import { EMETTEUR } from "../config/index.ts";
import type { Orientation, rendrePdfBase64 } from "../documents/index.ts";
import { COULEURS, PART_BLEUE_BANDEAU } from "../documents/a4/geometrie.ts";
import { intitule, lignesReferences, lignesTableau, texteCorps, texteFaitA, type TitreOfficiel } from "./titres.ts";

export type DefinitionTitrePdf = Parameters<typeof rendrePdfBase64>[0];
type Noeud = DefinitionTitrePdf["content"][number];

const MARGES: [number, number, number, number] = [36, 32, 36, 40];
/** Usable width: the A4 side less the side margins, rounded. */
export const LARGEUR_UTILE_TITRE: Readonly<Record<Orientation, number>> = { portrait: 523, landscape: 770 };

function bandeau(largeur: number): Noeud {
  const bleu = Math.round(largeur * PART_BLEUE_BANDEAU);
  return {
    canvas: [
      { type: "rect", x: 0, y: 0, w: bleu, h: 8, color: COULEURS.bleu },
      { type: "rect", x: bleu, y: 0, w: largeur - bleu, h: 8, color: COULEURS.or },
    ],
    margin: [0, 0, 0, 14],
  };
}

function entete(titre: TitreOfficiel): Noeud {
  const [reference, ...dates] = lignesReferences(titre);
  return {
    columns: [
      {
        width: "*",
        stack: [
          { text: EMETTEUR.nom, fontSize: 16, bold: true, color: COULEURS.bleu },
          { text: EMETTEUR.slogan, fontSize: 8.5, italics: true, color: COULEURS.secondaire, margin: [0, 2, 0, 2] },
          { text: `WhatsApp officiel : ${EMETTEUR.telephone}`, fontSize: 8.5, color: COULEURS.ardoise },
        ],
      },
      { width: 130, stack: [{ image: EMETTEUR.logo, fit: [120, 60], alignment: "center" }] },
      {
        width: "*",
        alignment: "right",
        stack: [{ text: reference, fontSize: 9, bold: true }, ...dates.map((d) => ({ text: d, fontSize: 8.5, color: COULEURS.ardoise }))],
      },
    ],
    columnGap: 10,
    margin: [0, 0, 0, 12],
  };
}

function doubleFilet(largeur: number): Noeud {
  return {
    canvas: [
      { type: "line", x1: 0, y1: 0, x2: largeur, y2: 0, lineWidth: 1.8, lineColor: COULEURS.bleu },
      { type: "line", x1: 0, y1: 3, x2: largeur, y2: 3, lineWidth: 0.9, lineColor: COULEURS.or },
    ],
    margin: [0, 0, 0, 20],
  };
}

function tableau(titre: TitreOfficiel): Noeud {
  const trait = () => 0.75;
  const couleur = () => COULEURS.filetTableau;
  return {
    table: {
      widths: [190, "*"],
      body: lignesTableau(titre).map(([libelle, valeur]) => [{ text: libelle, bold: true, fillColor: COULEURS.fondClair }, { text: valeur }]),
    },
    layout: {
      hLineWidth: trait,
      vLineWidth: trait,
      hLineColor: couleur,
      vLineColor: couleur,
      paddingLeft: () => 8,
      paddingRight: () => 8,
      paddingTop: () => 6,
      paddingBottom: () => 6,
    },
    margin: [20, 0, 20, 20],
  };
}

function signature(titre: TitreOfficiel): Noeud {
  return {
    unbreakable: true,
    columns: [
      { width: "*", text: "" },
      {
        width: 270,
        alignment: "center",
        stack: [
          { text: texteFaitA(titre), fontSize: 9, color: COULEURS.secondaire },
          { text: `POUR ${EMETTEUR.nom}`, fontSize: 8.5, bold: true, color: COULEURS.bleu, margin: [0, 4, 0, 0] },
          { text: EMETTEUR.fonctionSignataire, fontSize: 12, bold: true, margin: [0, 2, 0, 4] },
          {
            columns: [
              { width: "*", text: "" },
              { width: "auto", image: EMETTEUR.signature, fit: [118, 76] },
              { width: "auto", image: EMETTEUR.cachet, fit: [94, 94] },
              { width: "*", text: "" },
            ],
            columnGap: 8,
          },
          { canvas: [{ type: "line", x1: 20, y1: 4, x2: 250, y2: 4, lineWidth: 1.2, lineColor: COULEURS.or }], margin: [0, 2, 0, 4] },
          { text: EMETTEUR.nomSignataire, fontSize: 11.5, bold: true, color: COULEURS.bleu },
        ],
      },
    ],
  };
}

export function construireDefinitionTitre(titre: TitreOfficiel, orientation: Orientation = "portrait"): DefinitionTitrePdf {
  const largeur = LARGEUR_UTILE_TITRE[orientation];
  return {
    info: { title: intitule(titre), creator: EMETTEUR.nom },
    pageSize: "A4",
    pageOrientation: orientation,
    pageMargins: MARGES,
    defaultStyle: { font: "Roboto", fontSize: 10, color: COULEURS.texte },
    styles: {},
    content: [
      bandeau(largeur),
      entete(titre),
      doubleFilet(largeur),
      { text: intitule(titre), alignment: "center", fontSize: 17, bold: true, color: COULEURS.bleu, margin: [0, 0, 0, 10] },
      { text: "Décerné à", alignment: "center", fontSize: 11, color: COULEURS.gris },
      { text: titre.apprenant, alignment: "center", fontSize: 20, bold: true, margin: [0, 2, 0, 14] },
      { text: texteCorps(titre, "pdf"), alignment: "center", fontSize: 11.5, lineHeight: 1.5, margin: [20, 0, 20, 18] },
      tableau(titre),
      signature(titre),
    ],
    footer: (page, total) => ({
      columns: [
        { text: `${EMETTEUR.nom} — ${EMETTEUR.slogan} · ${EMETTEUR.telephone}`, width: "*" },
        { text: `Réf. ${titre.reference} · Page ${page} sur ${total}`, alignment: "right", width: "auto" },
      ],
      columnGap: 10,
      fontSize: 7.5,
      color: COULEURS.gris,
      margin: [36, 8, 36, 14],
    }),
  };
}
