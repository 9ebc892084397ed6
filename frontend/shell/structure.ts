import type { StructureInitiale } from "../access/assistant.ts";

/**
 * The organisation identity ("structure") as the shell holds it: always the stored object merged
 * over the defaults, so a stored object may lack members.
 */
export interface Structure extends StructureInitiale {
  logoDataUrl?: string;
  signatureDataUrl?: string;
  cachetDataUrl?: string;
}

export const STRUCTURE_PAR_DEFAUT: Readonly<Structure> = {
  nomOrganisme: "Mon Entreprise",
  niveaux: [],
  paysCode: "CG",
  devise: "FCFA",
  mentionsDroite: "République du Congo\nDevise : FCFA (XAF)",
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
