/**
 * A colleague's browser against the real collaboration server, the owner side driven with the
 * owner's own code: accounts, invitations and snapshots are those the owner device makes.
 */
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { db, enregistrerFiche, type FicheModule } from "../../data/index.ts";
import { viderBase } from "../../data/test-utils.ts";
import { conflitsEnAttente, viderConflits } from "../sync/fileConflits.ts";
import { creerApiCollaborateur } from "./apiCollaborateur.ts";
import { CLE_JETON, creerClientCollaborateur, type ClientCollaborateurPilote } from "./clientCollaborateur.ts";
import type { InfoProprietaire, MutationEnAttente } from "./contrat.ts";
import { CLE_FILE_HORS_LIGNE, lireFile } from "./fileHorsLigne.ts";
import { deriverRapide, ouvrirBureau, type Bureau, type Deriveur } from "./test-utils.ts";

const T = "permanences_ecoute_juridique";
const NOUVEAU_PIN = "246802";
const NOUVEAU_MDP = "personnel-99";
const INFO: InfoProprietaire = { app_nom: "Registre", app_version: "2.1.0", structure_nom: "", revision: 0, code_invitation: "" };

let bureau: Bureau;
const clients: ClientCollaborateurPilote[] = [];

beforeEach(async () => {
  await viderBase();
  localStorage.clear();
  sessionStorage.clear();
  viderConflits();
});
afterEach(() => {
  for (const c of clients.splice(0)) c.arreter();
  bureau?.fermer();
  vi.useRealTimers();
});

function nouveauClient(options: { fetch?: typeof fetch; deriver?: Deriveur } = {}) {
  const client = creerClientCollaborateur(INFO, {
    api: creerApiCollaborateur({ base: bureau.base, fetch: options.fetch, delaiMs: 3000 }),
    deriver: options.deriver ?? deriverRapide,
    document: null,
  });
  clients.push(client);
  return client;
}

/** The owner publishes an office with one colleague; the colleague joins and personalises his access. */
async function collegueConnecte(
  options: { fetch?: typeof fetch; deriver?: Deriveur; role?: "operateur" | "gestionnaire"; cleAuDepart?: boolean } = {},
) {
  const deriver = options.deriver ?? deriverRapide;
  bureau = await ouvrirBureau(deriver, { cleAuDepart: options.cleAuDepart });
  const collegue = await bureau.ajouterCollegue("Juriste1", options.role);
  await bureau.publier();
  const client = nouveauClient(options);
  const rejoint = await client.rejoindre(collegue.invitation.code);
  expect(rejoint).toMatchObject({ ok: true, identifiant: "juriste1", premier_acces: true, a_mot_de_passe: true });
  const refus = await client.connecter({
    identifiant: String(rejoint.identifiant),
    sel_hex: String(rejoint.sel_hex),
    pin: collegue.pin,
    mot_de_passe: collegue.motDePasse,
    code_invite: collegue.invitation.code,
    nouveau_pin: NOUVEAU_PIN,
    nouveau_mot_de_passe: NOUVEAU_MDP,
  });
  expect(refus).toBeNull();
  return { client, collegue };
}

const ids = (client: ClientCollaborateurPilote, table = T) => client.etat().registres[table].map((f) => f.id);
const opsTirees = async () => (await bureau.tirer()).mutations.map((m) => [m.op_uuid, m.type, m.utilisateur]);

function attente() {
  let resolve: () => void = () => undefined;
  const promise = new Promise<void>((r) => {
    resolve = r;
  });
  return { promise, resolve };
}

/** Lets a test hold one request to the owner's API until it chooses to let it go, or fail it. */
function fetchPilote() {
  const regles: { chemin: string; action: "panne" | "retenir"; reste: number }[] = [];
  let liberer: () => void = () => undefined;
  const retenue = { arrivee: attente() };
  const requete = (async (adresse: string, init: RequestInit) => {
    const regle = regles.find((r) => adresse.includes(r.chemin) && r.reste > 0);
    if (regle) {
      regle.reste--;
      if (regle.action === "panne") throw new TypeError("fetch failed");
      await new Promise<void>((r) => {
        liberer = r;
        retenue.arrivee.resolve();
      });
    }
    return fetch(adresse, init);
  }) as typeof fetch;
  return {
    requete,
    echouer: (chemin: string, fois = 1) => regles.push({ chemin, action: "panne", reste: fois }),
    retenir: (chemin: string) => {
      retenue.arrivee = attente();
      regles.push({ chemin, action: "retenir", reste: 1 });
      return retenue.arrivee.promise;
    },
    liberer: () => liberer(),
  };
}

