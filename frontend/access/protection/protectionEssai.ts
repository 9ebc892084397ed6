/** In-memory stand-ins for the database side and the system's key store, shared by the tests. */
import { vi } from "vitest";
import { bytesToHex } from "@noble/hashes/utils.js";
import { sha256 } from "@noble/hashes/sha2.js";
import type { BaseProtegee } from "./baseChiffree.ts";
import type { CoffreSysteme, OuvertureSysteme } from "./coffreSysteme.ts";
import type { DeriveurCle } from "./enveloppeCle.ts";
import type { DependancesProtection } from "./cycleCle.ts";

/** Same shape of output as PBKDF2 (32 bytes as hexadecimal), without its cost. */
export const deriverRapide: DeriveurCle = async (secret, sel, iterations) =>
  bytesToHex(sha256(new TextEncoder().encode(`${secret}|${sel}|${iterations}`)));

/** A key store that reverses the bytes under a marker of its computer; another computer refuses them. */
export function coffreMemoire(etat: { disponible: boolean; poste: number } = { disponible: true, poste: 1 }) {
  const coffre: CoffreSysteme = {
    proteger: vi.fn(async (cle: Uint8Array) => (etat.disponible ? Uint8Array.from([etat.poste, ...[...cle].reverse()]) : null)),
    ouvrir: vi.fn(async (enveloppe: Uint8Array): Promise<OuvertureSysteme> => {
      if (!etat.disponible) return { ok: false, raison: "indisponible" };
      if (enveloppe[0] !== etat.poste) return { ok: false, raison: "refuse" };
      return { ok: true, cle: Uint8Array.from([...enveloppe.slice(1)].reverse()) };
    }),
  };
  return { coffre, etat };
}

export function baseMemoire() {
  const etat = { ligne: undefined as unknown, chiffrees: false, ecrituresLigne: 0, echecChiffrement: false };
  const base: BaseProtegee = {
    lireProtection: vi.fn(async () => (etat.ligne === undefined ? undefined : structuredClone(etat.ligne))),
    ecrireProtection: vi.fn(async (p) => {
      etat.ecrituresLigne += 1;
      etat.ligne = structuredClone(p);
    }),
    effacerProtection: vi.fn(async () => {
      etat.ligne = undefined;
    }),
    chiffrerBaseEnPlace: vi.fn(async () => {
      if (etat.echecChiffrement) throw new Error("transaction annulée");
      etat.chiffrees = true;
      return { tables: 9, lignes: 42 };
    }),
    resteDesLignesASceller: vi.fn(async () => !etat.chiffrees),
  };
  return { base, etat };
}

export function dependancesMemoire(coffre = coffreMemoire(), base = baseMemoire()): DependancesProtection & { memoire: { coffre: ReturnType<typeof coffreMemoire>; base: ReturnType<typeof baseMemoire> } } {
  return { base: base.base, coffre: coffre.coffre, deriver: deriverRapide, memoire: { coffre, base } };
}
