// The signature block: kept on one page, in a right column 240 wide.
import { COULEURS } from "../geometrie.ts";
import {
  TEXTE_SIGNATURE_IMPORTEE,
  TEXTE_SIGNATURE_MANUSCRITE,
  fonctionSignataire,
  imagesSignature,
  nomSignataire,
  texteFaitA,
} from "../regles.ts";
import type { StructureDocument } from "../types.ts";
import type { Noeud } from "./contenu.ts";

function imagesCentrees(images: Noeud[]): Noeud {
  return { columns: [{ width: "*", text: "" }, ...images, { width: "*", text: "" }], columnGap: 8 };
}

export function blocSignature(structure: StructureDocument, dateDocument: string): Noeud {
  const { signature, cachet } = imagesSignature(structure);
  const pile: Noeud[] = [
    { text: texteFaitA(structure, dateDocument), fontSize: 8.5, color: COULEURS.secondaire },
    { text: fonctionSignataire(structure), fontSize: 10, bold: true },
  ];
  if (signature || cachet) {
    const images: Noeud[] = [];
    if (signature) images.push({ width: "auto", image: signature, fit: [105, 64] });
    if (cachet) images.push({ width: "auto", image: cachet, fit: [72, 72] });
    pile.push(imagesCentrees(images));
    pile.push({ text: TEXTE_SIGNATURE_IMPORTEE, fontSize: 7, italics: true, color: COULEURS.grisClair });
  } else {
    pile.push({ text: TEXTE_SIGNATURE_MANUSCRITE, fontSize: 8, color: COULEURS.gris, margin: [0, 18, 0, 32] });
  }
  const nom = nomSignataire(structure);
  if (nom) pile.push({ text: nom, fontSize: 10, bold: true, color: COULEURS.bleu });
  return {
    stack: [{ columns: [{ width: "*", text: "" }, { width: 240, stack: pile, alignment: "center" }] }],
    unbreakable: true,
    margin: [0, 18, 0, 0],
  };
}
