// Which stored images a document may show: the identity's accepted images (data addresses whose
// content really starts like their kind) that the PDF engine embeds, PNG and JPEG. Anything else
// (WebP, SVG, a web address, damaged text) counts as no image, so a bad stored picture can never
// break a PDF or inject markup.
import { estImageAcceptee } from "../../data/structure.ts";

const IMPRIMABLES = ["data:image/png;base64,", "data:image/jpeg;base64,"];

/** The data address itself when it is a usable PNG or JPEG image, else undefined. */
export function imageAcceptee(adresse: unknown): string | undefined {
  return estImageAcceptee(adresse) && IMPRIMABLES.some((prefixe) => adresse.startsWith(prefixe)) ? adresse : undefined;
}
