// The pages of a document, decided once for the PDF and the viewer alike: the PDF breaks its pages
// exactly here and the viewer shows these pages, so the preview has the paper's pages and rows.
// The top (stripe, header, title) opens the first page; field pairs, table rows, section parts and
// the signature follow, each moved to the next page when it does not fit. The table's header row
// opens every page it is on; the last row, the totals row and the signature stay together, so no
// page holds only the signature. A record sheet (field pairs only) keeps to one page: its long
// texts are shrunk, then cut with "… (suite)" and continued on further pages.
import { aUnTableau } from "../regles.ts";
import type { OptionsDocument, SectionDocument, SuiteFiche } from "../types.ts";
import { geometrie } from "../geometrie.ts";
import {
  POLICE_SUITE,
  POLICE_TITRE_SUITE,
  hauteurEntete,
  hauteurRangeePaires,
  hauteurSignature,
  hauteurUtile,
  mesuresSection,
  mesuresTableau,
  rangeesPaires,
  titreSuite,
} from "./hauteurs.ts";
import { hauteurTexte } from "./mesure.ts";

/** [debut, fin) */
export type Tranche = readonly [number, number];

/** The part of one section on a page. */
export interface MorceauSection {
  /** Index in `sections`. */
  indice: number;
  /** False when the section began on an earlier page: its title is then followed by " (suite)". */
  avecTitre: boolean;
  paragraphes: Tranche;
  points: Tranche;
}

export interface PageDocument {
  /** From 1. */
  numero: number;
  /** Stripe, header and title: the first page only, as on paper. */
  entete: boolean;
  paires: Tranche;
  /** Whether the table (with its header row) is on this page. */
  tableau: boolean;
  /** Table rows on this page: [debut, fin). */
  debut: number;
  fin: number;
  totaux: boolean;
  sections: MorceauSection[];
  signature: boolean;
  /** Continued texts of a record sheet. */
  suites: SuiteFiche[];
}

export interface DocumentMisEnPage {
  /** The document as printed (a long record sheet shrunk or cut). */
  document: OptionsDocument;
  pages: PageDocument[];
}

const VIDE: Tranche = [0, 0];

class Mise {
  readonly pages: PageDocument[] = [];
  private reste: number;

  constructor(private readonly capacite: number, entete: number) {
    this.nouvelle();
    this.reste = capacite - entete;
    this.courante.entete = true;
  }

  get courante(): PageDocument {
    return this.pages[this.pages.length - 1]!;
  }

  private vide = true;

  nouvelle(): void {
    this.pages.push({ numero: this.pages.length + 1, entete: false, paires: VIDE, tableau: false, debut: 0, fin: 0, totaux: false, sections: [], signature: false, suites: [] });
    this.reste = this.capacite;
    this.vide = true;
  }

  /** Whether `hauteur` pt fit on this page; a new page when they do not and this one has content. */
  reserver(hauteur: number): boolean {
    if (!this.vide && hauteur > this.reste) {
      this.nouvelle();
      return true;
    }
    return false;
  }

  placer(hauteur: number): void {
    this.reste -= hauteur;
    this.vide = false;
  }
}

function placerPaires(options: OptionsDocument, mise: Mise, queue: number, dernier: boolean): void {
  const paires = options.pairesFiche ?? [];
  const rangees = rangeesPaires(paires, geometrie(options.orientation).pairesParLigne);
  rangees.forEach((rangee, r) => {
    const hauteur = hauteurRangeePaires(rangee.map((i) => paires[i]!), options);
    mise.reserver(hauteur + (dernier && r === rangees.length - 1 ? queue : 0));
    const page = mise.courante;
    const debut = page.paires[1] > page.paires[0] ? page.paires[0] : rangee[0]!;
    page.paires = [debut, rangee[rangee.length - 1]! + 1];
    mise.placer(hauteur);
  });
}

