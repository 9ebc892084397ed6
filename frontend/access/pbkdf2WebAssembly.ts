/**
 * PBKDF2-HMAC-SHA-256 with a 32-byte result, its iteration loop in a small WebAssembly module
 * assembled here, for pages where Web Crypto's `subtle` is missing (a colleague's browser on
 * plain http). Each iteration is two SHA-256 compressions from the precomputed inner and outer
 * HMAC states, with no call back into script: several times the speed of a script loop.
 * The first iteration and keys longer than a block go through @noble/hashes.
 */
import { hmac } from "@noble/hashes/hmac.js";
import { sha256 } from "@noble/hashes/sha2.js";

/** The part of the platform's `WebAssembly` namespace used here (injectable for tests). */
export interface SourceWebAssembly {
  compile(octets: BufferSource): Promise<WebAssembly.Module>;
  instantiate(module: WebAssembly.Module, imports?: WebAssembly.Imports): Promise<WebAssembly.Instance>;
}

// ---------------------------------------------------------------------------------------------
// Memory layout of the module (byte offsets, 32-bit words stored little-endian).
const W_ = 0; // the 16-word block: a key block, or U_j followed by the fixed padding of a 32-byte message
const IV_ = 256; // SHA-256 initial state
const INTERNE_ = 288; // state after the key block xor 0x36
const EXTERNE_ = 320; // state after the key block xor 0x5c
const T_ = 352; // U_1 xor … xor U_j

const K = [
  0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
  0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
  0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
  0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
  0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
  0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
  0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
  0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
];
const IV = [0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19];

// ---------------------------------------------------------------------------------------------
// A minimal WebAssembly encoder: just the instructions the two functions below need.
type Code = number[];

function uleb(n: number): Code {
  const octets: Code = [];
  do {
    let octet = n & 0x7f;
    n >>>= 7;
    if (n !== 0) octet |= 0x80;
    octets.push(octet);
  } while (n !== 0);
  return octets;
}

function sleb(n: number): Code {
  const octets: Code = [];
  n |= 0;
  for (;;) {
    const octet = n & 0x7f;
    n >>= 7;
    if ((n === 0 && (octet & 0x40) === 0) || (n === -1 && (octet & 0x40) !== 0)) {
      octets.push(octet);
      return octets;
    }
    octets.push(octet | 0x80);
  }
}

const lire = (i: number): Code => [0x20, ...uleb(i)];
const ecrire = (i: number): Code => [0x21, ...uleb(i)];
const constante = (n: number): Code => [0x41, ...sleb(n)];
const charger = (decalage: number): Code => [0x28, 2, ...uleb(decalage)];
const ranger = (decalage: number): Code => [0x36, 2, ...uleb(decalage)];
const ADD = 0x6a;
const SUB = 0x6b;
const AND = 0x71;
const OR = 0x72;
const XOR = 0x73;
const SHR_U = 0x76;
const ROTR = 0x78;
const EQZ = 0x45;
const BLOCK = [0x02, 0x40];
const LOOP = [0x03, 0x40];
const END = 0x0b;
const brIf = (profondeur: number): Code => [0x0d, profondeur];
const br = (profondeur: number): Code => [0x0c, profondeur];
const appeler = (fonction: number): Code => [0x10, fonction];

/** rotr(x, a) ^ rotr(x, b) ^ (rotr or shr)(x, c), x being local `x`. */
function sigma(x: number, a: number, b: number, c: number, dernier: number): Code {
  return [
    ...lire(x), ...constante(a), ROTR,
    ...lire(x), ...constante(b), ROTR, XOR,
    ...lire(x), ...constante(c), dernier, XOR,
  ];
}

/**
 * compresser(entree, sortie): sortie = SHA-256 compression of the 16 words at W from the state
 * at entree. Fully unrolled: round constants are immediates, the message schedule lives in 16
 * locals reused every 16 rounds, and the eight working variables rotate their roles from round
 * to round instead of being moved.
 */
