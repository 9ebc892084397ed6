// pdfmake and its fonts, loaded together on the first PDF (a separate chunk of the build, so
// the first screen never pays for them), then kept; rendering a definition to base64.
import { octetsEnBase64 } from "../../native/base64.ts";
import type { DefinitionPdf } from "./pdf/contenu.ts";
import { policesRoboto, type PolicesPdf } from "./polices.ts";

interface FluxPdf {
  on(evenement: "data", ecouteur: (morceau: Uint8Array) => void): void;
  on(evenement: "end", ecouteur: () => void): void;
  on(evenement: "error", ecouteur: (erreur: unknown) => void): void;
  end(): void;
}

interface DocumentPdfMake {
  getStream(options?: object): FluxPdf;
}

interface PdfMake {
  createPdf(definition: object, dispositions: undefined, polices: PolicesPdf, fichiers: Record<string, string>): DocumentPdfMake;
}

export interface MoteurPdf {
  pdfMake: PdfMake;
  polices: PolicesPdf;
  fichiers: Record<string, string>;
}

let chargement: Promise<MoteurPdf> | null = null;

function exportParDefaut(module: unknown): unknown {
  const m = module as { default?: unknown };
  return m && typeof m === "object" && "default" in m && m.default ? m.default : module;
}

/** Loads pdfmake and its font files at once; a failed load may be retried. */
export function chargerMoteurPdf(): Promise<MoteurPdf> {
  chargement ??= Promise.all([import("pdfmake/build/pdfmake.min.js"), import("pdfmake/build/vfs_fonts.js")])
    .then(([bibliotheque, polices]) => {
      const pdfMake = exportParDefaut(bibliotheque) as PdfMake;
      const fichiers = exportParDefaut(polices) as Record<string, string>;
      if (typeof pdfMake?.createPdf !== "function" || !fichiers || typeof fichiers !== "object") {
        throw new Error("bibliothèque PDF incomplète");
      }
      return { pdfMake, polices: policesRoboto(fichiers), fichiers };
    })
    .catch((erreur: unknown) => {
      chargement = null;
      throw erreur;
    });
  return chargement;
}

function concatener(morceaux: readonly Uint8Array[]): Uint8Array {
  const total = morceaux.reduce((n, m) => n + m.length, 0);
  const octets = new Uint8Array(total);
  let position = 0;
  for (const morceau of morceaux) {
    octets.set(morceau, position);
    position += morceau.length;
  }
  return octets;
}

/**
 * Renders a definition to the PDF file's bytes. The document is built synchronously (fonts come
 * from the loaded files and images are data addresses, so nothing has to be fetched): a layout
 * error then rejects here instead of being lost in pdfmake's own promise chain.
 */
export async function rendreOctetsPdf(definition: DefinitionPdf): Promise<Uint8Array> {
  const { pdfMake, polices, fichiers } = await chargerMoteurPdf();
  const flux = pdfMake.createPdf(definition, undefined, polices, fichiers).getStream();
  return new Promise<Uint8Array>((resoudre, rejeter) => {
    const morceaux: Uint8Array[] = [];
    flux.on("data", (morceau) => morceaux.push(morceau));
    flux.on("end", () => resoudre(concatener(morceaux)));
    flux.on("error", rejeter);
    flux.end();
  });
}

export async function rendrePdfBase64(definition: DefinitionPdf): Promise<string> {
  return octetsEnBase64(await rendreOctetsPdf(definition));
}
