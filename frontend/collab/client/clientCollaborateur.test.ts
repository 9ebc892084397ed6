import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ApiCollaborateur, ReponseApi, ReponseSnapshot } from "./apiCollaborateur.ts";
import { CLE_JETON, corpsConnexion, creerClientCollaborateur } from "./clientCollaborateur.ts";
import type { DemandeConnexion, InfoProprietaire, MutationEnAttente } from "./contrat.ts";
import { lireFile } from "./fileHorsLigne.ts";

const T = "permanences_ecoute_juridique";
const INFO: InfoProprietaire = { app_nom: "Registre", app_version: "2.1.0", structure_nom: "Clinique", revision: 1, code_invitation: "" };
const COMPTE = { id: "c1", identifiant: "juriste1", role: "operateur", nom_complet: "A. Juriste" };
const DEMANDE: DemandeConnexion = { identifiant: "juriste1", sel_hex: "aa", pin: "135790", mot_de_passe: "", code_invite: "", nouveau_pin: "", nouveau_mot_de_passe: "" };

/** A stand-in for the owner device: a snapshot, and mutations answered by `repondre`. */
function apiFactice() {
  const serveur = {
    tables: { [T]: [{ id: "f1", version_enregistrement: 1, nom: "A" }] } as Record<string, Record<string, unknown>[]>,
    structure: { nomOrganisme: "Clinique" } as unknown,
    revision: 1,
    joignable: true,
    enVol: 0,
    maxEnVol: 0,
    repondre: async (_m: MutationEnAttente, _force: boolean): Promise<ReponseApi> => ({ ok: true, revision: 2 }),
  };
  const snapshot = vi.fn(async (_token: string, etag = ""): Promise<ReponseSnapshot> => {
    if (!serveur.joignable) return { ok: false, erreur: "Réseau Wi-Fi temporairement inaccessible." };
    if (etag === `"${serveur.revision}"`) return { ok: true, inchange: true, etag };
    return { ok: true, revision: serveur.revision, compte: COMPTE, structure: serveur.structure, tables: structuredClone(serveur.tables), etag: `"${serveur.revision}"` };
  });
  const mutation = vi.fn(async (_token: string, m: MutationEnAttente, force: boolean): Promise<ReponseApi> => {
    serveur.enVol++;
    serveur.maxEnVol = Math.max(serveur.maxEnVol, serveur.enVol);
    try {
      await Promise.resolve();
      if (!serveur.joignable) return { ok: false, horsLigne: true, erreur: "Hors ligne : opération mise en attente de synchronisation." };
      return await serveur.repondre(m, force);
    } finally {
      serveur.enVol--;
    }
  });
  const api = {
    rejoindre: vi.fn(),
    sel: vi.fn(),
    connexion: vi.fn(async () => ({ ok: true, token: "jeton-1", compte: COMPTE, structure: { nomOrganisme: "Clinique" } })),
    snapshot,
    mutation,
    deconnexion: vi.fn(async () => undefined),
  };
  return { serveur, api: api as unknown as ApiCollaborateur & typeof api };
}

let horloge = 0;
function client(api: ApiCollaborateur, document: EventTarget | null = null) {
  return creerClientCollaborateur(INFO, {
    api,
    deriver: async (secret, sel) => `${secret}@${sel}`,
    nouveauSel: () => "5e15",
    maintenant: () => horloge,
    document: document as never,
    ajouterConflits: () => undefined,
  });
}

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  horloge = Date.parse("2026-12-13T10:00:00.000Z");
});
afterEach(() => {
  vi.useRealTimers();
});