function corpsCompresser(): { locaux: number; code: Code } {
  const [entree, sortie, t1] = [0, 1, 10];
  const w = (t: number) => 11 + (t % 16);
  const code: Code = [];
  for (let t = 0; t < 16; t += 1) code.push(...constante(0), ...charger(W_ + 4 * t), ...ecrire(w(t)));
  const depart = [2, 3, 4, 5, 6, 7, 8, 9];
  depart.forEach((v, k) => code.push(...lire(entree), ...charger(4 * k), ...ecrire(v)));
  let [a, b, c, d, e, f, g, h] = depart;
  for (let t = 0; t < 64; t += 1) {
    if (t >= 16) {
      // W[t] = s1(W[t-2]) + W[t-7] + s0(W[t-15]) + W[t-16]
      code.push(...sigma(w(t - 2), 17, 19, 10, SHR_U), ...lire(w(t - 7)), ADD);
      code.push(...sigma(w(t - 15), 7, 18, 3, SHR_U), ADD, ...lire(w(t - 16)), ADD, ...ecrire(w(t)));
    }
    // t1 = h + S1(e) + ch(e, f, g) + K[t] + W[t], with ch = g ^ (e & (f ^ g))
    code.push(...lire(h), ...sigma(e, 6, 11, 25, ROTR), ADD);
    code.push(...lire(g), ...lire(e), ...lire(f), ...lire(g), XOR, AND, XOR, ADD);
    code.push(...constante(K[t]), ADD, ...lire(w(t)), ADD, ...ecrire(t1));
    // d += t1; h = t1 + S0(a) + maj(a, b, c), with maj = (a & b) | (c & (a | b))
    code.push(...lire(d), ...lire(t1), ADD, ...ecrire(d));
    code.push(...lire(t1), ...sigma(a, 2, 13, 22, ROTR), ADD);
    code.push(...lire(a), ...lire(b), AND, ...lire(c), ...lire(a), ...lire(b), OR, AND, OR, ADD, ...ecrire(h));
    [a, b, c, d, e, f, g, h] = [h, a, b, c, d, e, f, g];
  }
  [a, b, c, d, e, f, g, h].forEach((v, k) =>
    code.push(...lire(sortie), ...lire(entree), ...charger(4 * k), ...lire(v), ADD, ...ranger(4 * k)),
  );
  return { locaux: 25, code };
}

/**
 * iterer(n): n further iterations. U_j lives in W[0..7], where both compressions write their
 * digest: the inner digest is the outer message, the outer digest the next inner message.
 */
function corpsIterer(): { locaux: number; code: Code } {
  const n = 0;
  const code: Code = [];
  code.push(...BLOCK, ...LOOP);
  code.push(...lire(n), EQZ, ...brIf(1));
  code.push(...constante(INTERNE_), ...constante(W_), ...appeler(0));
  code.push(...constante(EXTERNE_), ...constante(W_), ...appeler(0));
  for (let k = 0; k < 8; k += 1) {
    code.push(...constante(0), ...constante(0), ...charger(T_ + 4 * k), ...constante(0), ...charger(W_ + 4 * k), XOR, ...ranger(T_ + 4 * k));
  }
  code.push(...lire(n), ...constante(1), SUB, ...ecrire(n), ...br(0), END, END);
  return { locaux: 0, code };
}

function section(id: number, contenu: Code): Code {
  return [id, ...uleb(contenu.length), ...contenu];
}

function nom(texte: string): Code {
  const octets = Array.from(new TextEncoder().encode(texte));
  return [...uleb(octets.length), ...octets];
}

function corps({ locaux, code }: { locaux: number; code: Code }): Code {
  const declarations = locaux > 0 ? [1, ...uleb(locaux), 0x7f] : [0];
  const contenu = [...declarations, ...code, END];
  return [...uleb(contenu.length), ...contenu];
}

/** The module's bytes: memory "memoire", functions "compresser" and "iterer". */
function octetsModule(): Uint8Array<ArrayBuffer> {
  const I32 = 0x7f;
  const types = [2, 0x60, 2, I32, I32, 0, 0x60, 1, I32, 0];
  const fonctions = [2, 0, 1];
  const memoire = [1, 0, 1];
  const exports = [3, ...nom("memoire"), 2, 0, ...nom("compresser"), 0, 0, ...nom("iterer"), 0, 1];
  const code = [2, ...corps(corpsCompresser()), ...corps(corpsIterer())];
  return new Uint8Array([
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,
    ...section(1, types),
    ...section(3, fonctions),
    ...section(5, memoire),
    ...section(7, exports),
    ...section(10, code),
  ]);
}

