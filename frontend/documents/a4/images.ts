// Which stored images a document may show: only PNG or JPEG data addresses whose content
// really starts like one. Anything else (WebP, SVG, a web address, damaged text) counts as
// no image, so a bad stored picture can never break a PDF or inject markup.

const FORMATS: ReadonlyArray<{ prefixe: string; signature: string }> = [
  // The first bytes of the file, as their base64 text: 89 50 4E 47 0D 0A 1A 0A and FF D8 FF.
  { prefixe: "data:image/png;base64,", signature: "iVBORw0KGgo" },
  { prefixe: "data:image/jpeg;base64,", signature: "/9j/" },
];

const BASE64 = /^[A-Za-z0-9+/]+={0,2}$/;

/** The data address itself when it is a usable PNG or JPEG image, else undefined. */
export function imageAcceptee(adresse: unknown): string | undefined {
  if (typeof adresse !== "string") return undefined;
  const format = FORMATS.find((f) => adresse.startsWith(f.prefixe));
  if (!format) return undefined;
  const contenu = adresse.slice(format.prefixe.length);
  if (!contenu.startsWith(format.signature) || !BASE64.test(contenu)) return undefined;
  return adresse;
}
