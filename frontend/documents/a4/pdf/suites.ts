// The continuation of a record sheet's long text, on a page after the sheet.
import { COULEURS } from "../geometrie.ts";
import { POLICE_SUITE, POLICE_TITRE_SUITE, titreSuite } from "../mise-en-page/hauteurs.ts";
import type { SuiteFiche } from "../types.ts";
import type { Noeud } from "./contenu.ts";

export function blocSuite(suite: SuiteFiche): Noeud[] {
  return [
    { text: titreSuite(suite), fontSize: POLICE_TITRE_SUITE.taille, bold: true, color: COULEURS.bleu, margin: [0, 0, 0, 4] },
    { text: suite.texte, fontSize: POLICE_SUITE.taille, margin: [0, 0, 0, 8] },
  ];
}
