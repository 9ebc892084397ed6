/**
 * The organisation identity ("structure"), stored under the `parametres` key "structure". It is
 * created at set-up and always read merged over the defaults, so a stored object may lack members.
 */
import { CODE_PAYS_DEFAUT, paysParCode, type Pays } from "../config/index.ts";

/** The identity as the set-up assistant creates it. */
export interface StructureInitiale {
  nomOrganisme: string;
  niveaux: string[];
  paysCode: string;
  devise: string;
  mentionsDroite: string;
  villeSignature: string;
  signataireTitre: string;
  signataireNom: string;
  signataireFonction: string;
  afficherLogo: boolean;
  apposerSignature: boolean;
  apposerCachet: boolean;
}

/** The identity with the images the settings may add. */
export interface Structure extends StructureInitiale {
  logoDataUrl?: string;
  signatureDataUrl?: string;
  cachetDataUrl?: string;
}

/** The right-hand mention lines of documents for a country: its name, then its currency. */
export function mentionsPays(pays: Pays): string {
  return `${pays.nom}\nDevise : ${pays.deviseAffichee} (${pays.devise})`;
}

/** The identity of a country: its code, its shown currency and its mention lines. */
export function identitePays(pays: Pays): Pick<StructureInitiale, "paysCode" | "devise" | "mentionsDroite"> {
  return { paysCode: pays.code, devise: pays.deviseAffichee, mentionsDroite: mentionsPays(pays) };
}

export const STRUCTURE_PAR_DEFAUT: Readonly<StructureInitiale> = {
  nomOrganisme: "Mon Entreprise",
  niveaux: [],
  ...identitePays(paysParCode(CODE_PAYS_DEFAUT)),
  villeSignature: "Brazzaville",
  signataireTitre: "",
  signataireNom: "",
  signataireFonction: "Le Responsable",
  afficherLogo: false,
  apposerSignature: false,
  apposerCachet: false,
};

export function fusionnerStructure(stockee: unknown): Structure {
  const objet = stockee && typeof stockee === "object" && !Array.isArray(stockee) ? (stockee as Partial<Structure>) : {};
  return { ...STRUCTURE_PAR_DEFAUT, niveaux: [], ...objet };
}