describe("the sign-in body carries digests only", () => {
  it.each<[string, Partial<DemandeConnexion>, Record<string, unknown>]>([
    ["usual sign-in", { identifiant: "  Juriste1 ", mot_de_passe: "secret-1" }, { identifiant: "juriste1", pin_hash_hex: "135790@aa", mot_de_passe_hash_hex: "secret-1@aa", nouveau_sel_hex: "", nouveau_pin_hash_hex: "", nouveau_mdp_hash_hex: "" }],
    ["no password typed", {}, { mot_de_passe_hash_hex: "" }],
    ["first access", { mot_de_passe: "init-1", code_invite: " 123456 ", nouveau_pin: "246802", nouveau_mot_de_passe: "perso-99" }, { code_invite: "123456", nouveau_sel_hex: "5e15", nouveau_pin_hash_hex: "246802@5e15", nouveau_mdp_hash_hex: "perso-99@5e15" }],
    ["new PIN not six digits: none of the new credentials", { nouveau_pin: "24680", nouveau_mot_de_passe: "perso-99" }, { nouveau_sel_hex: "", nouveau_pin_hash_hex: "", nouveau_mdp_hash_hex: "" }],
    ["new password too short: salt and PIN only", { nouveau_pin: "246802", nouveau_mot_de_passe: "court" }, { nouveau_sel_hex: "5e15", nouveau_pin_hash_hex: "246802@5e15", nouveau_mdp_hash_hex: "" }],
  ])("%s", async (_cas, demande, attendu) => {
    const corps = await corpsConnexion({ ...DEMANDE, ...demande }, async (s, sel) => `${s}@${sel}`, () => "5e15", "Ordinateur Mac");
    expect(corps).toMatchObject({ ...attendu, device_label: "Ordinateur Mac" });
    expect(JSON.stringify(corps)).not.toMatch(/"(135790|246802|secret-1|perso-99|init-1)"/);
  });
});

describe("state", () => {
  it("is a new object only when something changed: a 304 or an identical snapshot changes nothing", async () => {
    const { serveur, api } = apiFactice();
    const c = client(api);
    expect(await c.connecter(DEMANDE)).toBeNull();
    expect(sessionStorage.getItem(CLE_JETON)).toBe("jeton-1");
    const apresConnexion = c.etat();
    expect(apresConnexion).toMatchObject({ compte: COMPTE, enLigne: true, message: "", structure: { nomOrganisme: "Clinique" } });
    expect(apresConnexion.registres[T]).toEqual([expect.objectContaining({ id: "f1" })]);

    const ecouteur = vi.fn();
    c.abonner(ecouteur);
    await c.synchroniser(); // 304
    expect(api.snapshot).toHaveBeenLastCalledWith("jeton-1", '"1"');
    expect(c.etat()).toBe(apresConnexion);

    serveur.revision = 2; // same content under a new revision
    await c.synchroniser();
    expect(c.etat().registres).toBe(apresConnexion.registres);
    expect(c.etat().structure).toBe(apresConnexion.structure);
    expect(ecouteur).not.toHaveBeenCalled();

    serveur.tables[T].push({ id: "f2", nom: "B" });
    serveur.revision = 3;
    await c.synchroniser();
    expect(ecouteur).toHaveBeenCalledTimes(1);
    expect(c.etat().registres).not.toBe(apresConnexion.registres);
    expect(c.etat().registres[T].map((f) => f.id)).toEqual(["f1", "f2"]);

    serveur.joignable = false;
    await c.synchroniser();
    expect(c.etat().enLigne).toBe(false);
    expect(c.etat().registres[T]).toHaveLength(2);

    // Signing in anew forgets the last validator: the first load asks for the whole snapshot.
    serveur.joignable = true;
    await c.deconnecter("Vous avez été déconnecté de l'équipe.");
    await c.connecter(DEMANDE);
    expect(api.snapshot).toHaveBeenLastCalledWith("jeton-1", "");
    expect(c.etat().registres[T].map((f) => f.id)).toEqual(["f1", "f2"]);
  });
});

