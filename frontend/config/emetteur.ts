import { BUILD } from "./build.ts";
import { CACHET_EMETTEUR_PNG, LOGO_EMETTEUR_PNG, SIGNATURE_EMETTEUR_PNG } from "./emetteur-images.ts";

/** Digits only, for messaging links. */
function chiffresSeuls(numero: string): string {
  return numero.replace(/\D/g, "");
}

/** The maker that issues training certificates and signs the about screen. */
export const EMETTEUR = {
  nom: "OKAVIX",
  fonctionSignataire: "Le Manager",
  nomSignataire: "Rodrigue Okemba",
  slogan: "Logiciels métier hors ligne au service des organisations de terrain.",
  /** Contact number written with spaces, for display and telephone placeholders. */
  telephone: BUILD.numeroContactEditeur,
  /** The same number, digits only, for messaging links. */
  telephoneChiffres: chiffresSeuls(BUILD.numeroContactEditeur),
  logo: LOGO_EMETTEUR_PNG,
  signature: SIGNATURE_EMETTEUR_PNG,
  cachet: CACHET_EMETTEUR_PNG,
} as const;
