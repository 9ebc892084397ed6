import { describe, expect, it } from "vitest";
import { lireDonneesSauvegarde, MembreDiffere, valeurMembre } from "./lectureDonnees.ts";
import { ErreurSauvegardeInvalide } from "./messages.ts";

const octets = (texte: string) => new TextEncoder().encode(texte);

/** Every member read, deferred ones parsed: what JSON.parse of the whole text gives. */
function lu(texte: string, differes: string[]): Record<string, unknown> {
  const donnees = lireDonneesSauvegarde(octets(texte), new Set(differes));
  return Object.fromEntries(Object.entries(donnees).map(([cle, v]) => [cle, valeurMembre(v)]));
}

describe("reading the decrypted data member by member", () => {
  it.each([
    ["an export's data", '{"application":"com.okavix.jurivex","structure":{"nom":"Mfoa, « Est »"},"t1":[{"id":"a","n":"}],{"},{"id":"b"}],"t2":[]}'],
    ["spaces everywhere", ' \n{ "t1" :\t[ { "id" : "a" } ] , "x" : null }\r\n'],
    ["escapes in names and texts", '{"t\\u0031":["\\"}]",1],"k\\"":"v\\\\"}'],
    ["non-ASCII texts", '{"t1":[{"id":"é🔐—"}],"n":"accentué"}'],
    ["a byte order mark", "\ufeff" + '{"t1":[1]}'],
    ["an empty object", "{}"],
    ["a repeated member (the last one counts)", '{"t1":[1],"t1":[2,3]}'],
  ])("gives what JSON.parse gives: %s", (_cas, texte) => {
    const attendu = JSON.parse(texte.replace(/^\ufeff/, ""));
    expect(lu(texte, [])).toEqual(attendu);
    expect(lu(texte, ["t1", "t2"])).toEqual(attendu);
  });

  it("keeps the deferred members as their bytes until read", () => {
    const donnees = lireDonneesSauvegarde(octets('{"a":1,"t1":[{"id":"x"}],"t2":{"b":2}}'), new Set(["t1"]));
    expect(donnees.a).toBe(1);
    expect(donnees.t2).toEqual({ b: 2 });
    expect(donnees.t1).toBeInstanceOf(MembreDiffere);
    expect((donnees.t1 as MembreDiffere).lire()).toEqual([{ id: "x" }]);
  });

  it("keeps a member named __proto__ as an own member, as JSON.parse does", () => {
    const donnees = lireDonneesSauvegarde(octets('{"__proto__":{"x":1},"y":2}'));
    expect(Object.getPrototypeOf(donnees)).toBe(Object.prototype);
    expect(Object.keys(donnees)).toEqual(["__proto__", "y"]);
  });

  it.each([
    ["no text", ""],
    ["a list", "[1,2]"],
    ["a text", '"x"'],
    ["an unfinished object", '{"a":1'],
    ["an unfinished name", '{"a'],
    ["a missing colon", '{"a" 1}'],
    ["a missing value", '{"a":}'],
    ["a trailing comma", '{"a":1,}'],
    ["text after the object", '{"a":1} x'],
    ["a closing bracket for a brace", '{"a":1]'],
    ["a bad value", '{"a":tru}'],
  ])("refuses %s, deferred or not", (_cas, texte) => {
    expect(() => lu(texte, [])).toThrow(ErreurSauvegardeInvalide);
    expect(() => lu(texte, ["a"])).toThrow(ErreurSauvegardeInvalide);
  });

  it("refuses bytes that are not UTF-8, in a name, a value or a deferred member once read", () => {
    const avec = (prefixe: string, suffixe: string) => Uint8Array.from([...octets(prefixe), 0xff, ...octets(suffixe)]);
    expect(() => lireDonneesSauvegarde(avec('{"', 'a":1}'))).toThrow(ErreurSauvegardeInvalide);
    expect(() => lireDonneesSauvegarde(avec('{"a":"', '"}'))).toThrow(ErreurSauvegardeInvalide);
    const differe = lireDonneesSauvegarde(avec('{"t1":["', '"]}'), new Set(["t1"]));
    expect(() => valeurMembre(differe.t1)).toThrow(ErreurSauvegardeInvalide);
  });
});