describe("the snapshot's identity", () => {
  it("is refused when a member has another shape, keeping the identity in force; a number becomes its text", async () => {
    const { serveur, api } = apiFactice();
    const c = client(api);
    await c.connecter(DEMANDE);
    const avant = c.etat().structure;

    serveur.structure = { nomOrganisme: { x: 1 }, villeSignature: 5 };
    serveur.tables[T].push({ id: "f2", nom: "B" });
    serveur.revision = 2;
    await c.synchroniser();
    expect(c.etat().structure).toBe(avant);
    // The rest of the snapshot is taken.
    expect(c.etat().registres[T].map((f) => f.id)).toEqual(["f1", "f2"]);

    serveur.structure = { nomOrganisme: "Maison du droit", villeSignature: 5 };
    serveur.revision = 3;
    await c.synchroniser();
    expect(c.etat().structure).toMatchObject({ nomOrganisme: "Maison du droit", villeSignature: "5", signataireFonction: "Le Responsable" });
  });
});

describe("the 4-second cycle", () => {
  it("loads the snapshot while the queue is empty, flushes when it is not, and never runs two flushes at once", async () => {
    vi.useFakeTimers();
    const { serveur, api } = apiFactice();
    const c = client(api);
    await c.demarrer();
    expect(api.snapshot).not.toHaveBeenCalled(); // nobody signed in, no stored token
    await c.connecter(DEMANDE);
    api.snapshot.mockClear();
    await vi.advanceTimersByTimeAsync(4000);
    expect(api.snapshot).toHaveBeenCalledTimes(1);
    expect(api.mutation).not.toHaveBeenCalled();

    serveur.joignable = false;
    await c.muter({ type: "upsert", table: T, record: { id: "f5" } });
    await c.muter({ type: "upsert", table: T, record: { id: "f6" } });
    expect(c.etat().file).toHaveLength(2);
    api.mutation.mockClear();
    await vi.advanceTimersByTimeAsync(4000);
    expect(api.mutation).toHaveBeenCalledTimes(1); // stops at the first network failure

    // Slow answers: the owner device takes 10 s per change; cycles and saves pile up meanwhile.
    serveur.joignable = true;
    serveur.repondre = (m) => new Promise((r) => setTimeout(() => r({ ok: true, record: m.record, revision: 5 }), 10_000));
    const sauvegarde = c.muter({ type: "upsert", table: T, record: { id: "f7" } });
    await vi.advanceTimersByTimeAsync(60_000);
    await sauvegarde;
    expect(serveur.maxEnVol).toBe(1);
    expect(api.mutation.mock.calls.map(([, m]) => m.record?.id)).toEqual(["f5", "f5", "f6", "f7"]);
    expect(c.etat().file).toEqual([]);
    c.arreter();
  });

  it("a reload restores the session from the stored token; a revoked one shows the reason; an unreachable owner keeps it for the next cycle", async () => {
    vi.useFakeTimers();
    const { serveur, api } = apiFactice();
    sessionStorage.setItem(CLE_JETON, "jeton-ancien");
    serveur.joignable = false;
    const c = client(api);
    await c.demarrer();
    expect(c.etat()).toMatchObject({ compte: null, message: "Réseau Wi-Fi temporairement inaccessible." });
    expect(sessionStorage.getItem(CLE_JETON)).toBe("jeton-ancien");
    serveur.joignable = true;
    await vi.advanceTimersByTimeAsync(4000);
    expect(c.etat()).toMatchObject({ compte: COMPTE, message: "", enLigne: true });
    expect(c.etat().registres[T]).toHaveLength(1);
    c.arreter();

    api.snapshot.mockResolvedValueOnce({ ok: false, revoque: true, erreur: "Session révoquée par le Propriétaire." });
    const recharge = client(api);
    await recharge.demarrer();
    expect(recharge.etat()).toMatchObject({ compte: null, message: "Session révoquée par le Propriétaire." });
    expect(sessionStorage.getItem(CLE_JETON)).toBeNull();
    recharge.arreter();
  });
});

