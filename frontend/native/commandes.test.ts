// @vitest-environment node
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it, vi } from "vitest";
import { appelHote, COMMANDES_HOTE, type TypeArgument } from "./commandes.ts";

const OKAVIX_CMD = join(import.meta.dirname, "..", "..", "build", "okavix-cmd");

interface CommandeTable {
  nom: string;
  arguments: Array<{ nom: string; type: string }>;
}

/** Every difference between the front end's map and the host's table, both ways. */
function ecarts(carte: Readonly<Record<string, { arguments: Readonly<Record<string, TypeArgument>> }>>, table: readonly CommandeTable[]): string[] {
  const resultat: string[] = [];
  const hote = new Map(table.map((c) => [c.nom, new Map(c.arguments.map((a) => [a.nom, a.type]))]));
  for (const [nom, { arguments: args }] of Object.entries(carte)) {
    const argumentsHote = hote.get(nom);
    if (!argumentsHote) {
      resultat.push(`${nom}: called by the front end, absent from the host's table`);
      continue;
    }
    for (const [argument, type] of Object.entries(args)) {
      const typeHote = argumentsHote.get(argument);
      if (typeHote === undefined) resultat.push(`${nom}.${argument}: sent by the front end, unknown to the host`);
      else if (typeHote !== type) resultat.push(`${nom}.${argument}: ${type} in the front end, ${typeHote} in the host`);
    }
    for (const argument of argumentsHote.keys()) {
      if (!(argument in args)) resultat.push(`${nom}.${argument}: required by the host, never sent by the front end`);
    }
  }
  for (const nom of hote.keys()) {
    if (!(nom in carte)) resultat.push(`${nom}: in the host's table, missing from the front end's map`);
  }
  return resultat;
}

function tableDuProgramme(): CommandeTable[] {
  if (!existsSync(OKAVIX_CMD)) throw new Error(`${OKAVIX_CMD} is missing: run "make build" before the front-end tests`);
  const sortie = execFileSync(OKAVIX_CMD, ["--table"], { input: "", timeout: 10_000, encoding: "utf8" });
  try {
    return JSON.parse(sortie) as CommandeTable[];
  } catch {
    throw new Error(`"okavix-cmd --table" did not print the command table as JSON; it printed: ${JSON.stringify(sortie.slice(0, 200))}`);
  }
}

describe("host commands", () => {
  it("are called with the names, argument names and types of the host's own table", () => {
    expect(ecarts(COMMANDES_HOTE, tableDuProgramme())).toEqual([]);
  });

  const texte = (nom: string) => ({ nom, type: "texte" });
  const carte = { envoyer: { arguments: { url: "texte", ouvrir: "booleen" } }, arreter: { arguments: {} } } as const;
  it.each([
    ["the same table", [{ nom: "envoyer", arguments: [texte("url"), { nom: "ouvrir", type: "booleen" }] }, { nom: "arreter", arguments: [] }], []],
    [
      "a renamed argument",
      [{ nom: "envoyer", arguments: [texte("lien"), { nom: "ouvrir", type: "booleen" }] }, { nom: "arreter", arguments: [] }],
      ["envoyer.url: sent by the front end, unknown to the host", "envoyer.lien: required by the host, never sent by the front end"],
    ],
    [
      "a changed type",
      [{ nom: "envoyer", arguments: [texte("url"), texte("ouvrir")] }, { nom: "arreter", arguments: [] }],
      ["envoyer.ouvrir: booleen in the front end, texte in the host"],
    ],
    [
      "a renamed command",
      [{ nom: "envoyer", arguments: [texte("url"), { nom: "ouvrir", type: "booleen" }] }, { nom: "stopper", arguments: [] }],
      ["arreter: called by the front end, absent from the host's table", "stopper: in the host's table, missing from the front end's map"],
    ],
  ] as const)("compares both ways: %s", (_cas, table, attendu) => {
    expect(ecarts(carte, table as unknown as CommandeTable[])).toEqual(attendu);
  });

  it("reads each answer as the map says: text, JSON or nothing", async () => {
    const reponses: Record<string, unknown> = {
      enregistrer_fichier_local: "/home/a/Documents/OKAVIX/a.pdf",
      etat_serveur_wifi: '{"actif":true,"revision":2}',
      ouvrir_url_externe: null,
      plateforme_hote: "linux",
      verifier_manifeste_maj_http: '{"status":200,"body":"{\\"ok\\":true}","error":""}',
    };
    const invoke = vi.fn(async (nom: string) => reponses[nom]);
    const hote = appelHote(invoke);
    expect(await hote("enregistrer_fichier_local", { dossierApp: "OKAVIX", nomFichier: "a.pdf", contenuBase64: "", ouvrirApres: false })).toBe(
      "/home/a/Documents/OKAVIX/a.pdf",
    );
    expect(await hote("etat_serveur_wifi", {})).toEqual({ actif: true, revision: 2 });
    expect(await hote("ouvrir_url_externe", { url: "https://wa.me/1" })).toBeUndefined();
    expect(await hote("plateforme_hote", {})).toBe("linux");
    expect(await hote("verifier_manifeste_maj_http", { url: "https://www.okavix.app/x" })).toEqual({ status: 200, body: '{"ok":true}', error: "" });
    expect(invoke.mock.calls.map(([nom]) => nom)).toEqual([
      "enregistrer_fichier_local",
      "etat_serveur_wifi",
      "ouvrir_url_externe",
      "plateforme_hote",
      "verifier_manifeste_maj_http",
    ]);
  });
});
