/**
 * The update manifest and its verification: certification, digest format, and an Ed25519
 * signature by a trusted key over the exact signed text. Pure: no network, no storage.
 */
import nacl from "tweetnacl";
import { APPLICATION } from "../config/index.ts";
import { clesDeConfiance } from "./cles.ts";

/** The members of the manifest this program reads (the rest is ignored). */
export interface Manifeste {
  ok?: boolean;
  message?: string;
  latest_version?: string;
  version_code?: number;
  slug?: string;
  sha256_binaire?: string;
  signature_ed25519_v2?: string;
  statut_certification?: string;
  platform?: string;
  filename?: string;
  download_url?: string;
  size_bytes?: number;
}

/** The kind of each member read; a member of another kind makes the manifest invalid. */
const GENRES_MEMBRES: Readonly<Record<keyof Manifeste, "boolean" | "string" | "number">> = {
  ok: "boolean",
  message: "string",
  latest_version: "string",
  version_code: "number",
  slug: "string",
  sha256_binaire: "string",
  signature_ed25519_v2: "string",
  statut_certification: "string",
  platform: "string",
  filename: "string",
  download_url: "string",
  size_bytes: "number",
};

/**
 * Whether every member this program reads is of its kind (absent or null counts as not given).
 * The screen shows several of them: an object there would stop it from drawing.
 */
export function membresDuBonGenre(manifeste: object): boolean {
  const membres = manifeste as Record<string, unknown>;
  return Object.entries(GENRES_MEMBRES).every(([membre, genre]) => membres[membre] == null || typeof membres[membre] === genre);
}

export type VerificationManifeste = { valide: true } | { valide: false; raison: string };

export const CERTIFICATION_EXIGEE = "CERTIFIEE_100_POURCENT";

export const RAISONS_REFUS = {
  certification: "Cette version n'est pas encore certifiée à 100 % par OKAVIX.",
  empreinte: "Empreinte de sécurité SHA-256 absente ou invalide.",
  signatureAbsente: "Signature numérique Ed25519 absente ou tronquée.",
  signatureRefusee: "Signature numérique Ed25519 refusée par votre application.",
} as const;

/** The package identifier without "com.okavix.", non-alphanumeric runs as "-", lower case ("jurivex"). */
export function slugApplication(identifiantPaquet: string = APPLICATION.identifiantPaquet): string {
  return identifiantPaquet
    .replace(/^com\.okavix\./i, "")
    .replace(/[^A-Za-z0-9]+/g, "-")
    .toLowerCase();
}

/** The installer digest as compared everywhere: trimmed, lower case. */
export function empreinteNormalisee(manifeste: Manifeste): string {
  return String(manifeste.sha256_binaire ?? "").trim().toLowerCase();
}

function codeVersion(manifeste: Manifeste): number {
  const code = Number(manifeste.version_code ?? 0);
  return Number.isFinite(code) ? code : 0;
}

/** slug|latest_version|version_code|digest, as UTF-8: the exact bytes the maker signs. */
export function texteSigne(manifeste: Manifeste): Uint8Array {
  const texte = [manifeste.slug ?? "", manifeste.latest_version ?? "", String(codeVersion(manifeste)), empreinteNormalisee(manifeste)].join("|");
  // Copied into this realm's Uint8Array: tweetnacl checks the type strictly.
  return Uint8Array.from(new TextEncoder().encode(texte));
}

/** Base64url (or standard base64), with or without padding; nothing when it is not base64. */
export function decoderBase64Url(texte: string): Uint8Array | null {
  let b64 = texte.trim().replace(/-/g, "+").replace(/_/g, "/");
  if (!/^[A-Za-z0-9+/]*={0,2}$/.test(b64)) return null;
  b64 = b64.replace(/=+$/, "");
  if (b64.length % 4 === 1) return null;
  b64 += "=".repeat((4 - (b64.length % 4)) % 4);
  try {
    const binaire = atob(b64);
    return Uint8Array.from(binaire, (c) => c.charCodeAt(0));
  } catch {
    return null;
  }
}

/**
 * Checks in order: certification, digest format, signature length, product slug, then the
 * signature against each trusted key. The slug is signed but would otherwise never be compared:
 * a signed manifest of another product of the maker must not install over this one.
 */
export function verifierManifeste(manifeste: Manifeste, cles: readonly string[] = clesDeConfiance()): VerificationManifeste {
  if (manifeste.statut_certification !== CERTIFICATION_EXIGEE) return { valide: false, raison: RAISONS_REFUS.certification };
  if (!/^[0-9a-f]{64}$/.test(empreinteNormalisee(manifeste))) return { valide: false, raison: RAISONS_REFUS.empreinte };
  const signature = decoderBase64Url(String(manifeste.signature_ed25519_v2 ?? ""));
  if (!signature || signature.length !== nacl.sign.signatureLength) return { valide: false, raison: RAISONS_REFUS.signatureAbsente };
  if (String(manifeste.slug ?? "").trim().toLowerCase() !== slugApplication()) return { valide: false, raison: RAISONS_REFUS.signatureRefusee };
  const message = texteSigne(manifeste);
  for (const cle of cles) {
    const publique = decoderBase64Url(cle);
    if (publique?.length === nacl.sign.publicKeyLength && nacl.sign.detached.verify(message, signature, publique)) return { valide: true };
  }
  return { valide: false, raison: RAISONS_REFUS.signatureRefusee };
}