describe("joining and the session", () => {
  it("joins, replaces the initial credentials at first access, sees the office, and a reload restores the session", async () => {
    await enregistrerFiche(T, { id: "f1", beneficiaire_nom: "Mme A" }, "chef");
    const { client, collegue } = await collegueConnecte();
    expect(client.etat()).toMatchObject({ compte: { identifiant: "juriste1" }, enLigne: true, message: "" });
    expect(ids(client)).toEqual(["f1"]);
    const tirage = (await bureau.hote.appel("tirer_mutations_wifi")) as { comptes_maj: Record<string, unknown>[] };
    const compte = tirage.comptes_maj.find((c) => c.id === collegue.compte.id)!;
    expect(compte).toMatchObject({ premier_acces: false });
    expect(compte.sel_hex).not.toBe(collegue.compte.sel_hex);
    expect(compte.pin_hash_hex).toBe(await deriverRapide(NOUVEAU_PIN, String(compte.sel_hex)));
    expect(compte.mot_de_passe_hash_hex).toBe(await deriverRapide(NOUVEAU_MDP, String(compte.sel_hex)));

    const recharge = nouveauClient();
    await recharge.demarrer();
    expect(recharge.etat()).toMatchObject({ compte: { identifiant: "juriste1" } });
    expect(ids(recharge)).toEqual(["f1"]);
  });

  it("the owner's real 600 000-round digests sign a colleague in", async () => {
    bureau = await ouvrirBureau();
    const collegue = await bureau.ajouterCollegue("juriste2");
    await bureau.publier();
    const client = nouveauClient();
    const sel = await client.demanderSel(" JURISTE2 ");
    expect(sel).toMatchObject({ ok: true, premier_acces: true });
    const demande = { identifiant: "Juriste2", sel_hex: String(sel.sel_hex), mot_de_passe: collegue.motDePasse, code_invite: "", nouveau_pin: NOUVEAU_PIN, nouveau_mot_de_passe: NOUVEAU_MDP };
    const reel = creerClientCollaborateur(INFO, { base: bureau.base });
    expect(await reel.connecter({ ...demande, pin: "000000", nouveau_pin: "" })).toBe("Code PIN incorrect.");
    expect(await reel.connecter({ ...demande, pin: collegue.pin })).toBeNull();
    expect(reel.etat().compte).toMatchObject({ identifiant: "juriste2", premier_acces: false });
  }, 60_000);

  it("sign-out keeps the queue and ends the session on the owner device too", async () => {
    const { client } = await collegueConnecte();
    await bureau.arreter();
    await client.muter({ type: "upsert", table: T, record: { id: "f8", beneficiaire_nom: "H" } });
    await bureau.demarrer();
    const jeton = String(sessionStorage.getItem(CLE_JETON));
    await client.deconnecter("Vous avez été déconnecté de l'équipe.");
    expect(client.etat()).toMatchObject({ compte: null, message: "Vous avez été déconnecté de l'équipe.", file: [], registres: {} });
    expect(sessionStorage.getItem(CLE_JETON)).toBeNull();
    expect(lireFile(localStorage).map((e) => e.record?.id)).toEqual(["f8"]);
    expect(await creerApiCollaborateur({ base: bureau.base }).snapshot(jeton)).toMatchObject({ revoque: true });
  });

  it.each([
    ["the owner revokes the device", async (jeton: string) => bureau.hote.appel("revoquer_session_wifi", { token: jeton })],
    [
      "the owner deactivates the account and publishes",
      async () => {
        await db.comptes.toCollection().modify((c: Record<string, unknown>) => {
          if (c.identifiant === "juriste1") c.actif = false;
        });
        await bureau.publier();
      },
    ],
  ])("%s: the next 4-second cycle returns to the join screen with the owner's message", async (_cas, revoquer) => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    const { client } = await collegueConnecte();
    await client.demarrer();
    await revoquer(String(sessionStorage.getItem(CLE_JETON)));
    vi.advanceTimersByTime(4000);
    await vi.waitFor(() => expect(client.etat().compte).toBeNull(), { timeout: 3000, interval: 20 });
    expect(client.etat()).toMatchObject({ message: "Session révoquée par le Propriétaire.", registres: {} });
    expect(sessionStorage.getItem(CLE_JETON)).toBeNull();
  });
});

