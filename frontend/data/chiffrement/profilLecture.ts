/**
 * Where reading a whole sealed table spends its time, step by step, for the benches of a test build
 * (reached through the test-only entry of `shell/lectureEssai.ts`, never from the application).
 */
import { db } from "../base.ts";
import { ouvrir } from "./chiffreur.ts";
import { cleDonneesInstallee } from "./cleActive.ts";
import { viderOuvertures } from "./cacheOuvertures.ts";
import { CHAMP_SCELLE, estLigneScellee } from "./ligneScellee.ts";
import { lignesStockees } from "./lignesStockees.ts";

export interface ProfilLecture {
  lignes: number;
  scellees: number;
  /** The rows as stored, one request, nothing opened. */
  lectureBruteMs: number;
  /** AES-GCM alone on every sealed value (tag checked, then decrypted). */
  dechiffrementMs: number;
  /** The same through the browser's Web Crypto, 64 at a time (-1 where the page has none). */
  webCryptoMs: number;
  /** UTF-8 decoding of what was decrypted. */
  decodageMs: number;
  /** JSON.parse of the decoded text. */
  jsonMs: number;
  /** The table read through the database with nothing opened yet (the cache emptied first). */
  lectureFroideMs: number;
  /** The same read again, every value found among the opened ones. */
  lectureChaudeMs: number;
}

export async function profilerLecture(table: string): Promise<ProfilLecture> {
  const cle = cleDonneesInstallee();
  let t = performance.now();
  const brutes = await lignesStockees(table);
  const lectureBruteMs = performance.now() - t;
  const scellees = brutes.filter(estLigneScellee).map((l) => (l as Record<string, unknown>)[CHAMP_SCELLE] as Uint8Array);
  t = performance.now();
  const clairs = cle ? scellees.map((s) => ouvrir(cle, s)) : [];
  const dechiffrementMs = performance.now() - t;
  let webCryptoMs = -1;
  if (cle && globalThis.crypto?.subtle) {
    t = performance.now();
    const cleWeb = await crypto.subtle.importKey("raw", new Uint8Array(cle), "AES-GCM", false, ["decrypt"]);
    for (let i = 0; i < scellees.length; i += 64) {
      await Promise.all(scellees.slice(i, i + 64).map((s) => crypto.subtle.decrypt({ name: "AES-GCM", iv: s.slice(1, 13) }, cleWeb, s.slice(13))));
    }
    webCryptoMs = performance.now() - t;
  }
  const decodeur = new TextDecoder();
  t = performance.now();
  const textes = clairs.map((c) => decodeur.decode(c));
  const decodageMs = performance.now() - t;
  t = performance.now();
  for (const texte of textes) JSON.parse(texte);
  const jsonMs = performance.now() - t;
  viderOuvertures();
  t = performance.now();
  await db.table(table).toArray();
  const lectureFroideMs = performance.now() - t;
  t = performance.now();
  await db.table(table).toArray();
  const lectureChaudeMs = performance.now() - t;
  return { lignes: brutes.length, scellees: scellees.length, lectureBruteMs, dechiffrementMs, webCryptoMs, decodageMs, jsonMs, lectureFroideMs, lectureChaudeMs };
}
