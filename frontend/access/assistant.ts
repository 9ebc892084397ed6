/** Pure rules of the first-run set-up assistant: its draft, its checks and the identity it builds. */
import { CODE_PAYS_DEFAUT, paysParCode } from "../config/index.ts";
import { effacerStockage, ecrireStockage, lireStockage } from "../commun/stockage.ts";
import { ouvrirTexte, scellerTexte } from "../data/chiffrement/texteScelle.ts";
import { identitePays, STRUCTURE_PAR_DEFAUT, type StructureInitiale } from "../data/structure.ts";
import { pinComplet } from "./pin.ts";
import { erreurMotDePasseProtection } from "./protection/motDePasseProtection.ts";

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
  paysCode: CODE_PAYS_DEFAUT,
  villeSignature: STRUCTURE_PAR_DEFAUT.villeSignature,
  signataireNom: "",
  signataireFonction: "Le Directeur",
};

const CHAMPS_TEXTE = ["identifiant", "nomOrganisme", "paysCode", "villeSignature", "signataireNom", "signataireFonction"] as const;

/** Each drafted field is taken only when it has the right type; an unreadable draft is ignored. */
export function lireBrouillon(): BrouillonAssistant {
  const brouillon = { ...BROUILLON_INITIAL };
  const stocke = lireStockage(CLE_BROUILLON_ASSISTANT);
  const texte = stocke === null ? null : ouvrirTexte(stocke);
  let lu: unknown = null;
  try {
    lu = texte === null ? null : JSON.parse(texte);
  } catch {
    return brouillon;
  }
  if (!lu || typeof lu !== "object") return brouillon;
  const objet = lu as Record<string, unknown>;
  if (objet.etape === 1 || objet.etape === 2) brouillon.etape = objet.etape;
  for (const cle of CHAMPS_TEXTE) {
    if (typeof objet[cle] === "string") brouillon[cle] = objet[cle];
  }
  return brouillon;
}

/** The PIN is never part of the draft. */
export function ecrireBrouillon(brouillon: BrouillonAssistant): void {
  const { etape, identifiant, nomOrganisme, paysCode, villeSignature, signataireNom, signataireFonction } = brouillon;
  ecrireStockage(
    CLE_BROUILLON_ASSISTANT,
    // Sealed when a data key is already installed: it names the organisation and its signatory.
    scellerTexte(JSON.stringify({ etape, identifiant, nomOrganisme, paysCode, villeSignature, signataireNom, signataireFonction })),
  );
}

export function effacerBrouillon(): void {
  effacerStockage(CLE_BROUILLON_ASSISTANT);
}

/** The first error that blocks the creation, or null. */
export function erreurAssistant(identifiant: string, pin: string, motDePasse: string, confirmation: string): string | null {
  if (!identifiant.trim()) return "L'identifiant Propriétaire est obligatoire.";
  if (!pinComplet(pin)) return "Le code PIN doit comporter exactement 6 chiffres.";
  return erreurMotDePasseProtection(motDePasse, confirmation);
}

/** The organisation identity of the draft: blank texts take the defaults. */
export function construireStructure(brouillon: BrouillonAssistant): StructureInitiale {
  const defaut = STRUCTURE_PAR_DEFAUT;
  return {
    ...defaut,
    niveaux: [],
    nomOrganisme: brouillon.nomOrganisme.trim() || defaut.nomOrganisme,
    ...identitePays(paysParCode(brouillon.paysCode)),
    villeSignature: brouillon.villeSignature.trim() || defaut.villeSignature,
    signataireNom: brouillon.signataireNom.trim(),
    signataireFonction: brouillon.signataireFonction.trim() || defaut.signataireFonction,
  };
}