describe("saving", () => {
  it("an edit of a record a colleague created gets its own op_uuid, so the owner applies it", async () => {
    const { client } = await collegueConnecte();
    const creation = await client.muter({ type: "upsert", table: T, record: { id: "f1", beneficiaire_nom: "Mme A" }, base_version: null });
    expect(creation).toMatchObject({ ok: true, record: { id: "f1", version_enregistrement: 1 } });
    const [cree] = (await bureau.tirer()).mutations as { op_uuid: string; utilisateur: string; record: FicheModule }[];
    expect(cree).toMatchObject({ type: "upsert", utilisateur: "juriste1" });
    await enregistrerFiche(T, cree.record, cree.utilisateur); // the owner's cycle applies it and republishes
    await bureau.publier();
    await client.synchroniser();
    const affichee = client.etat().registres[T][0];
    expect(affichee.op_uuid).toBe(cree.op_uuid);

    const edition = await client.muter({ type: "upsert", table: T, record: { ...affichee, beneficiaire_nom: "Mme A. Diallo" }, base_version: 1 });
    expect(edition).toMatchObject({ ok: true, record: { version_enregistrement: 2, beneficiaire_nom: "Mme A. Diallo" } });
    expect(edition).not.toHaveProperty("message");
    const [modif] = (await bureau.tirer()).mutations as { op_uuid: string; record: FicheModule }[];
    expect(modif.op_uuid).not.toBe(cree.op_uuid);
    expect(modif.record).toMatchObject({ beneficiaire_nom: "Mme A. Diallo", version_enregistrement: 2 });
  });

  it("offline: the save is queued and shown at once; back online, the queue drains and each change arrives exactly once", async () => {
    await enregistrerFiche(T, { id: "f1", beneficiaire_nom: "Mme A" }, "chef");
    const { client } = await collegueConnecte({ role: "gestionnaire" });
    await bureau.arreter();
    const reponse = await client.muter({ type: "upsert", table: T, record: { id: "f2", beneficiaire_nom: "M. B" } });
    expect(reponse).toEqual({ ok: true, horsLigne: true, record: { id: "f2", beneficiaire_nom: "M. B" }, message: "Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi." });
    expect(await client.muter({ type: "delete", table: T, id: "f1" })).toMatchObject({ ok: true, horsLigne: true });
    expect(client.etat()).toMatchObject({ enLigne: false, file: [expect.objectContaining({ type: "upsert" }), expect.objectContaining({ type: "delete" })] });
    expect(ids(client)).toEqual(["f2"]);
    expect(JSON.parse(String(localStorage.getItem(CLE_FILE_HORS_LIGNE)))).toHaveLength(2);

    await client.synchroniser(); // still offline: nothing lost
    expect(client.etat().file).toHaveLength(2);

    await bureau.demarrer();
    await client.synchroniser();
    await client.synchroniser();
    expect(client.etat()).toMatchObject({ enLigne: true, file: [] });
    expect(lireFile(localStorage)).toEqual([]);
    const tirees = await opsTirees();
    expect(tirees.map(([, type, qui]) => [type, qui])).toEqual([["upsert", "juriste1"], ["delete", "juriste1"]]);
    expect(ids(client)).toEqual(["f2"]);
  });

  it("before the owner's window hands the host its state key, a save stays on the phone; once it has, it is delivered once", async () => {
    const { client } = await collegueConnecte({ cleAuDepart: false });
    const fiche = { id: "f7", beneficiaire_nom: "Mme Koné", telephone: "+225 07 48 12 96 30" };
    // The host would hold it in memory only: it answers "later", and the phone keeps it.
    expect(await client.muter({ type: "upsert", table: T, record: fiche })).toMatchObject({ ok: true, horsLigne: true, record: fiche });
    expect(lireFile(localStorage).map((e) => e.record)).toEqual([fiche]);
    expect(await opsTirees()).toEqual([]);
    await client.synchroniser(); // still no key: sent again, kept again
    expect(lireFile(localStorage)).toHaveLength(1);

    await bureau.hote.remettreCle();
    await client.synchroniser();
    expect(lireFile(localStorage)).toEqual([]);
    expect(client.etat().file).toEqual([]);
    const tirees = (await bureau.tirer()).mutations;
    expect(tirees).toEqual([expect.objectContaining({ type: "upsert", utilisateur: "juriste1", record: expect.objectContaining(fiche) })]);
  });

  it("three queued changes, the network failing again on the first during the flush: all three stay, in order", async () => {
    const pilote = fetchPilote();
    const { client } = await collegueConnecte({ fetch: pilote.requete });
    await bureau.arreter();
    for (const id of ["a", "b", "c"]) await client.muter({ type: "upsert", table: T, record: { id } });
    await bureau.demarrer();
    pilote.echouer("/api/wifi/mutate");
    await client.synchroniser();
    expect(client.etat().enLigne).toBe(false);
    expect(lireFile(localStorage).map((e) => e.record?.id)).toEqual(["a", "b", "c"]);
    expect(await opsTirees()).toEqual([]);
    await client.synchroniser();
    expect(lireFile(localStorage)).toEqual([]);
    expect((await bureau.tirer()).mutations.map((m) => (m.record as FicheModule).id)).toEqual(["a", "b", "c"]);
  });

  it("a save made while a flush is under way survives it and is sent after it", async () => {
    const pilote = fetchPilote();
    const { client } = await collegueConnecte({ fetch: pilote.requete });
    await bureau.arreter();
    await client.muter({ type: "upsert", table: T, record: { id: "a" } });
    await bureau.demarrer();
    const arrivee = pilote.retenir("/api/wifi/mutate");
    const vidage = client.synchroniser();
    await arrivee; // the flush is sending "a"
    const pendant = client.muter({ type: "upsert", table: T, record: { id: "b" } });
    await Promise.resolve();
    expect(lireFile(localStorage).map((e) => e.record?.id)).toEqual(["a", "b"]);
    pilote.liberer();
    await vidage;
    expect(await pendant).toMatchObject({ ok: true, record: { id: "b", version_enregistrement: 1 } });
    expect(lireFile(localStorage)).toEqual([]);
    expect((await bureau.tirer()).mutations.map((m) => (m.record as FicheModule).id)).toEqual(["a", "b"]);
  });

  it("only the signed-in account's entries are sent; another's wait for their own session", async () => {
    const { client } = await collegueConnecte();
    const autre: MutationEnAttente = { op_uuid: "op-autre", type: "upsert", table: T, record: { id: "z" }, cree_le: new Date().toISOString(), compte_id: "compte-d-un-autre" };
    localStorage.setItem(CLE_FILE_HORS_LIGNE, JSON.stringify([autre]));
    await client.muter({ type: "upsert", table: T, record: { id: "m" } });
    await client.synchroniser();
    expect((await bureau.tirer()).mutations.map((m) => (m.record as FicheModule).id)).toEqual(["m"]);
    expect(lireFile(localStorage)).toEqual([autre]);
    expect(client.etat().file).toEqual([]);
    expect(ids(client)).not.toContain("z");
  });

  it("a queued change the owner device refuses is dropped and its reason shown", async () => {
    await enregistrerFiche(T, { id: "f1", beneficiaire_nom: "Mme A" }, "chef");
    const { client } = await collegueConnecte();
    await bureau.arreter();
    await client.muter({ type: "delete", table: T, id: "f1" }); // an operator may not delete
    await client.muter({ type: "upsert", table: T, record: { id: "f2" } });
    await bureau.demarrer();
    await client.synchroniser();
    expect(client.etat()).toMatchObject({
      file: [],
      enLigne: true,
      avis: "Opération en attente refusée par l'appareil maître : Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.",
    });
    expect(ids(client).sort()).toEqual(["f1", "f2"]);
    expect((await bureau.tirer()).mutations.map((m) => m.type)).toEqual(["upsert"]);
  });
});

