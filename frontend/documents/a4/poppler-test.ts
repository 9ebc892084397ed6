// Reading real PDF files back with poppler-utils, for the tests of the A4 outputs.
import { execFileSync } from "node:child_process";

const DELAI_OUTIL_MS = 30_000;

export function outilPoppler(nom: string, ...args: string[]): string {
  return execFileSync(nom, args, { encoding: "utf8", timeout: DELAI_OUTIL_MS, maxBuffer: 64 * 1024 * 1024 });
}

export function nombrePagesPdf(chemin: string): number {
  return Number(/^Pages:\s+(\d+)/m.exec(outilPoppler("pdfinfo", chemin))?.[1]);
}

export interface MotPdf {
  texte: string;
  xMin: number;
  xMax: number;
  yMin: number;
}

export interface PagePdf {
  largeur: number;
  hauteur: number;
  mots: MotPdf[];
  /** The page's words in reading order, joined by spaces. */
  texte: string;
}

const ENTITES: Record<string, string> = { "&amp;": "&", "&lt;": "<", "&gt;": ">", "&quot;": '"', "&apos;": "'" };

/** Every page with the box of each word, from `pdftotext -bbox`. */
export function pagesAvecBoites(chemin: string): PagePdf[] {
  const xhtml = outilPoppler("pdftotext", "-bbox", chemin, "-");
  return [...xhtml.matchAll(/<page width="([\d.]+)" height="([\d.]+)">([\s\S]*?)<\/page>/g)].map(([, largeur, hauteur, corps]) => {
    const mots = [...corps!.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)<\/word>/g)].map(([, xMin, yMin, xMax, t]) => ({
      texte: t!.replace(/&\w+;/g, (e) => ENTITES[e] ?? e),
      xMin: Number(xMin),
      yMin: Number(yMin),
      xMax: Number(xMax),
    }));
    return { largeur: Number(largeur), hauteur: Number(hauteur), mots, texte: mots.map((m) => m.texte).join(" ") };
  });
}
