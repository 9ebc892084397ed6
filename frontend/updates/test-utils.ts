/** Throwaway signing keys made at test time, and manifests signed with them. */
import nacl from "tweetnacl";
import { texteSigne, type Manifeste } from "./manifeste.ts";

export interface CleEssai {
  publique: string;
  secrete: Uint8Array;
}

export function base64Url(octets: Uint8Array): string {
  return Buffer.from(octets).toString("base64url");
}

export function nouvelleCle(): CleEssai {
  const paire = nacl.sign.keyPair();
  return { publique: base64Url(paire.publicKey), secrete: paire.secretKey };
}

export const EMPREINTE_ESSAI = "ab".repeat(32);

/** A manifest for version 2.2.0 of this application, signed with `cle` over its signed fields. */
export function manifesteSigne(cle: CleEssai, champs: Partial<Manifeste> = {}): Manifeste {
  const manifeste: Manifeste = {
    ok: true,
    latest_version: "2.2.0",
    version_code: 22,
    slug: "jurivex",
    sha256_binaire: EMPREINTE_ESSAI,
    statut_certification: "CERTIFIEE_100_POURCENT",
    platform: "windows",
    download_url: "https://www.okavix.app/telechargements/jurivex-2.2.0.exe",
    size_bytes: 3_250_000,
    ...champs,
  };
  manifeste.signature_ed25519_v2 = base64Url(nacl.sign.detached(texteSigne(manifeste), cle.secrete));
  return manifeste;
}