describe("version conflicts on the colleague's side", () => {
  async function conflit() {
    await enregistrerFiche(T, { id: "f1", beneficiaire_nom: "Mme A" }, "chef");
    const { client } = await collegueConnecte({ role: "gestionnaire" });
    const ouverte = client.etat().registres[T][0];
    const { op_uuid: _op, ...surPoste } = ouverte;
    await enregistrerFiche(T, { ...surPoste, beneficiaire_nom: "Mme A (propriétaire)" }, "chef"); // version 2 on the owner
    await bureau.publier();
    const reponse = await client.muter({ type: "upsert", table: T, record: { ...ouverte, beneficiaire_nom: "Mme A (collègue)" }, base_version: 1 });
    expect(reponse).toEqual({ ok: false, conflit: true, message: "Conflit de version détecté (HTTP 409) : choisissez la version à conserver." });
    expect(conflitsEnAttente()).toEqual([
      { table: T, id: "f1", source: "wifi", local: expect.objectContaining({ beneficiaire_nom: "Mme A (collègue)" }), distant: expect.objectContaining({ beneficiaire_nom: "Mme A (propriétaire)", version_enregistrement: 2 }) },
    ]);
    expect(lireFile(localStorage)).toEqual([expect.objectContaining({ en_conflit: true })]);

    // A later edit of the same record waits behind the conflict, and the window shows it as the local side.
    const suite = await client.muter({ type: "upsert", table: T, record: { ...ouverte, beneficiaire_nom: "Mme A (collègue, suite)" }, base_version: 1 });
    expect(suite).toMatchObject({ ok: true, horsLigne: true, message: "Modification gardée en attente : un conflit de version sur cette fiche doit d'abord être résolu." });
    await client.synchroniser();
    expect(lireFile(localStorage).map((e) => [e.record?.beneficiaire_nom, e.en_conflit])).toEqual([
      ["Mme A (collègue)", true],
      ["Mme A (collègue, suite)", true],
    ]);
    expect(conflitsEnAttente()).toEqual([expect.objectContaining({ local: expect.objectContaining({ beneficiaire_nom: "Mme A (collègue, suite)" }) })]);
    expect(await opsTirees()).toEqual([]);
    return client;
  }

  it.each([
    ["distant", "Mme A (propriétaire)", 2, []],
    ["local", "Mme A (collègue, suite)", 3, ["upsert"]],
  ] as const)("choosing %s releases the held-back changes and gives the chosen version", async (choix, nom, version, tirees) => {
    const client = await conflit();
    const [entree] = conflitsEnAttente();
    await client.resoudreConflit(entree as never, choix);
    expect(lireFile(localStorage)).toEqual([]);
    expect(client.etat().registres[T]).toEqual([expect.objectContaining({ beneficiaire_nom: nom, version_enregistrement: version })]);
    expect((await bureau.tirer()).mutations.map((m) => m.type)).toEqual(tirees);
  });

  it("a forced save that cannot be sent is queued as forced, and sent as such once the owner is back", async () => {
    const client = await conflit();
    const [entree] = conflitsEnAttente();
    await bureau.arreter();
    await client.resoudreConflit(entree as never, "local");
    expect(lireFile(localStorage)).toEqual([expect.objectContaining({ force: true, base_version: 2, record: expect.objectContaining({ beneficiaire_nom: "Mme A (collègue, suite)" }) })]);
    // Meanwhile the owner changes the record once more (version 3): the colleague's choice still wins.
    const { op_uuid: _op, ...stockee } = (await db.tableModule(T).get("f1"))!;
    await enregistrerFiche(T, { ...stockee, beneficiaire_nom: "Mme A (propriétaire, encore)" }, "chef");
    await bureau.demarrer();
    await client.synchroniser();
    expect(lireFile(localStorage)).toEqual([]);
    expect(conflitsEnAttente()).toHaveLength(1); // the window itself removes the entry it settled
    expect(client.etat().registres[T]).toEqual([expect.objectContaining({ beneficiaire_nom: "Mme A (collègue, suite)", version_enregistrement: 4 })]);
  });

  it("a deletion made offline from an older version meets the owner's later edit as a conflict, and the colleague settles it", async () => {
    await enregistrerFiche(T, { id: "f1", beneficiaire_nom: "Mme A" }, "chef");
    const { client } = await collegueConnecte({ role: "gestionnaire" });
    await bureau.arreter();
    // The module screen sends the version it shows (1) with the deletion; queued offline.
    expect(await client.muter({ type: "delete", table: T, id: "f1", base_version: 1 })).toMatchObject({ ok: true, horsLigne: true });
    const { op_uuid: _op, ...stockee } = (await db.tableModule(T).get("f1"))!;
    await enregistrerFiche(T, { ...stockee, beneficiaire_nom: "Mme A (propriétaire)" }, "chef"); // version 2 on the owner
    await bureau.demarrer();
    await client.synchroniser();
    expect(await opsTirees()).toEqual([]); // the owner's edit was not wiped
    expect(conflitsEnAttente()).toEqual([
      { table: T, id: "f1", source: "wifi", local: null, distant: expect.objectContaining({ beneficiaire_nom: "Mme A (propriétaire)", version_enregistrement: 2 }) },
    ]);
    // Keeping the deletion sends it again, forced.
    await client.resoudreConflit(conflitsEnAttente()[0] as never, "local");
    expect((await opsTirees()).map(([, type, qui]) => [type, qui])).toEqual([["delete", "juriste1"]]);
    expect(ids(client)).toEqual([]);
  });

  it("a held-back change is asked again in the next session, which brings the conflict back", async () => {
    const client = await conflit();
    viderConflits(); // "Reporter"
    await client.deconnecter("Vous avez été déconnecté de l'équipe.");
    const sel = await client.demanderSel("juriste1");
    expect(await client.connecter({ identifiant: "juriste1", sel_hex: String(sel.sel_hex), pin: NOUVEAU_PIN, mot_de_passe: NOUVEAU_MDP, code_invite: "", nouveau_pin: "", nouveau_mot_de_passe: "" })).toBeNull();
    expect(conflitsEnAttente()).toEqual([expect.objectContaining({ id: "f1", local: expect.objectContaining({ beneficiaire_nom: "Mme A (collègue, suite)" }) })]);
    expect(lireFile(localStorage).every((e) => e.en_conflit)).toBe(true);
  });
});

