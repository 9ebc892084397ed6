// How the viewer cuts a document into sheets. Every sheet repeats the header and the title; the
// body (field pairs, table rows, sections, signature) flows from sheet to sheet, so a long document
// continues on further pages instead of running past its sheet. Table pages hold at most 18 rows
// (portrait) or 12 (landscape); sections are cut between paragraphs or points, a title never left
// alone at the foot of a page and repeated as "… (suite)" over the rest; the signature block stays
// whole on the last page.
import { dimensionsMm, geometrie, libelleOrientation } from "../a4/geometrie.ts";
import { aUnTableau } from "../a4/regles.ts";
import type { OptionsDocument } from "../a4/types.ts";
import {
  HAUTEUR_SIGNATURE,
  hauteurCorps,
  hauteurLigneTableau,
  hauteurRangeePaires,
  hauteursSection,
  rangeesPaires,
} from "./hauteurs.ts";

/** [debut, fin) */
export type Tranche = readonly [number, number];

/** The part of one section drawn on a page. */
export interface MorceauSection {
  /** Index in `sections`. */
  indice: number;
  /** False when the section began on an earlier page: its title is then followed by " (suite)". */
  avecTitre: boolean;
  paragraphes: Tranche;
  points: Tranche;
}

export interface PageVisualiseur {
  /** From 1. */
  numero: number;
  /** Field pairs on this page. */
  paires: Tranche;
  /** Whether the table (with its header row) is drawn on this page. */
  tableau: boolean;
  /** Table rows shown on this page: [debut, fin). */
  debut: number;
  fin: number;
  /** The totals row comes under the table's last rows. */
  totaux: boolean;
  sections: MorceauSection[];
  /** The signature block appears on the last page only. */
  derniere: boolean;
}

/** The line under the title: the sub-title, or the sheet format and the number of columns. */
export function texteSousTitre(options: OptionsDocument): string {
  const sousTitre = options.sousTitre?.trim();
  if (sousTitre) return sousTitre;
  const format = `Format ${libelleOrientation(options.orientation)} (${dimensionsMm(options.orientation)})`;
  return aUnTableau(options) ? `${format} · ${options.entetes.length} colonnes` : format;
}

const VIDE: Tranche = [0, 0];

/** Pages being filled: the current one and the room left on it. */
class Mise {
  readonly pages: PageVisualiseur[] = [];
  private reste = 0;
  private vide = true;

  constructor(private readonly capacite: number) {
    this.nouvelle();
  }

  get courante(): PageVisualiseur {
    return this.pages[this.pages.length - 1]!;
  }

  nouvelle(): void {
    this.pages.push({ numero: this.pages.length + 1, paires: VIDE, tableau: false, debut: 0, fin: 0, totaux: false, sections: [], derniere: false });
    this.reste = this.capacite;
    this.vide = true;
  }

  /** Makes room for `hauteur` px, on a new page when this one has content and too little room. */
  reserver(hauteur: number): void {
    if (!this.vide && hauteur > this.reste) this.nouvelle();
  }

  placer(hauteur: number): void {
    this.reste -= hauteur;
    this.vide = false;
  }
}

function placerPaires(options: OptionsDocument, mise: Mise): void {
  const paires = options.pairesFiche ?? [];
  for (const rangee of rangeesPaires(paires, geometrie(options.orientation).pairesParLigne)) {
    const hauteur = hauteurRangeePaires(rangee.map((i) => paires[i]!), options);
    mise.reserver(hauteur);
    const page = mise.courante;
    const debut = page.paires[1] > page.paires[0] ? page.paires[0] : rangee[0]!;
    page.paires = [debut, rangee[rangee.length - 1]! + 1];
    mise.placer(hauteur);
  }
}

