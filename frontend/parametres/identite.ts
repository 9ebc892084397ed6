/** Pure changes of the organisation identity made by the settings controls. */
import { paysParCode } from "../config/index.ts";
import { identitePays, type Structure } from "../data/structure.ts";

/** A new country brings its currency and replaces the header mentions, custom text included. */
export function avecPays(structure: Structure, code: string): Structure {
  return { ...structure, ...identitePays(paysParCode(code)) };
}

/** Handwritten signing: the signature and stamp are no longer printed; their images stay stored. */
export function auManuscrit(structure: Structure): Structure {
  return { ...structure, apposerSignature: false, apposerCachet: false };
}

/** The three imported images, each with the flag that prints it. */
export const VISUELS = [
  { image: "logoDataUrl", drapeau: "afficherLogo", importer: "Importer mon logo", cocher: "Afficher mon logo sur les PDF", id: "logo" },
  { image: "signatureDataUrl", drapeau: "apposerSignature", importer: "Importer ma signature", cocher: "Apposer ma signature", id: "signature" },
  { image: "cachetDataUrl", drapeau: "apposerCachet", importer: "Importer mon cachet", cocher: "Apposer mon cachet", id: "cachet" },
] as const;

export type Visuel = (typeof VISUELS)[number];

/** An imported image is stored with its flag set. */
export function avecImage(structure: Structure, visuel: Visuel, dataUrl: string): Structure {
  return { ...structure, [visuel.image]: dataUrl, [visuel.drapeau]: true };
}