function placerTableau(options: OptionsDocument, mise: Mise, queue: number, dernier: boolean): void {
  const m = mesuresTableau(options);
  const nb = options.lignes.length;
  const fin = m.totaux + m.pied + (dernier ? queue : 0);
  const ouvrir = (premiere: number) => {
    Object.assign(mise.courante, { tableau: true, debut: premiere, fin: premiere });
    mise.placer(m.entete);
  };
  mise.reserver(m.entete + (nb > 0 ? m.lignes[0]! + m.pied : 0) + (nb <= 1 ? fin : 0));
  ouvrir(0);
  for (let l = 0; l < nb; l++) {
    const besoin = m.lignes[l]! + (l === nb - 1 ? fin : m.pied);
    const page = mise.courante;
    if (page.fin > page.debut && besoin > 0) {
      mise.reserver(besoin);
      if (mise.courante !== page) {
        mise.reserver(m.entete + besoin);
        ouvrir(l);
      }
    }
    mise.courante.fin = l + 1;
    mise.placer(m.lignes[l]!);
  }
  mise.courante.totaux = options.ligneTotaux !== undefined;
  mise.placer(m.totaux + m.pied);
}

function placerSections(options: OptionsDocument, mise: Mise, queue: number): void {
  const sections = options.sections ?? [];
  sections.forEach((section, indice) => {
    const h = mesuresSection(section, options);
    const unites = [
      ...h.paragraphes.map((hauteur, i) => ({ hauteur, paragraphe: i, point: -1 })),
      ...h.points.map((hauteur, i) => ({ hauteur, paragraphe: -1, point: i })),
    ];
    const derniere = indice === sections.length - 1;
    const besoin = (u: number) => unites[u]!.hauteur + (derniere && u === unites.length - 1 ? queue : 0);
    const ouvrir = (avecTitre: boolean): MorceauSection => {
      const nbParagraphes = section.paragraphes.length;
      const morceau: MorceauSection = { indice, avecTitre, paragraphes: [nbParagraphes, nbParagraphes], points: VIDE };
      mise.courante.sections.push(morceau);
      mise.placer(h.cadre + h.titre);
      return morceau;
    };
    mise.reserver(h.cadre + h.titre + (unites.length > 0 ? besoin(0) : derniere ? queue : 0));
    let morceau = ouvrir(true);
    unites.forEach((unite, u) => {
      if (mise.reserver(besoin(u))) {
        mise.reserver(h.cadre + h.titre + besoin(u));
        morceau = ouvrir(false);
      }
      if (unite.paragraphe >= 0) {
        const debut = morceau.paragraphes[1] > morceau.paragraphes[0] ? morceau.paragraphes[0] : unite.paragraphe;
        morceau.paragraphes = [debut, unite.paragraphe + 1];
      } else {
        const debut = morceau.points[1] > morceau.points[0] ? morceau.points[0] : unite.point;
        morceau.points = [debut, unite.point + 1];
      }
      mise.placer(unite.hauteur);
    });
  });
}

// ---- Record sheets on one page ---------------------------------------------------------------

const TAILLES_REDUITES = [8.5, 8, 7.5, 7] as const;
export const MARQUE_SUITE = "… (suite)";

function hauteurPaires(options: OptionsDocument): number {
  const paires = options.pairesFiche ?? [];
  return rangeesPaires(paires, geometrie(options.orientation).pairesParLigne).reduce((h, r) => h + hauteurRangeePaires(r.map((i) => paires[i]!), options), 0);
}

/** The longest start of `texte`, cut between words and followed by " … (suite)", that keeps to `hauteurMax`. */
export function couperTexte(texte: string, largeur: number, police: { taille: number }, hauteurMax: number): { debut: string; reste: string } {
  // Words with their trailing spaces; a very long word in pieces, so even it can be cut.
  const mots = (texte.match(/\S+\s*/g) ?? [texte]).flatMap((m) => (m.length > 40 ? (m.match(/[\s\S]{1,40}/g) ?? [m]) : [m]));
  const essai = (n: number) => `${mots.slice(0, n).join("").trimEnd()} ${MARQUE_SUITE}`;
  let bas = 0;
  let haut = mots.length - 1;
  while (bas < haut) {
    const milieu = Math.ceil((bas + haut) / 2);
    if (hauteurTexte(essai(milieu), largeur, police) <= hauteurMax) bas = milieu;
    else haut = milieu - 1;
  }
  const n = Math.max(1, bas);
  return { debut: essai(n), reste: mots.slice(n).join("").trim() };
}