function placerTableau(options: OptionsDocument, mise: Mise): void {
  if (!aUnTableau(options)) return;
  const parPage = geometrie(options.orientation).lignesParPage;
  const entete = hauteurLigneTableau(options.entetes, options) + 10;
  const totaux = options.ligneTotaux ? hauteurLigneTableau(options.ligneTotaux, options) : 0;
  const nb = options.lignes.length;
  const ouvrir = (premiere: number, hauteurPremiere: number) => {
    mise.reserver(entete + hauteurPremiere);
    Object.assign(mise.courante, { tableau: true, debut: premiere, fin: premiere });
    mise.placer(entete);
  };
  ouvrir(0, nb > 0 ? hauteurLigneTableau(options.lignes[0], options) : totaux);
  for (let l = 0; l < nb; l++) {
    const hauteur = hauteurLigneTableau(options.lignes[l], options) + (l === nb - 1 ? totaux : 0);
    const page = mise.courante;
    if (page.fin - page.debut >= parPage) {
      mise.nouvelle();
      ouvrir(l, hauteur);
    } else if (page.fin > page.debut) {
      mise.reserver(hauteur);
      if (mise.courante !== page) ouvrir(l, hauteur);
    }
    mise.courante.fin = l + 1;
    mise.placer(hauteur);
  }
  mise.courante.totaux = options.ligneTotaux !== undefined;
}

function placerSections(options: OptionsDocument, mise: Mise): void {
  (options.sections ?? []).forEach((section, indice) => {
    const h = hauteursSection(section, options);
    // Units in order: each paragraph, then each point; each part's title and frame go with its first unit.
    const unites = [
      ...h.paragraphes.map((hauteur, i) => ({ hauteur, paragraphe: i, point: -1 })),
      ...h.points.map((hauteur, i) => ({ hauteur, paragraphe: -1, point: i })),
    ];
    const ouvrirMorceau = (avecTitre: boolean, hauteurPremiere: number): MorceauSection => {
      mise.reserver(h.cadre + h.titre + hauteurPremiere);
      const nbParagraphes = section.paragraphes.length;
      const morceau: MorceauSection = { indice, avecTitre, paragraphes: [nbParagraphes, nbParagraphes], points: VIDE };
      mise.courante.sections.push(morceau);
      mise.placer(h.cadre + h.titre);
      return morceau;
    };
    let morceau = ouvrirMorceau(true, unites[0]?.hauteur ?? 0);
    for (const unite of unites) {
      const page = mise.courante;
      mise.reserver(unite.hauteur);
      if (mise.courante !== page) morceau = ouvrirMorceau(false, unite.hauteur);
      if (unite.paragraphe >= 0) {
        const debut = morceau.paragraphes[1] > morceau.paragraphes[0] ? morceau.paragraphes[0] : unite.paragraphe;
        morceau.paragraphes = [debut, unite.paragraphe + 1];
      } else {
        const debut = morceau.points[1] > morceau.points[0] ? morceau.points[0] : unite.point;
        morceau.points = [debut, unite.point + 1];
      }
      mise.placer(unite.hauteur);
    }
  });
}

export function paginer(options: OptionsDocument, estCertificat = false): PageVisualiseur[] {
  const tout: PageVisualiseur = {
    numero: 1,
    paires: [0, options.pairesFiche?.length ?? 0],
    tableau: aUnTableau(options),
    debut: 0,
    fin: options.lignes.length,
    totaux: options.ligneTotaux !== undefined,
    sections: (options.sections ?? []).map((s, indice) => ({ indice, avecTitre: true, paragraphes: [0, s.paragraphes.length], points: [0, s.points?.length ?? 0] })),
    derniere: true,
  };
  if (estCertificat) return [tout];

  const mise = new Mise(hauteurCorps(options, texteSousTitre(options)));
  placerPaires(options, mise);
  placerTableau(options, mise);
  placerSections(options, mise);
  if (options.signable) mise.reserver(HAUTEUR_SIGNATURE);
  mise.courante.derniere = true;
  return mise.pages;
}
