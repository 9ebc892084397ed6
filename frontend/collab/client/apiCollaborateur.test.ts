import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import { enregistrerFiche } from "../../data/index.ts";
import { viderBase } from "../../data/test-utils.ts";
import { creerApiCollaborateur } from "./apiCollaborateur.ts";
import type { MutationEnAttente } from "./contrat.ts";
import { deriverRapide, ouvrirBureau, type Bureau, type Collegue } from "./test-utils.ts";

const TABLE = "permanences_ecoute_juridique";

function mutation(partielle: Partial<MutationEnAttente>): MutationEnAttente {
  return { op_uuid: crypto.randomUUID(), type: "upsert", table: TABLE, cree_le: new Date().toISOString(), ...partielle };
}

describe("requests to the real collaboration server", () => {
  let bureau: Bureau;
  let collegue: Collegue;
  let lecteur: Collegue;
  const appels: [string, RequestInit][] = [];
  const espion = (async (adresse: string, init: RequestInit) => {
    appels.push([adresse, init]);
    return fetch(adresse, init);
  }) as typeof fetch;

  beforeAll(async () => {
    await viderBase();
    bureau = await ouvrirBureau(deriverRapide);
    collegue = await bureau.ajouterCollegue("Juriste1");
    lecteur = await bureau.ajouterCollegue("lecteur1", "lecteur");
    await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "Mme A" }, "chef");
    await bureau.publier();
  });
  afterAll(() => bureau.fermer());

  async function seConnecter(api: ReturnType<typeof creerApiCollaborateur>, qui: Collegue) {
    const sel = String(qui.compte.sel_hex);
    const nouveauSel = "00112233445566778899aabbccddeeff";
    return api.connexion({
      identifiant: qui.compte.identifiant,
      pin_hash_hex: await deriverRapide(qui.pin, sel),
      mot_de_passe_hash_hex: await deriverRapide(qui.motDePasse, sel),
      code_invite: qui.invitation.code,
      nouveau_sel_hex: nouveauSel,
      nouveau_pin_hash_hex: await deriverRapide("246802", nouveauSel),
      nouveau_mdp_hash_hex: await deriverRapide("personnel-9", nouveauSel),
      device_label: "Ordinateur Windows",
    });
  }

  it("joins, asks the salt, signs in, reads the snapshot, sends changes and signs out, each answer mapped", async () => {
    const api = creerApiCollaborateur({ base: bureau.base, fetch: espion });
    expect(await api.rejoindre("000000", "Ordinateur Mac")).toEqual({ ok: false, erreur: "Code d'invitation introuvable sur l'appareil maître." });
    expect(await api.rejoindre(` ${collegue.invitation.code} `, "Ordinateur Mac")).toMatchObject({
      ok: true,
      identifiant: "juriste1",
      sel_hex: collegue.compte.sel_hex,
      premier_acces: true,
      a_mot_de_passe: true,
    });
    expect(JSON.parse(String(appels.at(-1)?.[1].body))).toEqual({ code: collegue.invitation.code, device_label: "Ordinateur Mac" });

    expect(await api.sel("  JURISTE1 ")).toMatchObject({ ok: true, sel_hex: collegue.compte.sel_hex, premier_acces: true });
    expect(appels.at(-1)?.[0]).toBe(`${bureau.base}/api/wifi/salt?identifiant=juriste1`);
    expect(await api.sel("inconnu é&x")).toEqual({ ok: false, erreur: "Identifiant collaborateur introuvable sur l'appareil maître." });
    expect(appels.at(-1)?.[0]).toBe(`${bureau.base}/api/wifi/salt?identifiant=inconnu%20%C3%A9%26x`);

    const session = await seConnecter(api, collegue);
    expect(session).toMatchObject({ ok: true, compte: { identifiant: "juriste1", premier_acces: false } });
    const token = String(session.token);

    const lu = await api.snapshot(token);
    expect(lu).toMatchObject({ ok: true, compte: { identifiant: "juriste1" }, tables: { [TABLE]: [expect.objectContaining({ id: "f1", beneficiaire_nom: "Mme A" })] } });
    const [adresse, init] = appels.at(-1)!;
    expect(adresse).toBe(`${bureau.base}/api/wifi/snapshot`);
    expect(init).toMatchObject({ method: "GET", cache: "no-store", headers: { Authorization: `Bearer ${token}`, Accept: "application/json" } });

    const fiche = (lu.tables as Record<string, Record<string, unknown>[]>)[TABLE][0];
    const acceptee = await api.mutation(token, mutation({ record: { ...fiche, beneficiaire_nom: "Mme A. Diallo" }, base_version: 1, compte_id: "c", en_conflit: true }), false);
    expect(acceptee).toMatchObject({ ok: true, record: { id: "f1", version_enregistrement: 2 } });
    const envoye = JSON.parse(String(appels.at(-1)?.[1].body)) as Record<string, unknown>;
    expect(envoye).toMatchObject({ type: "upsert", table: TABLE, base_version: 1, force: false });
    expect(envoye).not.toHaveProperty("compte_id");
    expect(envoye).not.toHaveProperty("en_conflit");
    expect(appels.at(-1)?.[1].headers).toEqual({ "Content-Type": "application/json", Accept: "application/json", Authorization: `Bearer ${token}` });

    const perimee = mutation({ record: { ...fiche, beneficiaire_nom: "Autre" }, base_version: 1 });
    expect(await api.mutation(token, perimee, false)).toEqual({
      ok: false,
      conflit: true,
      current: expect.objectContaining({ id: "f1", version_enregistrement: 2, beneficiaire_nom: "Mme A. Diallo" }),
      revision: expect.any(Number),
      erreur: "Conflit de version : cette fiche a été modifiée ailleurs.",
    });
    expect(await api.mutation(token, perimee, true)).toMatchObject({ ok: true, record: { version_enregistrement: 3, beneficiaire_nom: "Autre" } });
    expect(await api.mutation(token, perimee, true)).toMatchObject({ ok: true, idempotent: true });
    expect(await api.mutation(token, mutation({ record: { nom: "sans id" } }), false)).toEqual({ ok: false, erreur: "Identifiant d'enregistrement manquant." });

    await api.deconnexion(token);
    expect(await api.snapshot(token)).toEqual({ ok: false, revoque: true, erreur: "Session révoquée par le Propriétaire." });
    expect(await api.mutation(token, mutation({ record: { id: "f9" } }), false)).toEqual({ ok: false, revoque: true, erreur: "Session révoquée par le Propriétaire." });
    expect(await api.snapshot("")).toMatchObject({ ok: false, revoque: true, erreur: "Jeton de session manquant." });
  });

  it("a reader's change is refused with the owner device's reason", async () => {
    const api = creerApiCollaborateur({ base: bureau.base });
    const session = await seConnecter(api, lecteur);
    expect(await api.mutation(String(session.token), mutation({ record: { id: "f5" } }), false)).toEqual({
      ok: false,
      erreur: "Rôle Lecteur : accès strictement en lecture seule.",
    });
  });

  it("a stopped server is a network failure, never a refusal", async () => {
    const api = creerApiCollaborateur({ base: bureau.base });
    const token = String((await seConnecter(api, await bureau.ajouterCollegue("juriste3"))).token ?? "");
    await bureau.arreter();
    try {
      expect(await api.mutation(token, mutation({ record: { id: "f6" } }), false)).toEqual({
        ok: false,
        horsLigne: true,
        erreur: "Hors ligne : opération mise en attente de synchronisation.",
      });
      expect(await api.snapshot(token)).toEqual({ ok: false, erreur: "Réseau Wi-Fi temporairement inaccessible." });
      expect(await api.rejoindre("123456", "x")).toEqual({ ok: false, horsLigne: true });
      await expect(api.deconnexion(token)).resolves.toBeUndefined();
    } finally {
      await bureau.demarrer();
    }
  });
});