/**
 * A record sheet (field pairs, no table or sections) made to fit its page: first its full-width
 * texts in smaller type, then the tallest of them cut with "… (suite)", the rest kept to continue.
 */
export function ajusterFiche(options: OptionsDocument): OptionsDocument {
  const paires = options.pairesFiche ?? [];
  if (paires.length === 0 || aUnTableau(options) || (options.sections?.length ?? 0) > 0) return options;
  const place = hauteurUtile(options) - hauteurEntete(options) - (options.signable ? hauteurSignature(options) : 0);
  if (hauteurPaires(options) <= place) return options;
  let document = options;
  for (const taille of TAILLES_REDUITES) {
    document = { ...options, pairesFiche: paires.map((p) => (p.pleineLargeur ? { ...p, taillePoliceValeur: taille } : p)) };
    if (hauteurPaires(document) <= place) return document;
  }
  const taille = TAILLES_REDUITES[TAILLES_REDUITES.length - 1];
  const largeurTexte = geometrie(options.orientation).largeurUtilePt - 14 - 1.3;
  const suites: SuiteFiche[] = [];
  let courantes = [...document.pairesFiche!];
  for (let essai = 0; essai < courantes.length && hauteurPaires({ ...document, pairesFiche: courantes }) > place; essai++) {
    // The tallest full-width text not cut yet gives up what is too much.
    const candidats = courantes
      .map((p, i) => ({ p, i, h: hauteurTexte(p.valeur, largeurTexte, { taille }) }))
      .filter(({ p }) => p.pleineLargeur && !p.valeur.endsWith(MARQUE_SUITE))
      .sort((a, b) => b.h - a.h);
    const cible = candidats[0];
    if (!cible) break;
    const exces = hauteurPaires({ ...document, pairesFiche: courantes }) - place;
    const { debut, reste } = couperTexte(cible.p.valeur, largeurTexte, { taille }, Math.max(0, cible.h - exces));
    courantes = courantes.map((p, i) => (i === cible.i ? { ...p, valeur: debut } : p));
    if (reste) suites.push({ libelle: cible.p.libelle, texte: reste });
  }
  return { ...document, pairesFiche: courantes, suitesFiche: suites };
}

function placerSuites(options: OptionsDocument, mise: Mise): void {
  const largeur = geometrie(options.orientation).largeurUtilePt;
  for (const suite of options.suitesFiche ?? []) {
    let reste = suite.texte;
    for (let garde = 0; reste && garde < 100; garde++) {
      mise.nouvelle();
      const place = hauteurUtile(options) - hauteurTexte(titreSuite(suite), largeur, POLICE_TITRE_SUITE) - 4 - 8;
      if (hauteurTexte(reste, largeur, POLICE_SUITE) <= place) {
        mise.courante.suites.push({ libelle: suite.libelle, texte: reste });
        break;
      }
      const { debut, reste: apres } = couperTexte(reste, largeur, POLICE_SUITE, place);
      mise.courante.suites.push({ libelle: suite.libelle, texte: debut });
      reste = apres;
    }
  }
}

export function mettreEnPage(options: OptionsDocument): DocumentMisEnPage {
  const document = ajusterFiche(options);
  const mise = new Mise(hauteurUtile(document), hauteurEntete(document));
  const queue = document.signable ? hauteurSignature(document) : 0;
  const avecTableau = aUnTableau(document);
  const avecSections = (document.sections?.length ?? 0) > 0;
  placerPaires(document, mise, queue, !avecTableau && !avecSections);
  if (avecTableau) placerTableau(document, mise, queue, !avecSections);
  placerSections(document, mise, queue);
  if (document.signable) {
    mise.reserver(queue);
    mise.courante.signature = true;
    mise.placer(queue);
  }
  placerSuites(document, mise);
  return { document, pages: mise.pages };
}

/** The section as drawn on one page: its title followed by " (suite)" when it began before. */
export function sectionDuMorceau(section: SectionDocument, morceau: MorceauSection): SectionDocument {
  const points = (section.points ?? []).slice(...morceau.points);
  return {
    ...section,
    titre: morceau.avecTitre ? section.titre : `${section.titre} (suite)`,
    paragraphes: section.paragraphes.slice(...morceau.paragraphes),
    ...(points.length > 0 ? { points } : { points: undefined }),
  };
}
