// Top of every PDF page set: brand stripe, three-column header, double rule, title.
import { COULEURS, PART_BLEUE_BANDEAU } from "../geometrie.ts";
import { lignesEnteteDroite, lignesOrganisme, logoAffiche, titreEnMajuscules } from "../regles.ts";
import type { OptionsDocument } from "../types.ts";
import type { Noeud } from "./contenu.ts";

export function bandeau(largeur: number): Noeud {
  const bleu = Math.round(largeur * PART_BLEUE_BANDEAU);
  return {
    canvas: [
      { type: "rect", x: 0, y: 0, w: bleu, h: 5, color: COULEURS.bleu },
      { type: "rect", x: bleu, y: 0, w: largeur - bleu, h: 5, color: COULEURS.or },
    ],
    margin: [0, 0, 0, 10],
  };
}

export function enteteTroisColonnes(options: OptionsDocument): Noeud {
  const logo = logoAffiche(options.structure);
  return {
    columns: [
      {
        width: "*",
        stack: lignesOrganisme(options.structure).map((ligne) => ({ text: ligne, fontSize: 9.5, bold: true, color: COULEURS.bleu })),
      },
      {
        width: 108,
        stack: logo ? [{ image: logo, fit: [96, 54], alignment: "center" }] : [],
      },
      {
        width: "*",
        stack: lignesEnteteDroite(options).map((ligne) => ({ text: ligne })),
        alignment: "right",
        fontSize: 8.5,
        color: COULEURS.ardoise,
      },
    ],
    columnGap: 10,
    margin: [0, 0, 0, 10],
  };
}

export function doubleFilet(largeur: number): Noeud {
  return {
    canvas: [
      { type: "line", x1: 0, y1: 0, x2: largeur, y2: 0, lineWidth: 1.5, lineColor: COULEURS.bleu },
      { type: "line", x1: 0, y1: 3, x2: largeur, y2: 3, lineWidth: 0.8, lineColor: COULEURS.or },
    ],
    margin: [0, 0, 0, 14],
  };
}

export const STYLE_TITRE: Noeud = { fontSize: 13.5, bold: true, color: COULEURS.texte, alignment: "center" };

export function titreEtSousTitre(options: Pick<OptionsDocument, "titre" | "sousTitre">): Noeud[] {
  const sousTitre = options.sousTitre?.trim();
  const noeuds: Noeud[] = [{ text: titreEnMajuscules(options.titre), style: "titre", margin: [0, 0, 0, sousTitre ? 4 : 12] }];
  if (sousTitre) {
    noeuds.push({ text: sousTitre, fontSize: 8.5, color: COULEURS.secondaire, alignment: "center", margin: [0, 0, 0, 12] });
  }
  return noeuds;
}
