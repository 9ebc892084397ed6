// Text sections: title, paragraphs, bullet points, optionally in a plain or legal frame.
import { COULEURS } from "../geometrie.ts";
import type { Encadre, SectionDocument } from "../types.ts";
import { cadre, dispositionUniforme, type Noeud } from "./contenu.ts";

const CADRES: Readonly<Record<Encadre, { fond: string; filet: string }>> = {
  simple: { fond: COULEURS.fondClair, filet: COULEURS.filetClair },
  juridique: { fond: COULEURS.fondJuridique, filet: COULEURS.or },
};

function contenuSection(section: SectionDocument): Noeud {
  const pile: Noeud[] = [{ text: section.titre, fontSize: 10.5, bold: true, color: COULEURS.bleu, margin: [0, 0, 0, 4] }];
  for (const paragraphe of section.paragraphes ?? []) {
    pile.push({ text: paragraphe, fontSize: 9, lineHeight: 1.35, margin: [0, 0, 0, 4] });
  }
  if (section.points && section.points.length > 0) {
    pile.push({ ul: [...section.points], fontSize: 8.8, lineHeight: 1.3, margin: [8, 2, 0, 4] });
  }
  return { stack: pile };
}

export function blocSection(section: SectionDocument, largeurUtilePt: number): Noeud {
  const contenu = contenuSection(section);
  const style = section.encadre ? CADRES[section.encadre] : undefined;
  if (!style) return { ...contenu, margin: [0, 3, 0, 7] };
  const disposition = dispositionUniforme(0.75, style.filet, { gauche: 8, droite: 8, haut: 6, bas: 6 });
  return cadre(contenu, style.fond, disposition, largeurUtilePt, [0, 3, 0, 7]);
}
