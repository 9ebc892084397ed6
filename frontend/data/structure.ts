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

/** How each member of the identity is checked where it enters and where it is read. */
type RegleMembre = "texte" | "textes" | "booleen" | "image";

const REGLES_MEMBRES: Readonly<Record<keyof Structure, RegleMembre>> = {
  nomOrganisme: "texte",
  niveaux: "textes",
  paysCode: "texte",
  devise: "texte",
  mentionsDroite: "texte",
  villeSignature: "texte",
  signataireTitre: "texte",
  signataireNom: "texte",
  signataireFonction: "texte",
  afficherLogo: "booleen",
  apposerSignature: "booleen",
  apposerCachet: "booleen",
  logoDataUrl: "image",
  signatureDataUrl: "image",
  cachetDataUrl: "image",
};

/** The accepted image kinds as data addresses, each with the base64 text of its first bytes. */
const IMAGES_ACCEPTEES: ReadonlyArray<{ prefixe: string; debut: string }> = [
  { prefixe: "data:image/png;base64,", debut: "iVBORw0KGgo" },
  { prefixe: "data:image/jpeg;base64,", debut: "/9j/" },
  { prefixe: "data:image/webp;base64,", debut: "UklGR" },
];
const BASE64 = /^[A-Za-z0-9+/]+={0,2}$/;

/** A PNG, JPEG or WebP data address whose content starts like one. */
export function estImageAcceptee(valeur: unknown): valeur is string {
  if (typeof valeur !== "string") return false;
  const genre = IMAGES_ACCEPTEES.find((g) => valeur.startsWith(g.prefixe));
  if (!genre) return false;
  const contenu = valeur.slice(genre.prefixe.length);
  return contenu.startsWith(genre.debut) && BASE64.test(contenu);
}

/** A text, or a finite number as its text; undefined for anything else. */
function texteOuNombre(valeur: unknown): string | undefined {
  if (typeof valeur === "string") return valeur;
  if (typeof valeur === "number" && Number.isFinite(valeur)) return String(valeur);
  return undefined;
}

/** The member's value as the identity holds it, or undefined when it has the wrong shape. */
function valeurMembre(regle: RegleMembre, valeur: unknown): unknown {
  switch (regle) {
    case "texte":
      return texteOuNombre(valeur);
    case "textes": {
      if (!Array.isArray(valeur)) return undefined;
      const textes = valeur.map(texteOuNombre);
      return textes.every((t) => t !== undefined) ? textes : undefined;
    }
    case "booleen":
      return typeof valeur === "boolean" ? valeur : undefined;
    case "image":
      return estImageAcceptee(valeur) ? valeur : undefined;
  }
}

function estObjetSimple(valeur: unknown): valeur is Record<string, unknown> {
  return typeof valeur === "object" && valeur !== null && !Array.isArray(valeur);
}

/** The known members of an identity object: those of the right shape, and the names of the others. */
function trierMembres(objet: Record<string, unknown>): { valides: Partial<Structure>; fautifs: string[] } {
  const valides: Record<string, unknown> = {};
  const fautifs: string[] = [];
  for (const [membre, regle] of Object.entries(REGLES_MEMBRES)) {
    if (objet[membre] === undefined) continue;
    const valeur = valeurMembre(regle, objet[membre]);
    if (valeur === undefined) fautifs.push(membre);
    else valides[membre] = valeur;
  }
  return { valides: valides as Partial<Structure>, fautifs };
}

export type VerificationStructure = { valide: true; structure: Partial<Structure> } | { valide: false; membresFautifs: string[] };

/**
 * The one check of an identity that enters (a restore, a colleague's snapshot, a save): an
 * object whose members are of their kind, texts as text (a number becomes its text), images as
 * accepted data addresses. The identity kept holds only the known members; anything of another
 * shape refuses the whole object, so the caller writes nothing.
 */
export function verifierStructure(valeur: unknown): VerificationStructure {
  if (!estObjetSimple(valeur)) return { valide: false, membresFautifs: [] };
  const { valides, fautifs } = trierMembres(valeur);
  return fautifs.length > 0 ? { valide: false, membresFautifs: fautifs } : { valide: true, structure: valides };
}

/**
 * The identity as every reader takes it: the stored object's members of the right shape over
 * the defaults. A member of another shape (stored before it was checked) takes its default, so
 * no screen or document ever draws it raw.
 */
export function fusionnerStructure(stockee: unknown): Structure {
  const valides = estObjetSimple(stockee) ? trierMembres(stockee).valides : {};
  return { ...STRUCTURE_PAR_DEFAUT, niveaux: [], ...valides };
}
