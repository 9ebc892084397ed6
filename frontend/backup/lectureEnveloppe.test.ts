import { describe, expect, it } from "vitest";
import { chiffrerSauvegarde, dechiffrerSauvegarde } from "./chiffrement.ts";
import { lireFichierSauvegarde, octetsFichierSauvegarde, texteEnveloppe } from "./fichier.ts";
import { analyserEnveloppe } from "./lectureEnveloppe.ts";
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
