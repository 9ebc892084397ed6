import { afterEach, describe, expect, it, vi } from "vitest";
import { APPLICATION } from "../../config/index.ts";
import { detecterModeCollaborateur, indicesCollaborateur } from "./detection.ts";

function page(chemin: string, recherche: string, marqueur: boolean) {
  const doc = document.implementation.createHTMLDocument("x");
  if (marqueur) {
    const meta = doc.createElement("meta");
    meta.name = "okavix-wifi-host";
    doc.head.append(meta);
  }
  return { adresse: { pathname: chemin, search: recherche }, document: doc };
}

const json = (corps: unknown, statut = 200, type = "application/json; charset=utf-8") =>
  new Response(JSON.stringify(corps), { status: statut, headers: { "Content-Type": type } });

const INFO = { mode_principal: true, app_nom: "Registre", app_version: "2.1.0", structure_nom: "Clinique juridique", revision: 7 };
const { mode_principal: _drapeau, ...INFO_GARDEE } = INFO;
const PAR_DEFAUT = { app_nom: APPLICATION.nom, app_version: APPLICATION.version, structure_nom: "", revision: 0 };

describe("hints read from the address and the page", () => {
  it.each([
    ["/", "", false, { code: "", cheminRejoindre: false, marqueur: false }],
    ["/rejoindre-equipe", "?invite=%20123456%20", false, { code: "123456", cheminRejoindre: true, marqueur: false }],
    ["/index.html", "?x=1&invite=12345678", true, { code: "12345678", cheminRejoindre: false, marqueur: true }],
    ["/app/rejoindre-equipe/", "", true, { code: "", cheminRejoindre: true, marqueur: true }],
  ])("%s%s (marker %s)", (chemin, recherche, marqueur, attendu) => {
    expect(indicesCollaborateur(page(chemin, recherche, marqueur))).toEqual(attendu);
  });
});

describe("owner or collaborator mode", () => {
  afterEach(() => {
    delete (globalThis as { __OKAVIX__?: unknown }).__OKAVIX__;
  });

  type Reponse = Response | "panne" | "muet";
  it.each<[string, string, string, boolean, boolean, Reponse | null, Record<string, unknown> | null]>([
    ["plain page, no hint: owner, nothing asked", "/", "", false, false, null, null],
    ["desktop window with the marker only: owner, nothing asked", "/", "", true, true, null, null],
    ["desktop window opened on a join link: asks", "/rejoindre-equipe", "?invite=123456", false, true, json(INFO), { ...INFO_GARDEE, code_invitation: "123456" }],
    ["marker and the owner's answer", "/", "", true, false, json(INFO), { ...INFO_GARDEE, code_invitation: "" }],
    ["marker, answer that is not JSON: owner", "/", "", true, false, new Response("<html>", { status: 200, headers: { "Content-Type": "text/html" } }), null],
    ["join path, answer that is not JSON: owner", "/rejoindre-equipe", "", false, false, new Response("<html>", { status: 200, headers: { "Content-Type": "text/html" } }), null],
    ["marker, JSON without the owner flag: owner", "/", "", true, false, json({ ok: true }), null],
    ["code, JSON without the owner flag: collaborator", "/", "?invite=654321", false, false, json({ ok: true }), { ...PAR_DEFAUT, code_invitation: "654321" }],
    ["marker, error status: owner", "/", "", true, false, json({}, 500), null],
    ["join path, error status: collaborator", "/rejoindre-equipe", "", false, false, json({}, 503), { ...PAR_DEFAUT, code_invitation: "" }],
    ["marker, network failure: owner", "/", "", true, false, "panne", null],
    ["code, network failure: collaborator", "/", "?invite=111111", false, false, "panne", { ...PAR_DEFAUT, code_invitation: "111111" }],
    ["code, no answer in time: collaborator", "/", "?invite=333333", false, false, "muet", { ...PAR_DEFAUT, code_invitation: "333333" }],
    ["code, unreadable JSON: collaborator", "/", "?invite=222222", false, false, new Response("{", { headers: { "Content-Type": "application/json" } }), { ...PAR_DEFAUT, code_invitation: "222222" }],
  ])("%s", async (_cas, chemin, recherche, marqueur, natif, reponse, attendu) => {
    if (natif) (globalThis as { __OKAVIX__?: unknown }).__OKAVIX__ = { core: { invoke: async () => null } };
    const requete = vi.fn(async (_adresse: string, init: RequestInit) => {
      if (reponse === "panne") throw new TypeError("fetch failed");
      if (reponse === "muet") {
        return new Promise<Response>((_r, rejeter) => init.signal?.addEventListener("abort", () => rejeter(new DOMException("délai", "TimeoutError"))));
      }
      return reponse ?? json(INFO);
    });
    const info = await detecterModeCollaborateur({ ...page(chemin, recherche, marqueur), fetch: requete as unknown as typeof fetch, delaiMs: 30 });
    expect(info).toEqual(attendu);
    if (reponse === null) expect(requete).not.toHaveBeenCalled();
    else expect(requete).toHaveBeenCalledWith("/api/wifi/info", expect.objectContaining({ headers: { Accept: "application/json" }, cache: "no-store" }));
  });
});
