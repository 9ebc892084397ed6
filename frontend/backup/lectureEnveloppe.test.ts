import { describe, expect, it } from "vitest";
import { chiffrerSauvegarde, dechiffrerSauvegarde } from "./chiffrement.ts";
import { lireFichierSauvegarde, octetsFichierSauvegarde, texteEnveloppe } from "./fichier.ts";
import { analyserEnveloppe, LecteurEnveloppe, lireEnveloppeParTranches } from "./lectureEnveloppe.ts";
import { ErreurSauvegardeInvalide } from "./messages.ts";

const octets = (texte: string) => new TextEncoder().encode(texte);

/** What JSON.parse gives, with each list of byte values as bytes (how the reader gives them). */
function attendu(texte: string): unknown {
  const lu = JSON.parse(texte) as Record<string, unknown>;
  return Object.fromEntries(
    Object.entries(lu).map(([cle, v]) => [cle, Array.isArray(v) && v.every((n) => Number.isInteger(n) && n >= 0 && n <= 255) ? Uint8Array.from(v as number[]) : v]),
  );
}

describe("reading an envelope from the file's bytes", () => {
  it.each([
    ["the file's own layout", texteEnveloppe({ version: 1, algorithme: "AES-256-GCM", kdf: "PBKDF2-SHA-256", iterations: 600000, sel: [0, 255], iv: [10, 9], donnees: [1, 2, 3] })],
    ["compact JSON", '{"version":1,"sel":[0,1,255],"iv":[],"donnees":[7]}'],
    ["spaces, tabs and returns everywhere", ' \r\n{ "sel" :\t[ 1 ,2\r\n, 3 ] , "x" : { "a" : [1, "b"] } }\n'],
    ["escapes in names and texts", '{"k\\u00e9\\"y":"v\\\\a\\"l}, ]","n":null,"t":true,"f":false,"nb":-1.5e3}'],
    ["a byte order mark", "\ufeff" + '{"sel":[1]}'],
    ["an empty object", "{}"],
    ["a repeated member (the last one counts)", '{"a":[1],"a":[2,3]}'],
  ])("gives what JSON.parse gives: %s", (_cas, texte) => {
    const lu = analyserEnveloppe(octets(texte));
    expect(lu).toEqual(attendu(texte.replace(/^\ufeff/, "")));
  });

  it("keeps a member named __proto__ as an own member, as JSON.parse does", () => {
    const lu = analyserEnveloppe(octets('{"__proto__":[1],"x":1}'))!;
    expect(Object.getPrototypeOf(lu)).toBe(Object.prototype);
    expect(Object.keys(lu)).toEqual(["__proto__", "x"]);
  });

  it.each([
    ["a number above 255", '{"d":[1,256]}'],
    ["a leading zero", '{"d":[01]}'],
    ["a fraction", '{"d":[1.0]}'],
    ["a negative number", '{"d":[-1]}'],
    ["a text in a list", '{"d":[1,"2"]}'],
    ["a trailing comma", '{"d":[1,]}'],
    ["a missing comma", '{"d":[1 2]}'],
    ["a trailing member comma", '{"d":[1],}'],
    ["text after the object", '{"d":[1]} x'],
    ["an unfinished list", '{"d":[1,2'],
    ["an unfinished string", '{"d'],
    ["a list at the top", "[1,2]"],
    ["no text", ""],
    ["a bad value", '{"a":tru}'],
  ])("leaves %s to the whole-text reader", (_cas, texte) => {
    expect(analyserEnveloppe(octets(texte))).toBeUndefined();
  });

  it("reads a real backup file's bytes and decrypts it; a damaged file stays invalid", async () => {
    const donnees = { application: "x", notes: "accentué — 🔐" };
    const fichier = octetsFichierSauvegarde(await chiffrerSauvegarde(donnees, "phrase secrète", 2));
    expect(await dechiffrerSauvegarde(lireFichierSauvegarde(fichier), "phrase secrète")).toEqual(donnees);
    expect(() => lireFichierSauvegarde(fichier.subarray(0, fichier.length - 3))).toThrow(ErreurSauvegardeInvalide);
    // A list that is not bytes is read by the whole-text reader, and refused when decrypting.
    const autre = octets('{"sel":[1.5],"iv":[1],"donnees":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]}');
    await expect(dechiffrerSauvegarde(lireFichierSauvegarde(autre), "phrase secrète")).rejects.toThrow(ErreurSauvegardeInvalide);
  });
});