describe("inactivity", () => {
  async function connecte() {
    vi.useFakeTimers();
    const { api } = apiFactice();
    const page = new EventTarget() as EventTarget & { visibilityState: string };
    page.visibilityState = "visible";
    const c = client(api, page);
    await c.demarrer();
    await c.connecter(DEMANDE);
    return { c, api, page };
  }
  const avancer = async (ms: number) => {
    horloge += ms;
    await vi.advanceTimersByTimeAsync(ms);
  };

  it("signs out after five minutes without a press, checked every 15 seconds; a press starts them again", async () => {
    const { c, api, page } = await connecte();
    await avancer(240_000);
    page.dispatchEvent(new Event("pointerdown"));
    await avancer(240_000);
    c.noterActivite();
    await avancer(285_000);
    expect(c.etat().compte).not.toBeNull();
    await avancer(15_000);
    expect(c.etat()).toMatchObject({ compte: null, message: "Session Wi-Fi expirée après 5 minutes d'inactivité." });
    expect(api.deconnexion).toHaveBeenCalledWith("jeton-1");
    expect(sessionStorage.getItem(CLE_JETON)).toBeNull();
    c.arreter();
  });

  it.each([
    [299_000, null],
    [300_000, "Session Wi-Fi fermée après 5 minutes d'inactivité."],
  ])("a page hidden for %i ms then shown again: %s", async (duree, message) => {
    const { c, page } = await connecte();
    page.visibilityState = "hidden";
    page.dispatchEvent(new Event("visibilitychange"));
    horloge += duree; // the timers of a hidden page may not run at all
    page.visibilityState = "visible";
    page.dispatchEvent(new Event("visibilitychange"));
    await vi.advanceTimersByTimeAsync(0);
    if (message === null) expect(c.etat().compte).not.toBeNull();
    else expect(c.etat()).toMatchObject({ compte: null, message });
    c.arreter();
  });
});

describe("answers of a save", () => {
  it.each<[string, ReponseApi, Record<string, unknown>, number]>([
    ["accepted", { ok: true, record: { id: "f9", version_enregistrement: 1 }, revision: 2 }, { ok: true, record: { id: "f9", version_enregistrement: 1 } }, 0],
    ["refused", { ok: false, erreur: "Rôle Lecteur : accès strictement en lecture seule." }, { ok: false, message: "Rôle Lecteur : accès strictement en lecture seule." }, 0],
    ["refused without a reason", { ok: false }, { ok: false, message: "Action refusée par l'appareil maître." }, 0],
    ["network failure", { ok: false, horsLigne: true }, { ok: true, horsLigne: true, record: { id: "f9" }, message: "Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi." }, 1],
    ["conflict", { ok: false, conflit: true, current: { id: "f9", version_enregistrement: 4 } }, { ok: false, conflit: true, message: "Conflit de version détecté (HTTP 409) : choisissez la version à conserver." }, 1],
    ["conflict answered without the owner's record: still kept", { ok: false, conflit: true, erreur: "Conflit de version." }, { ok: false, conflit: true, message: "Conflit de version détecté (HTTP 409) : choisissez la version à conserver." }, 1],
  ])("%s", async (_cas, reponse, attendu, restantes) => {
    const { serveur, api } = apiFactice();
    serveur.repondre = async () => reponse;
    const c = client(api);
    await c.connecter(DEMANDE);
    expect(await c.muter({ type: "upsert", table: T, record: { id: "f9" }, base_version: 3 })).toEqual(attendu);
    expect(lireFile(localStorage)).toHaveLength(restantes);
    expect(c.etat().file).toHaveLength(restantes);
  });

  it("without a session nothing is queued", async () => {
    const { api } = apiFactice();
    const c = client(api);
    expect(await c.muter({ type: "delete", table: T, id: "f1" })).toEqual({ ok: false, message: "Session Wi-Fi non active." });
    expect(lireFile(localStorage)).toEqual([]);
  });
});