// ---------------------------------------------------------------------------------------------

interface Exports {
  memoire: WebAssembly.Memory;
  compresser(entree: number, sortie: number): void;
  iterer(n: number): void;
}

/** Iterations run between two yields to the event loop, so the page keeps painting. */
const TRANCHE = 20_000;

/** Yields through a message rather than a timer: nested timers are clamped to 4 ms each. */
function ceder(): Promise<void> {
  return new Promise((ok) => {
    const canal = new MessageChannel();
    canal.port1.onmessage = () => {
      canal.port1.close();
      ok();
    };
    canal.port2.postMessage(null);
  });
}

function ecrireMots(vue: DataView, decalage: number, mots: ArrayLike<number>) {
  for (let k = 0; k < mots.length; k += 1) vue.setInt32(decalage + 4 * k, mots[k] | 0, true);
}

function motsGrandBoutiste(octets: Uint8Array): number[] {
  const mots: number[] = [];
  for (let k = 0; k < octets.length; k += 4) {
    mots.push((octets[k] << 24) | (octets[k + 1] << 16) | (octets[k + 2] << 8) | octets[k + 3]);
  }
  return mots;
}

export type Pbkdf2Sha256 = (secret: Uint8Array, sel: Uint8Array, iterations: number) => Promise<Uint8Array>;

const modules = new WeakMap<SourceWebAssembly, Promise<WebAssembly.Module>>();

/**
 * PBKDF2-HMAC-SHA-256 (32 bytes) through WebAssembly, or a rejection when this page cannot
 * compile WebAssembly (no engine, or refused by the page's policy).
 */
export async function pbkdf2WebAssembly(source: SourceWebAssembly): Promise<Pbkdf2Sha256> {
  let module = modules.get(source);
  if (!module) {
    module = source.compile(octetsModule());
    modules.set(source, module);
    module.catch(() => modules.delete(source));
  }
  const compile = await module;
  return async (secret, sel, iterations) => {
    // One instance per derivation: two derivations at once never share a memory.
    const { memoire, compresser, iterer } = (await source.instantiate(compile)).exports as unknown as Exports;
    const vue = new DataView(memoire.buffer);
    ecrireMots(vue, IV_, IV);
    const cle = new Uint8Array(64);
    cle.set(secret.length > 64 ? sha256(secret) : secret);
    ecrireMots(vue, W_, motsGrandBoutiste(cle.map((o) => o ^ 0x36)));
    compresser(IV_, INTERNE_);
    ecrireMots(vue, W_, motsGrandBoutiste(cle.map((o) => o ^ 0x5c)));
    compresser(IV_, EXTERNE_);
    // Padding of a 32-byte message after a 64-byte block: 0x80, zeros, length 768 bits.
    ecrireMots(vue, W_ + 32, [0x80000000, 0, 0, 0, 0, 0, 0, 768]);

    const premierBloc = new Uint8Array(sel.length + 4);
    premierBloc.set(sel);
    premierBloc[sel.length + 3] = 1;
    const u1 = motsGrandBoutiste(hmac(sha256, secret, premierBloc));
    ecrireMots(vue, W_, u1);
    ecrireMots(vue, T_, u1);
    for (let reste = iterations - 1; reste > 0; reste -= TRANCHE) {
      iterer(Math.min(reste, TRANCHE));
      if (reste > TRANCHE) await ceder();
    }
    const resultat = new Uint8Array(32);
    for (let k = 0; k < 8; k += 1) {
      const mot = vue.getInt32(T_ + 4 * k, true);
      resultat.set([mot >>> 24, (mot >>> 16) & 0xff, (mot >>> 8) & 0xff, mot & 0xff], 4 * k);
    }
    return resultat;
  };
}
