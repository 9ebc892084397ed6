// @vitest-environment node
// A colleague's accepted change against the real host: it leaves the host only once the owner's
// database holds it, whatever fails in between (a write, the program killed, a restart).
import "fake-indexeddb/auto";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { db, enregistrerFiche, verifierChaineJournal } from "../../data/index.ts";
import { viderBase } from "../../data/test-utils.ts";
import { SynchroProprietaire, type HoteSynchro } from "./cycleSynchro.ts";
import { viderConflits } from "./fileConflits.ts";
import { construireSnapshot } from "./snapshot.ts";
import { api, HoteReel, portLibre, verifierProgrammeHote } from "./test-utils.ts";

const TABLE = "permanences_ecoute_juridique";

let hote: HoteReel;
let base = "";
let jeton = "";

async function demarrer(h: HoteReel): Promise<void> {
  const port = await portLibre();
  await h.appel("demarrer_serveur_wifi", { port, snapshotJson: await construireSnapshot() });
  base = `http://127.0.0.1:${port}`;
}

async function muter(corps: Record<string, unknown>): Promise<Record<string, unknown>> {
  return api(base, "/api/wifi/mutate", corps, jeton);
}

async function lireChezCollegue(): Promise<string[]> {
  const reponse = await fetch(`${base}/api/wifi/snapshot`, { headers: { Authorization: `Bearer ${jeton}` }, signal: AbortSignal.timeout(5000) });
  const lu = (await reponse.json()) as { tables: Record<string, { id: string }[]> };
  return (lu.tables[TABLE] ?? []).map((f) => f.id);
}

/** The very first IndexedDB write fails (a full disk), whichever way it is made. */
function echouerPremiereEcriture(): void {
  let echoue = false;
  const echec = <F extends (...a: never[]) => unknown>(original: F) =>
    ((...args: Parameters<F>) => {
      if (echoue) return original(...args);
      echoue = true;
      return Promise.reject(new Error("disque plein"));
    }) as F;
  const transaction = echec(db.transaction.bind(db)) as typeof db.transaction;
  const put = echec(db.meta.put.bind(db.meta)) as typeof db.meta.put;
  vi.spyOn(db, "transaction").mockImplementation(transaction);
  vi.spyOn(db.meta, "put").mockImplementation(put);
}

async function journal(utilisateur: string) {
  return (await db.journal.toArray())
    .filter((e) => e.utilisateur === utilisateur)
    .map((e) => `${e.action} ${e.cible}`)
    .sort();
}

beforeEach(async () => {
  await viderBase();
  viderConflits();
  await db.comptes.put({ id: "c1", identifiant: "juriste1", nom_complet: "Juriste 1", role: "gestionnaire", actif: true, sel_hex: "aa", pin_hash_hex: "pin", premier_acces: false });
  hote = new HoteReel();
  await demarrer(hote);
  jeton = String((await api(base, "/api/wifi/login", { identifiant: "juriste1", pin_hash_hex: "pin", mot_de_passe_hash_hex: "" })).token);
});

afterEach(() => {
  vi.restoreAllMocks();
  hote.fermer();
});

describe("a pulled change stays on the host until the owner has stored it", () => {
  it("a failed first write: the change comes again at the next cycle and colleagues never lose sight of it", async () => {
    expect((await muter({ op_uuid: "op-1", type: "upsert", table: TABLE, record: { id: "r1", beneficiaire_nom: "Mme A" } })).ok).toBe(true);
    const synchro = new SynchroProprietaire(hote.synchro());
    echouerPremiereEcriture();
    expect(await synchro.cycle()).not.toBe("publie");
    expect(await db.tableModule(TABLE).get("r1")).toBeUndefined();
    expect(await lireChezCollegue()).toEqual(["r1"]);

    expect(await synchro.cycle()).toBe("publie");
    expect(await db.tableModule(TABLE).get("r1")).toMatchObject({ beneficiaire_nom: "Mme A", version_enregistrement: 1 });
    expect(await lireChezCollegue()).toEqual(["r1"]);
    expect(await journal("juriste1")).toEqual([`CREATION ${TABLE}:r1`]);
    expect((await hote.appel("tirer_mutations_wifi")) as { mutations: unknown[] }).toMatchObject({ mutations: [] });
  });

  it("killed between the owner's commit and the confirmation: offered again after the restart, stored once, deletions journaled once", async () => {
    await enregistrerFiche(TABLE, { id: "r0", beneficiaire_nom: "Ancienne" }, "proprietaire");
    const synchro = new SynchroProprietaire(hote.synchro());
    expect(await synchro.cycle()).toBe("publie");
    expect((await muter({ op_uuid: "op-2", type: "upsert", table: TABLE, record: { id: "r2", beneficiaire_nom: "M. B" } })).ok).toBe(true);
    expect((await muter({ op_uuid: "op-3", type: "delete", table: TABLE, id: "r0", base_version: 1 })).ok).toBe(true);

    // The owner's database holds the batch; the program dies before the confirmation reaches it.
    const reel = hote.synchro();
    const coupe: HoteSynchro = { ...reel, confirmer: async () => hote.tuer().then(() => Promise.reject(new Error("hôte arrêté"))) };
    expect(await new SynchroProprietaire(coupe).cycle()).toBe("erreur");
    expect(await db.tableModule(TABLE).get("r2")).toBeDefined();

    const relance = new HoteReel(hote.dossier);
    hote.fermer(true);
    hote = relance;
    // The owner's pull at start-up, before sharing is switched on again, offers the batch again.
    const apresRelance = new SynchroProprietaire(hote.synchro());
    const offert = (await hote.appel("tirer_mutations_wifi")) as { mutations: { op_uuid: string }[] };
    expect(offert.mutations.map((m) => m.op_uuid)).toEqual(["op-2", "op-3"]);
    expect(await apresRelance.tirerSansPublier()).toBe("tire");
    expect(await journal("juriste1")).toEqual([`CREATION ${TABLE}:r2`, `SUPPRESSION_GROUPEE ${TABLE}`]);
    expect(((await hote.appel("tirer_mutations_wifi")) as { mutations: unknown[] }).mutations).toEqual([]);
    expect((await verifierChaineJournal()).intact).toBe(true);
  });

  it("killed before any pull: the first pull after the restart brings the change, before sharing is switched on", async () => {
    expect((await muter({ op_uuid: "op-4", type: "upsert", table: TABLE, record: { id: "r4", beneficiaire_nom: "Mme C" } })).ok).toBe(true);
    await hote.tuer();
    const relance = new HoteReel(hote.dossier);
    hote.fermer(true);
    hote = relance;
    expect(await new SynchroProprietaire(hote.synchro()).tirerSansPublier()).toBe("tire");
    expect(await db.tableModule(TABLE).get("r4")).toMatchObject({ beneficiaire_nom: "Mme C" });
  });
});

describe("the built host program", () => {
  it("when it is missing, says what is missing and how to build it", () => {
    expect(() => verifierProgrammeHote("/nulle-part/okavix-cmd")).toThrow(/introuvable : \/nulle-part\/okavix-cmd.*make build/);
    expect(() => new HoteReel(undefined, "/nulle-part/okavix-cmd")).toThrow(/make build/);
  });
});
