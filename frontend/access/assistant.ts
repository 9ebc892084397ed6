/** Pure rules of the first-run set-up assistant: its draft, its checks and the identity it builds. */
import { paysParCode, type Pays } from "../config/pays.ts";
import { pinComplet } from "./pin.ts";

export const CLE_BROUILLON_ASSISTANT = "okavix-assistant-draft-v1";

export interface BrouillonAssistant {
  etape: number;
  identifiant: string;
  nomOrganisme: string;
  paysCode: string;
  villeSignature: string;
  signataireNom: string;
  signataireFonction: string;
}

export const BROUILLON_INITIAL: BrouillonAssistant = {
  etape: 1,
  identifiant: "proprietaire",
  nomOrganisme: "",
  paysCode: "CG",
  villeSignature: "Brazzaville",
  signataireNom: "",
  signataireFonction: "Le Directeur",
};

const CHAMPS_TEXTE = ["identifiant", "nomOrganisme", "paysCode", "villeSignature", "signataireNom", "signataireFonction"] as const;

/** Each drafted field is taken only when it has the right type; an unreadable draft is ignored. */
export function lireBrouillon(stockage: Pick<Storage, "getItem"> | undefined = stockageLocal()): BrouillonAssistant {
  const brouillon = { ...BROUILLON_INITIAL };
  try {
    const brut = stockage?.getItem(CLE_BROUILLON_ASSISTANT);
    if (!brut) return brouillon;
    const lu: unknown = JSON.parse(brut);
    if (!lu || typeof lu !== "object") return brouillon;
    const objet = lu as Record<string, unknown>;
    if (objet.etape === 1 || objet.etape === 2) brouillon.etape = objet.etape;
    for (const cle of CHAMPS_TEXTE) {
      if (typeof objet[cle] === "string") brouillon[cle] = objet[cle];
    }
  } catch {
    // A draft that cannot be read is ignored.
  }
  return brouillon;
}

/** The PIN is never part of the draft. */
export function ecrireBrouillon(brouillon: BrouillonAssistant, stockage: Pick<Storage, "setItem"> | undefined = stockageLocal()): void {
  const { etape, identifiant, nomOrganisme, paysCode, villeSignature, signataireNom, signataireFonction } = brouillon;
  try {
    stockage?.setItem(
      CLE_BROUILLON_ASSISTANT,
      JSON.stringify({ etape, identifiant, nomOrganisme, paysCode, villeSignature, signataireNom, signataireFonction }),
    );
  } catch {
    // A draft that cannot be written is ignored.
  }
}

export function effacerBrouillon(stockage: Pick<Storage, "removeItem"> | undefined = stockageLocal()): void {
  try {
    stockage?.removeItem(CLE_BROUILLON_ASSISTANT);
  } catch {
    // Nothing to remove.
  }
}

function stockageLocal(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

/** The first error that blocks the creation, or null. */
export function erreurAssistant(identifiant: string, pin: string): string | null {
  if (!identifiant.trim()) return "L'identifiant Propriétaire est obligatoire.";
  if (!pinComplet(pin)) return "Le code PIN doit comporter exactement 6 chiffres.";
  return null;
}

/** The organisation identity created at set-up. */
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

export function mentionsPays(pays: Pays): string {
  return `${pays.nom}\nDevise : ${pays.deviseAffichee} (${pays.devise})`;
}

export function construireStructure(brouillon: BrouillonAssistant): StructureInitiale {
  const pays = paysParCode(brouillon.paysCode);
  return {
    nomOrganisme: brouillon.nomOrganisme.trim() || "Mon Entreprise",
    niveaux: [],
    paysCode: pays.code,
    devise: pays.deviseAffichee,
    mentionsDroite: mentionsPays(pays),
    villeSignature: brouillon.villeSignature.trim() || "Brazzaville",
    signataireTitre: "",
    signataireNom: brouillon.signataireNom.trim(),
    signataireFonction: brouillon.signataireFonction.trim() || "Le Responsable",
    afficherLogo: false,
    apposerSignature: false,
    apposerCachet: false,
  };
}