/** The reader fed `octets` in slices of `taille` bytes. */
function parTranches(octets: Uint8Array, taille: number): Record<string, unknown> | undefined {
  const lecteur = new LecteurEnveloppe();
  for (let i = 0; i < octets.length; i += taille) lecteur.ajouter(octets.subarray(i, i + taille));
  return lecteur.terminer();
}

describe("reading an envelope a slice at a time", () => {
  const textes = [
    texteEnveloppe({ version: 1, algorithme: "AES-256-GCM", kdf: "PBKDF2-SHA-256", iterations: 600000, sel: [0, 255, 10], iv: [100, 9], donnees: [1, 22, 233] }),
    ' \r\n{ "sel" :\t[ 1 ,2\r\n, 3 ] , "x" : { "a" : [1, "b"] } }\n',
    '{"k\\u00e9\\"y":"v\\\\a\\"l}, ]","n":null,"nb":-1.5e3,"vide":[]}',
    "\ufeff" + '{"sel":[1]}',
    '{"d":[1,256]}',
    '{"d":[01]}',
    '{"d":[1,]}',
    '{"d":[1],}',
    '{"d":[1]} x',
    '{"d":[1,2',
    '{"a":tru}',
  ];

  // Every cut of every text: a slice boundary anywhere (inside a number, a name, an escape, the
  // byte order mark) reads as the whole does.
  it.each(textes)("reads %j the same whatever the slices", (texte) => {
    const tout = octets(texte);
    const entier = analyserEnveloppe(tout);
    for (const taille of [1, 2, 3, 5, 8]) expect(parTranches(tout, taille), `slices of ${taille}`).toEqual(entier);
    for (let coupe = 0; coupe <= tout.length; coupe++) {
      const lecteur = new LecteurEnveloppe();
      lecteur.ajouter(tout.subarray(0, coupe));
      lecteur.ajouter(tout.subarray(coupe));
      expect(lecteur.terminer(), `cut at ${coupe}`).toEqual(entier);
    }
  });

  it("says at the first byte that cannot be an envelope's, and stays refused", () => {
    const lecteur = new LecteurEnveloppe();
    expect(lecteur.ajouter(octets('{"d":[1,'))).toBe(true);
    expect(lecteur.ajouter(octets('2.5],"e":[1]}'))).toBe(false);
    expect(lecteur.ajouter(octets("  "))).toBe(false);
    expect(lecteur.terminer()).toBeUndefined();
  });

  it("reads a picked file through Blob slices, never as a whole", async () => {
    const donnees = { application: "x", notes: "accentué — 🔐" };
    const fichier = octetsFichierSauvegarde(await chiffrerSauvegarde(donnees, "phrase secrète", 2));
    const blob = new Blob([fichier as Uint8Array<ArrayBuffer>]);
    const tranches: number[] = [];
    const slice = blob.slice.bind(blob);
    blob.slice = (debut?: number, fin?: number) => {
      tranches.push((fin ?? blob.size) - (debut ?? 0));
      return slice(debut, fin);
    };
    blob.arrayBuffer = () => Promise.reject(new Error("the whole file read at once"));
    const enveloppe = await lireEnveloppeParTranches(blob, 97);
    expect(tranches.length).toBe(Math.ceil(fichier.length / 97));
    expect(Math.max(...tranches)).toBe(97);
    expect(tranches.reduce((a, b) => a + b, 0)).toBe(fichier.length);
    expect(await dechiffrerSauvegarde(enveloppe, "phrase secrète")).toEqual(donnees);
  });

  it.each([
    ["an envelope", '{"sel":[1,2],"v":1}', { sel: Uint8Array.from([1, 2]), v: 1 }],
    ["not an envelope", '{"sel":[1.5]}', undefined],
    ["an empty file", "", undefined],
  ])("answers for %s what the whole-bytes reader answers", async (_cas, texte, attenduLu) => {
    expect(await lireEnveloppeParTranches(new Blob([texte]), 4)).toEqual(attenduLu);
    expect(analyserEnveloppe(octets(texte))).toEqual(attenduLu);
  });
});
