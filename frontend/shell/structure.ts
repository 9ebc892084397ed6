/**
 * The organisation identity ("structure") as the shell holds it: always the stored object merged
 * over the defaults, so a stored object may lack members.
 */
export interface Structure {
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