describe("answers that do not come from the owner's API, and the snapshot validators", () => {
  const reponse = (corps: string, statut: number, type: string, entetes: Record<string, string> = {}) =>
    new Response(statut === 304 ? null : corps, { status: statut, headers: { "Content-Type": type, ...entetes } });

  it.each([
    ["a portal's page", reponse("<html>Connexion</html>", 200, "text/html")],
    ["a proxy's error page", reponse("<h1>502</h1>", 502, "text/html")],
    ["a 401 page that is not JSON", reponse("Unauthorized", 401, "text/plain")],
    ["a server failure, even in JSON", reponse("{\"ok\":false,\"erreur\":\"panne\"}", 503, "application/json")],
    ["broken JSON", reponse("{\"ok\":tr", 200, "application/json")],
    ["a JSON list", reponse("[]", 200, "application/json")],
  ])("%s counts as offline for a change and for the snapshot", async (_cas, brute) => {
    const api = creerApiCollaborateur({ fetch: (async () => brute.clone()) as unknown as typeof fetch });
    expect(await api.mutation("t", mutation({ record: { id: "x" } }), false)).toMatchObject({ ok: false, horsLigne: true });
    expect(await api.snapshot("t")).toEqual({ ok: false, erreur: "Réseau Wi-Fi temporairement inaccessible." });
  });

  it("sends the last validator and reads 304 as unchanged; keeps the new one; 401/403/409 without a message get the defaults", async () => {
    const requete = vi.fn(async (_a: string, init: RequestInit) => {
      const attendu = (init.headers as Record<string, string>)["If-None-Match"];
      if (attendu === '"42"') return reponse("", 304, "application/json");
      return reponse(JSON.stringify({ ok: true, revision: 42, tables: {} }), 200, "application/json", { ETag: '"42"' });
    });
    const api = creerApiCollaborateur({ fetch: requete as unknown as typeof fetch });
    const premier = await api.snapshot("t");
    expect(premier).toMatchObject({ ok: true, revision: 42, etag: '"42"' });
    expect((requete.mock.calls[0][1].headers as Record<string, string>)["If-None-Match"]).toBeUndefined();
    expect(requete.mock.calls[0][0]).toBe("/api/wifi/snapshot");
    expect(await api.snapshot("t", premier.etag)).toEqual({ ok: true, inchange: true, etag: '"42"' });

    for (const [statut, attendu] of [
      [401, { ok: false, revoque: true, erreur: "Session révoquée ou expirée." }],
      [403, { ok: false, erreur: "Action refusée pour votre rôle." }],
      [409, { ok: false, conflit: true, current: undefined, revision: undefined, erreur: "Conflit de version." }],
    ] as const) {
      const muette = creerApiCollaborateur({ fetch: (async () => reponse("{}", statut, "application/json")) as unknown as typeof fetch });
      expect(await muette.mutation("t", mutation({ record: { id: "x" } }), false)).toEqual(attendu);
    }
    const refusee = creerApiCollaborateur({ fetch: (async () => reponse("{}", 403, "application/json")) as unknown as typeof fetch });
    expect(await refusee.snapshot("t")).toEqual({ ok: false, revoque: true, erreur: "Session expirée ou révoquée par le Propriétaire." });
  });
});

describe("a request left without an answer", () => {
  it.each([
    ["AbortSignal.timeout", true],
    ["an older browser's timer", false],
  ])("counts as offline once the delay has passed (%s)", async (_cas, avecTimeout) => {
    const original = AbortSignal.timeout;
    if (!avecTimeout) (AbortSignal as { timeout?: unknown }).timeout = undefined;
    try {
      const sansReponse = ((_adresse: string, init: RequestInit) =>
        new Promise((_resoudre, rejeter) => init.signal?.addEventListener("abort", () => rejeter(new DOMException("délai", "TimeoutError"))))) as unknown as typeof fetch;
      const api = creerApiCollaborateur({ fetch: sansReponse, delaiMs: 30 });
      expect(await api.mutation("t", mutation({ record: { id: "x" } }), false)).toMatchObject({ ok: false, horsLigne: true });
    } finally {
      AbortSignal.timeout = original;
    }
  });
});
