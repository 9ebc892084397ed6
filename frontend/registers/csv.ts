// CSV text exchanged with spreadsheets: the exported text (BOM, ";", CR LF, quoting) and
// the reading of an imported text into field values (separator, header matching, cells).
import { ecrireNombreFrancais, lireNombreFrancais } from "./saisieNumerique.ts";
import type { ChampRegistre } from "./types.ts";

export const TYPE_MEDIA_CSV = "text/csv;charset=utf-8";
export const MESSAGE_CSV_VIDE = "Le fichier CSV ne contient aucune donnée à importer.";
export const MESSAGE_CSV_ILLISIBLE = "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes.";
export const MESSAGE_CSV_REFUS = "Rôle Lecteur : import CSV refusé.";

/** A stored value as CSV text: numbers as plain digits (decimals after a comma), missing values empty. */
export function valeurCsv(valeur: unknown): string {
  if (valeur === null || valeur === undefined) return "";
  if (typeof valeur === "number") return ecrireNombreFrancais(valeur);
  const texte = typeof valeur === "object" ? JSON.stringify(valeur) : String(valeur);
  return /[;"\r\n]/.test(texte) ? `"${texte.replace(/"/g, '""')}"` : texte;
}

/** The exported text: BOM, header of labels, one line per record, CR LF between lines. */
export function texteCsvExport(champs: readonly ChampRegistre[], fiches: readonly Record<string, unknown>[]): string {
  const lignes = [champs.map((c) => valeurCsv(c.libelle)).join(";")];
  for (const fiche of fiches) lignes.push(champs.map((c) => valeurCsv(fiche[c.cle])).join(";"));
  return "\uFEFF" + lignes.join("\r\n");
}

/** "module1-01-12-2026.csv" from the module id and today's "JJ/MM/AAAA". */
export function nomFichierCsv(moduleId: string, aujourdhui: string): string {
  return `${moduleId}-${aujourdhui.replace(/\//g, "-")}.csv`;
}

/** Cells of one line: quotes may open anywhere, "" inside quotes gives one quote. */
export function lireCellules(ligne: string, separateur: string): string[] {
  const cellules: string[] = [];
  let cellule = "";
  let entreGuillemets = false;
  for (let i = 0; i < ligne.length; i++) {
    const c = ligne[i];
    if (entreGuillemets) {
      if (c === '"') {
        if (ligne[i + 1] === '"') {
          cellule += '"';
          i++;
        } else {
          entreGuillemets = false;
        }
      } else {
        cellule += c;
      }
    } else if (c === '"') {
      entreGuillemets = true;
    } else if (c === separateur) {
      cellules.push(cellule.trim());
      cellule = "";
    } else {
      cellule += c;
    }
  }
  cellules.push(cellule.trim());
  return cellules;
}

/**
 * Whether a line ends inside a quoted value that opened at the start of a cell: the export
 * quotes whole values, so only such a value can hold a line break. A stray quote inside a
 * cell (24" for inches) does not carry the line on, so it cannot swallow the rows after it.
 */
function finitDansUneValeurCitee(ligne: string, separateur: string): boolean {
  let entreGuillemets = false;
  let debutDeCellule = true;
  let ouverteEnDebut = false;
  for (let i = 0; i < ligne.length; i++) {
    const c = ligne[i];
    if (entreGuillemets) {
      if (c === '"') {
        if (ligne[i + 1] === '"') i++;
        else entreGuillemets = false;
      }
    } else if (c === '"') {
      entreGuillemets = true;
      ouverteEnDebut = debutDeCellule;
      debutDeCellule = false;
    } else if (c === separateur) {
      debutDeCellule = true;
    } else if (c !== " " && c !== "\t") {
      debutDeCellule = false;
    }
  }
  return entreGuillemets && ouverteEnDebut;
}

/**
 * Splits the text into non-blank lines. A quoted value holding a line break (which the
 * export writes) is kept whole, so exported files read back unchanged.
 */
export function decouperLignes(texte: string): string[] {
  const sansBom = texte.startsWith("\uFEFF") ? texte.slice(1) : texte;
  const morceaux = sansBom.split("\n").map((m) => (m.endsWith("\r") ? m.slice(0, -1) : m));
  const entete = morceaux.find((m) => m.trim() !== "") ?? "";
  const separateur = entete.includes(";") ? ";" : ",";
  const lignes: string[] = [];
  let courante: string | null = null;
  for (const partie of morceaux) {
    courante = courante === null ? partie : `${courante}\n${partie}`;
    if (!finitDansUneValeurCitee(courante, separateur)) {
      lignes.push(courante);
      courante = null;
    }
  }
  if (courante !== null) lignes.push(courante);
  return lignes.filter((l) => l.trim() !== "");
}

/** A number read from a cell as the record form reads it; 0 when unreadable. */
export function nombreCsv(cellule: string): number {
  return lireNombreFrancais(cellule) ?? 0;
}

export type LectureCsv = { ok: true; lignes: Record<string, unknown>[] } | { ok: false; message: string };

/** Reads an imported text into one value map per data line (before computed and generated values). */
export function lireCsvImport(texte: string, champs: readonly ChampRegistre[]): LectureCsv {
  const lignes = decouperLignes(texte);
  if (lignes.length < 2) return { ok: false, message: MESSAGE_CSV_VIDE };
  const separateur = lignes[0].includes(";") ? ";" : ",";
  const colonnes = lireCellules(lignes[0], separateur).map((entete) => {
    const bas = entete.toLowerCase();
    return champs.find((c) => c.cle.toLowerCase() === bas || c.libelle.toLowerCase() === bas);
  });
  const resultat = lignes.slice(1).map((ligne) => {
    const cellules = lireCellules(ligne, separateur);
    const valeurs: Record<string, unknown> = { est_exemple: false };
    colonnes.forEach((champ, i) => {
      if (!champ || i >= cellules.length) return;
      valeurs[champ.cle] = champ.type === "entier" || champ.type === "montant" ? nombreCsv(cellules[i]) : cellules[i];
    });
    return valeurs;
  });
  return { ok: true, lignes: resultat };
}
