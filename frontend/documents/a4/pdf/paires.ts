// Field pairs of a record sheet: framed boxes in rows of 2 (portrait) or 3 (landscape);
// a full-width pair closes the current row and takes a box of its own.
import { COULEURS } from "../geometrie.ts";
import type { PaireFiche } from "../types.ts";
import { cadre, dispositionUniforme, type Noeud } from "./contenu.ts";
import { TAILLE_VALEUR_PLEINE_LARGEUR } from "../mise-en-page/hauteurs.ts";

const DISPOSITION_BOITE = dispositionUniforme(0.65, COULEURS.filetClair, { gauche: 6, droite: 6, haut: 5, bas: 5 });
const DISPOSITION_PLEINE_LARGEUR = dispositionUniforme(0.65, COULEURS.filetClair, { gauche: 7, droite: 7, haut: 5, bas: 5 });

function libelle(paire: PaireFiche): Noeud {
  return { text: paire.libelle.toLocaleUpperCase("fr-FR"), fontSize: 7.5, bold: true, color: COULEURS.secondaire, margin: [0, 0, 0, 2] };
}

function boite(paire: PaireFiche, largeurPt: number): Noeud {
  const valeur: Noeud = paire.estMontant
    ? { text: paire.valeur, fontSize: paire.taillePoliceValeur ?? 9.5, bold: true, color: COULEURS.bleu, alignment: "right" }
    : { text: paire.valeur, fontSize: paire.taillePoliceValeur ?? 9.5, color: COULEURS.texte, alignment: "left" };
  return cadre({ stack: [libelle(paire), valeur] }, paire.estMontant ? COULEURS.fondMontant : COULEURS.fondClair, DISPOSITION_BOITE, largeurPt);
}

function boitePleineLargeur(paire: PaireFiche, largeurPt: number): Noeud {
  const valeur: Noeud = { text: paire.valeur, fontSize: paire.taillePoliceValeur ?? TAILLE_VALEUR_PLEINE_LARGEUR, color: COULEURS.texte };
  return cadre({ stack: [libelle(paire), valeur] }, COULEURS.fondClair, DISPOSITION_PLEINE_LARGEUR, largeurPt, [0, 0, 0, 6]);
}

const ECART_BOITES = 8;

function rangee(paires: readonly PaireFiche[], parLigne: number, largeurUtilePt: number): Noeud {
  const largeur = Math.floor(((largeurUtilePt - ECART_BOITES * (parLigne - 1)) / parLigne) * 100) / 100;
  const colonnes: Noeud[] = paires.map((p) => ({ width: largeur, stack: [boite(p, largeur)] }));
  while (colonnes.length < parLigne) colonnes.push({ width: largeur, text: "" });
  return { columns: colonnes, columnGap: ECART_BOITES, margin: [0, 0, 0, 6] };
}

export function blocsPaires(paires: readonly PaireFiche[], parLigne: number, largeurUtilePt: number): Noeud[] {
  const blocs: Noeud[] = [];
  let enCours: PaireFiche[] = [];
  const fermer = () => {
    if (enCours.length > 0) blocs.push(rangee(enCours, parLigne, largeurUtilePt));
    enCours = [];
  };
  for (const paire of paires) {
    if (paire.pleineLargeur) {
      fermer();
      blocs.push(boitePleineLargeur(paire, largeurUtilePt));
      continue;
    }
    enCours.push(paire);
    if (enCours.length === parLigne) fermer();
  }
  fermer();
  return blocs;
}