describe("join, salt and sign-in answers as the join screen shows them", () => {
  const HORS_LIGNE: ReponseApi = { ok: false, horsLigne: true };

  it.each<[string, ReponseApi, Record<string, unknown>]>([
    ["accepted", { ok: true, identifiant: "juriste1", nom_complet: "A. Juriste", sel_hex: "aa", premier_acces: true, a_mot_de_passe: true }, { ok: true, identifiant: "juriste1", nom: "A. Juriste", sel_hex: "aa", premier_acces: true, a_mot_de_passe: true }],
    ["refused with a reason", { ok: false, erreur: "Cette invitation a déjà été utilisée." }, { ok: false, erreur: "Cette invitation a déjà été utilisée." }],
    ["an answer without salt", { ok: true, identifiant: "juriste1" }, { ok: false, erreur: "Code d'invitation refusé par l'appareil maître." }],
    ["network failure", HORS_LIGNE, { ok: false, erreur: "Impossible de joindre l'appareil maître sur le réseau Wi-Fi local." }],
  ])("join: %s", async (_cas, reponse, attendu) => {
    const { api } = apiFactice();
    api.rejoindre.mockResolvedValue(reponse);
    const c = creerClientCollaborateur(INFO, { api, agent: "Mozilla/5.0 (Linux; Android 14)", document: null });
    expect(await c.rejoindre("123456")).toEqual(attendu);
    expect(api.rejoindre).toHaveBeenCalledWith("123456", "Téléphone / Tablette Android");
  });

  it.each<[string, ReponseApi, Record<string, unknown>]>([
    ["found", { ok: true, sel_hex: "aa", a_mot_de_passe: false, premier_acces: false }, { ok: true, sel_hex: "aa", a_mot_de_passe: false, premier_acces: false }],
    ["unknown", { ok: false, erreur: "Identifiant collaborateur introuvable sur l'appareil maître." }, { ok: false, erreur: "Identifiant collaborateur introuvable sur l'appareil maître." }],
    ["no salt, no reason", { ok: true }, { ok: false, erreur: "Compte collaborateur introuvable sur l'appareil maître." }],
    ["network failure", HORS_LIGNE, { ok: false, erreur: "Erreur de communication avec l'appareil maître sur le Wi-Fi local." }],
  ])("salt: %s", async (_cas, reponse, attendu) => {
    const { api } = apiFactice();
    api.sel.mockResolvedValue(reponse);
    expect(await client(api).demanderSel("juriste1")).toEqual(attendu);
  });

  it("sign-in: the device token of the last successful sign-in goes with the next one, per account", async () => {
    const { api } = apiFactice();
    const c = client(api);
    const corpsEnvoye = (n: number) => (api.connexion.mock.calls as unknown as [Record<string, unknown>][])[n][0];
    api.connexion.mockResolvedValueOnce({ ok: true, token: "t1", compte: COMPTE, jeton_appareil: "app-1" } as never);
    expect(await c.connecter(DEMANDE)).toBeNull();
    expect(corpsEnvoye(0)).not.toHaveProperty("jeton_appareil"); // never signed in here before
    api.connexion.mockResolvedValueOnce({ ok: false, erreur: "Code PIN incorrect.", jeton_appareil: "autre" } as never);
    await c.connecter({ ...DEMANDE, identifiant: " Juriste1 " });
    expect(corpsEnvoye(1)).toMatchObject({ jeton_appareil: "app-1" });
    await c.connecter(DEMANDE); // a refusal does not replace the kept token
    expect(corpsEnvoye(2)).toMatchObject({ jeton_appareil: "app-1" });
    await c.connecter({ ...DEMANDE, identifiant: "juriste2" });
    expect(corpsEnvoye(3)).not.toHaveProperty("jeton_appareil"); // another account: its own token
  });

  it.each<[string, ReponseApi, string]>([
    ["wrong PIN", { ok: false, erreur: "Code PIN incorrect." }, "Code PIN incorrect."],
    ["no token", { ok: true, compte: COMPTE }, "Connexion refusée par l'appareil maître."],
    ["no account", { ok: true, token: "t" }, "Connexion refusée par l'appareil maître."],
    ["network failure", HORS_LIGNE, "Erreur de communication avec l'appareil maître sur le Wi-Fi local."],
  ])("sign-in: %s", async (_cas, reponse, attendu) => {
    const { api } = apiFactice();
    api.connexion.mockResolvedValue(reponse as never);
    const c = client(api);
    expect(await c.connecter(DEMANDE)).toBe(attendu);
    expect(c.etat().compte).toBeNull();
    expect(sessionStorage.getItem(CLE_JETON)).toBeNull();
  });
});