describe("an idle colleague", () => {
  it("is answered 304 and keeps the very same state while the office does not change, and sees the next change", async () => {
    const statuts: number[] = [];
    const compteur = (async (adresse: string, init: RequestInit) => {
      const reponse = await fetch(adresse, init);
      if (new URL(adresse).pathname === "/api/wifi/snapshot") statuts.push(reponse.status);
      return reponse;
    }) as typeof fetch;
    await enregistrerFiche(T, { id: "f1", beneficiaire_nom: "Mme A" }, "chef");
    const { client } = await collegueConnecte({ fetch: compteur });
    const avant = client.etat();
    const ecouteur = vi.fn();
    client.abonner(ecouteur);
    await client.synchroniser();
    await bureau.publier(); // the owner's cycle republishes the same office
    await client.synchroniser();
    expect(statuts).toEqual([200, 304, 304]);
    expect(client.etat()).toBe(avant);
    expect(ecouteur).not.toHaveBeenCalled();
    await enregistrerFiche(T, { id: "f2", beneficiaire_nom: "M. B" }, "chef");
    await bureau.publier();
    await client.synchroniser();
    expect(statuts.at(-1)).toBe(200);
    expect(ids(client).sort()).toEqual(["f1", "f2"]);
    expect(client.etat().structure).toBe(avant.structure);
    expect(client.etat().compte).toBe(avant.compte);
    expect(client.etat().registres.mediations_communautaires).toBe(avant.registres.mediations_communautaires);
  });
});
