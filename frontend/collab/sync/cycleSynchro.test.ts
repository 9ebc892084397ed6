import "fake-indexeddb/auto";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Compte } from "../../access/compte.ts";
import { db, enregistrerFiche, lireTombstones, supprimerFiches, verifierChaineJournal, type FicheModule } from "../../data/index.ts";
import { viderBase } from "../../data/test-utils.ts";
import type { ResultatTirage } from "../../native/index.ts";
import { CLE_INVITATIONS } from "../equipe/invitations.ts";
import { SynchroProprietaire, type HoteSynchro } from "./cycleSynchro.ts";
import { lireConflitsGardes, reafficherConflitsGardes } from "./conflitsGardes.ts";
import { conflitsEnAttente, viderConflits } from "./fileConflits.ts";
import { CLE_LOT_EN_ATTENTE, lireLotEnAttente } from "./lotTire.ts";

const TABLE = "permanences_ecoute_juridique";
const AUTRE_TABLE = "mediations_communautaires";

/** A stand-in for the host: hands out the queued pulls one by one and keeps what is published. */
function hoteFactice(tirages: Partial<ResultatTirage>[] = []) {
  const publies: Record<string, unknown>[] = [];
  const hote: HoteSynchro = {
    tirer: vi.fn(async () => ({ mutations: [], sessions: [], revision: 1, ...(tirages.shift() ?? {}) })),
    publier: vi.fn(async (texte: string) => {
      publies.push(JSON.parse(texte) as Record<string, unknown>);
      return { ok: true, revision: publies.length };
    }),
  };
  return { hote, publies, tirages };
}

function upsert(record: Record<string, unknown>, utilisateur = "juriste1", table = TABLE) {
  return { op_uuid: String(record.op_uuid), type: "upsert", table, record, utilisateur };
}

async function journal() {
  return db.journal.orderBy("horodatage").toArray();
}

beforeEach(async () => {
  await viderBase();
  viderConflits();
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe("pulled record changes", () => {
  it("writes a colleague's creation, edit and deletion with his identifiant, then publishes the stored records", async () => {
    const { hote, publies, tirages } = hoteFactice([
      {
        mutations: [
          upsert({ id: "f1", op_uuid: "op-1", version_enregistrement: 1, beneficiaire_nom: "Mme A" }),
          upsert({ id: "m1", op_uuid: "op-2", version_enregistrement: 1, partie_invitee: "M. B" }, "juriste2", AUTRE_TABLE),
        ],
      },
    ]);
    const synchro = new SynchroProprietaire(hote);
    expect(await synchro.cycle()).toBe("publie");
    const creee = await db.tableModule(TABLE).get("f1");
    expect(creee).toMatchObject({ beneficiaire_nom: "Mme A", version_enregistrement: 1, op_uuid: "op-1", est_formation: false });
    expect((publies[0].tables as Record<string, FicheModule[]>)[TABLE]).toEqual([creee]);

    tirages.push({
      mutations: [
        upsert({ ...creee, op_uuid: "op-3", version_enregistrement: 2, beneficiaire_nom: "Mme A. Diallo" }),
        { op_uuid: "op-4", type: "delete", table: AUTRE_TABLE, id: "m1", utilisateur: "juriste2" },
      ],
    });
    await synchro.cycle();
    expect(await db.tableModule(TABLE).get("f1")).toMatchObject({ beneficiaire_nom: "Mme A. Diallo", version_enregistrement: 2 });
    expect(await db.tableModule(AUTRE_TABLE).get("m1")).toBeUndefined();
    expect(await lireTombstones()).toEqual([expect.objectContaining({ table: AUTRE_TABLE, id: "m1", deleted_by: "juriste2" })]);
    expect((await journal()).map((e) => [e.utilisateur, e.action, e.cible, e.details])).toEqual([
      ["juriste1", "CREATION", `${TABLE}:f1`, "version=1"],
      ["juriste2", "CREATION", `${AUTRE_TABLE}:m1`, "version=1"],
      ["juriste1", "MODIFICATION", `${TABLE}:f1`, "version=2"],
      ["juriste2", "SUPPRESSION_GROUPEE", AUTRE_TABLE, "nb=1"],
    ]);
    expect((await verifierChaineJournal()).intact).toBe(true);
  });

  it("skips a change already applied, a table that is not a module table and unknown types", async () => {
    const stockee = await enregistrerFiche(TABLE, { id: "f1", op_uuid: "op-1", beneficiaire_nom: "Mme A" }, "proprietaire");
    const { hote } = hoteFactice([
      {
        mutations: [
          upsert({ ...stockee, beneficiaire_nom: "rejoué" }),
          upsert({ id: "c1", op_uuid: "op-9", role: "admin" }, "juriste1", "comptes"),
          { op_uuid: "op-8", type: "vider", table: TABLE },
        ],
      },
    ]);
    await new SynchroProprietaire(hote).cycle();
    expect(await db.tableModule(TABLE).get("f1")).toEqual(stockee);
    expect(await db.comptes.count()).toBe(0);
    expect(await journal()).toHaveLength(1);
  });
});

describe("a batch is kept until it is applied", () => {
  it("keeps the failing change, what follows it and the account list, publishes nothing, and applies them before the next pull", async () => {
    await db.comptes.put({ id: "c1", identifiant: "juriste1", role: "operateur", actif: true, sel_hex: "aa", pin_hash_hex: "p0", premier_acces: true });
    const lot = {
      mutations: [
        upsert({ id: "f1", op_uuid: "op-1", version_enregistrement: 1, beneficiaire_nom: "A" }),
        upsert({ id: "f2", op_uuid: "op-2", version_enregistrement: 1, beneficiaire_nom: "B" }),
        upsert({ id: "f3", op_uuid: "op-3", version_enregistrement: 1, beneficiaire_nom: "C" }),
      ],
      comptes_maj: [{ id: "c1", sel_hex: "bb", pin_hash_hex: "p1", premier_acces: false }],
    };
    const { hote, publies, tirages } = hoteFactice([lot]);
    const transaction = db.transaction.bind(db) as (...a: unknown[]) => unknown;
    let appels = 0;
    // The write of f2 fails: f1 takes two transactions (its change with its operation id, the record).
    vi.spyOn(db, "transaction").mockImplementation(((...args: unknown[]) => {
      appels++;
      if (appels === 3) return Promise.reject(new Error("disque plein"));
      return transaction(...args);
    }) as typeof db.transaction);

    const synchro = new SynchroProprietaire(hote);
    expect(await synchro.cycle()).toBe("lot_en_attente");
    expect(publies).toHaveLength(0);
    expect(await db.tableModule(TABLE).get("f1")).toBeDefined();
    expect(await db.tableModule(TABLE).get("f2")).toBeUndefined();
    expect(await lireLotEnAttente()).toEqual({ mutations: lot.mutations.slice(1), comptes_maj: lot.comptes_maj, invitations_maj: null });

    // An immediate publish asks for a cycle, which applies the rest before anything is pulled or published.
    tirages.push({ mutations: [upsert({ id: "f4", op_uuid: "op-4", version_enregistrement: 1 })] });
    expect(await synchro.publierMaintenant()).toBe("publie");
    expect((await db.tableModule(TABLE).toArray()).map((f) => f.id).sort()).toEqual(["f1", "f2", "f3", "f4"]);
    expect(await db.comptes.get("c1")).toMatchObject({ sel_hex: "bb", pin_hash_hex: "p1", premier_acces: false });
    expect(await db.meta.get(CLE_LOT_EN_ATTENTE)).toBeUndefined();
    expect(publies).toHaveLength(1);
    expect(hote.tirer).toHaveBeenCalledTimes(2);
  });

  it("a deletion applied just before the batch's progress could be stored is not applied nor journaled again", async () => {
    await enregistrerFiche(TABLE, { id: "d1", beneficiaire_nom: "À supprimer" }, "proprietaire");
    const lot = {
      mutations: [
        { op_uuid: "op-del", type: "delete", table: TABLE, id: "d1", utilisateur: "juriste1" },
        upsert({ id: "f9", op_uuid: "op-9", version_enregistrement: 1, beneficiaire_nom: "Suite" }),
      ],
    };
    const { hote } = hoteFactice([lot]);
    const put = db.meta.put.bind(db.meta);
    let coupe = false;
    vi.spyOn(db.meta, "put").mockImplementation(((ligne: { cle: string; valeur: { mutations?: unknown[] } }) => {
      // The note "only the upsert is left" is lost: the window closed right after the deletion committed.
      if (!coupe && ligne.cle === CLE_LOT_EN_ATTENTE && ligne.valeur.mutations?.length === 1) {
        coupe = true;
        return Promise.reject(new Error("fenêtre fermée"));
      }
      return put(ligne as never);
    }) as typeof db.meta.put);
    const synchro = new SynchroProprietaire(hote);
    expect(await synchro.cycle()).toBe("lot_en_attente");
    expect(await synchro.cycle()).toBe("publie");
    expect((await journal()).filter((e) => e.utilisateur === "juriste1").map((e) => e.action)).toEqual(["SUPPRESSION_GROUPEE", "CREATION"]);
    expect(await lireTombstones()).toHaveLength(1);
    expect(await db.tableModule(TABLE).get("f9")).toBeDefined();
  });

  it("replays a kept batch whose first changes were already applied without writing them twice", async () => {
    const record = { id: "f1", op_uuid: "op-1", version_enregistrement: 1, beneficiaire_nom: "A" };
    await db.meta.put({ cle: CLE_LOT_EN_ATTENTE, valeur: { mutations: [upsert(record)], comptes_maj: null, invitations_maj: null } });
    await enregistrerFiche(TABLE, record, "juriste1");
    const { hote } = hoteFactice();
    await new SynchroProprietaire(hote).cycle();
    expect(await db.tableModule(TABLE).get("f1")).toMatchObject({ version_enregistrement: 1 });
    expect(await journal()).toHaveLength(1);
  });
});

describe("versions are compared before a pulled change is written", () => {
  it("turns a change that does not follow the stored version into a Wi-Fi conflict, and a later change of that record joins it", async () => {
    const v1 = await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "A" }, "proprietaire");
    const v2 = await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "A (propriétaire)" }, "proprietaire");
    const distant = { ...v1, op_uuid: "op-c", version_enregistrement: 2, beneficiaire_nom: "A (collègue)" };
    const suite = { ...distant, op_uuid: "op-d", version_enregistrement: 3, beneficiaire_nom: "A (collègue, encore)" };
    const { hote, publies } = hoteFactice([{ mutations: [upsert(distant), upsert(suite)] }]);
    expect(await new SynchroProprietaire(hote).cycle()).toBe("publie");
    expect(await db.tableModule(TABLE).get("f1")).toEqual(v2);
    // Both of the colleague's versions stay in the one conflict of that record, each with its author and time.
    expect(conflitsEnAttente()).toEqual([
      {
        table: TABLE,
        id: "f1",
        local: v2,
        distant: suite,
        source: "wifi",
        utilisateur: "juriste1",
        versions: [
          { fiche: distant, origine: "distant", auteur: "juriste1", le: expect.any(String) },
          { fiche: suite, origine: "distant", auteur: "juriste1", le: expect.any(String) },
        ],
      },
    ]);
    expect(publies).toHaveLength(1);
  });

  it("keeps a Wi-Fi conflict put off: a later change of that record joins it, and it comes back at the next start", async () => {
    const v1 = await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "A" }, "proprietaire");
    const v2 = await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "A (propriétaire)" }, "proprietaire");
    const distant = { ...v1, op_uuid: "op-c", version_enregistrement: 2, beneficiaire_nom: "A (collègue)" };
    const { hote, tirages } = hoteFactice([{ mutations: [upsert(distant)] }]);
    const synchro = new SynchroProprietaire(hote);
    await synchro.cycle();
    expect(await lireConflitsGardes()).toEqual([expect.objectContaining({ id: "f1", distant })]);

    viderConflits(); // "Reporter"
    // Version 3 follows the owner's stored version, yet it builds on the colleague's unsettled change.
    const suite = { ...distant, op_uuid: "op-d", version_enregistrement: 3, beneficiaire_nom: "A (collègue, suite)" };
    tirages.push({ mutations: [upsert(suite)] });
    await synchro.cycle();
    expect(await db.tableModule(TABLE).get("f1")).toEqual(v2);

    viderConflits(); // the application closes
    await reafficherConflitsGardes();
    expect(conflitsEnAttente()).toEqual([expect.objectContaining({ id: "f1", local: v2, distant: suite, source: "wifi" })]);
  });

  it("does not bring back a record the owner deleted: the pulled change waits as a conflict and the tombstone stays", async () => {
    const v1 = await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "A" }, "proprietaire");
    await supprimerFiches(TABLE, ["f1"], "proprietaire");
    const distant = { ...v1, op_uuid: "op-c", version_enregistrement: 2, beneficiaire_nom: "A (collègue)" };
    const { hote } = hoteFactice([{ mutations: [upsert(distant)] }]);
    await new SynchroProprietaire(hote).cycle();
    expect(await db.tableModule(TABLE).get("f1")).toBeUndefined();
    expect(await lireTombstones()).toHaveLength(1);
    expect(conflitsEnAttente()).toEqual([expect.objectContaining({ id: "f1", local: null, distant, source: "wifi" })]);
  });
});

describe("pulled accounts and invitations", () => {
  it("takes only the credentials of pulled accounts: a revocation, a role and a removal stand", async () => {
    const revoque: Partial<Compte> = { id: "c1", identifiant: "juriste1", role: "operateur", actif: false, sel_hex: "aa", pin_hash_hex: "p0", premier_acces: true };
    await db.comptes.put({ ...revoque } as unknown as Record<string, unknown> & { id: string });
    const { hote } = hoteFactice([
      {
        comptes_maj: [
          { ...revoque, actif: true, role: "administrateur", sel_hex: "bb", pin_hash_hex: "p1", mot_de_passe_hash_hex: "m1", premier_acces: false },
          { id: "c-supprime", identifiant: "ancien", role: "operateur", actif: true },
        ],
        invitations_maj: [{ code: "111111", statut: "consommee" }],
      },
    ]);
    await db.meta.put({ cle: CLE_INVITATIONS, valeur: [{ code: "111111", statut: "reservee" }, { code: "222222", statut: "active" }] });
    await new SynchroProprietaire(hote).cycle();
    expect(await db.comptes.toArray()).toEqual([
      { ...revoque, sel_hex: "bb", pin_hash_hex: "p1", mot_de_passe_hash_hex: "m1", premier_acces: false },
    ]);
    expect((await db.meta.get(CLE_INVITATIONS))?.valeur).toEqual([
      { code: "111111", statut: "consommee" },
      { code: "222222", statut: "active" },
    ]);
  });
});

describe("cycles", () => {
  it("never overlap: a call during a cycle asks for one more cycle after it", async () => {
    let enCours = 0;
    let maximum = 0;
    let liberer: () => void = () => {};
    const { hote } = hoteFactice();
    hote.tirer = vi.fn(async () => {
      enCours++;
      maximum = Math.max(maximum, enCours);
      if (vi.mocked(hote.tirer).mock.calls.length === 1) await new Promise<void>((r) => (liberer = r));
      enCours--;
      return { mutations: [], sessions: [], revision: 1 };
    });
    const synchro = new SynchroProprietaire(hote);
    const premier = synchro.cycle();
    await vi.waitFor(() => expect(hote.tirer).toHaveBeenCalledTimes(1));
    expect(await synchro.cycle()).toBe("deja_en_cours");
    liberer();
    expect(await premier).toBe("publie");
    expect(hote.tirer).toHaveBeenCalledTimes(2);
    expect(maximum).toBe(1);
  });

  it("runs every two seconds once armed and stops when disarmed", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    const { hote } = hoteFactice();
    const synchro = new SynchroProprietaire(hote);
    synchro.armer();
    await vi.advanceTimersByTimeAsync(2000);
    await vi.waitFor(() => expect(hote.publier).toHaveBeenCalledTimes(1));
    synchro.desarmer();
    await vi.advanceTimersByTimeAsync(6000);
    expect(hote.tirer).toHaveBeenCalledTimes(1);
  });
});

describe("publishing what changed since the last publish", () => {
  /** A host that takes differences: keeps each call, and answers `complet_requis` when told to. */
  function hoteAvecDifferences(tirages: Partial<ResultatTirage>[] = []) {
    const appels: { base: string; corps: Record<string, unknown> }[] = [];
    let numero = 0;
    let refuser = false;
    const hote: HoteSynchro = {
      tirer: vi.fn(async () => ({ mutations: [], sessions: [], revision: 1, ...(tirages.shift() ?? {}) })),
      publier: vi.fn(async () => ({ ok: true, revision: 1 })),
      publierDifference: vi.fn(async (base: string, texte: string) => {
        appels.push({ base, corps: JSON.parse(texte) as Record<string, unknown> });
        if (base !== "" && (refuser || base !== `p:${numero}`)) {
          refuser = false;
          return { ok: false, complet_requis: true, revision: 1 };
        }
        return { ok: true, revision: 1, publication: `p:${++numero}` };
      }),
    };
    return { hote, appels, tirages, refuserLaProchaine: () => (refuser = true) };
  }

  it("publishes the whole snapshot first, then only the records written since, then the whole again when the host asks", async () => {
    await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "Mme A" }, "chef");
    const { hote, appels, refuserLaProchaine } = hoteAvecDifferences();
    const synchro = new SynchroProprietaire(hote);
    await synchro.cycle();
    expect(appels[0].base).toBe("");
    expect(Object.keys(appels[0].corps)).toEqual(["app_nom", "app_version", "identifiant_paquet", "structure", "comptes", "invitations", "tables", "tombstones"]);

    await synchro.cycle();
    expect(appels[1]).toEqual({ base: "p:1", corps: {} });
    const f2 = await enregistrerFiche(TABLE, { id: "f2", beneficiaire_nom: "M. B" }, "chef");
    await synchro.cycle();
    expect(appels[2]).toEqual({ base: "p:2", corps: { tables: { [TABLE]: [f2] } } });

    refuserLaProchaine();
    await enregistrerFiche(TABLE, { id: "f3" }, "chef");
    await synchro.cycle();
    expect(appels.slice(3).map((a) => [a.base, Object.keys(a.corps).includes("tables")])).toEqual([["p:3", true], ["", true]]);
    expect((appels[4].corps.tables as Record<string, FicheModule[]>)[TABLE].map((f) => f.id)).toEqual(["f1", "f2", "f3"]);
    expect(hote.publier).not.toHaveBeenCalled();
  });

  it("sends a pulled change's record as the owner stores it, even when the pull wrote nothing", async () => {
    const stockee = await enregistrerFiche(TABLE, { id: "f1", op_uuid: "op-1", beneficiaire_nom: "Mme A" }, "chef");
    const { hote, appels, tirages } = hoteAvecDifferences();
    const synchro = new SynchroProprietaire(hote);
    await synchro.cycle();
    // The colleague's change carries an operation the owner already holds: nothing is written, yet the
    // host's copy (the colleague's version) must give way to the stored record.
    tirages.push({ mutations: [upsert({ id: "f1", op_uuid: "op-1", version_enregistrement: 1, beneficiaire_nom: "Autre" })] });
    await synchro.cycle();
    expect(appels[1].corps).toEqual({ tables: { [TABLE]: [stockee] } });
  });

  it("a failed publish makes the next one whole", async () => {
    const { hote } = hoteAvecDifferences();
    const synchro = new SynchroProprietaire(hote);
    await synchro.cycle();
    vi.mocked(hote.publierDifference!).mockRejectedValueOnce(new Error("hôte occupé"));
    expect(await synchro.cycle()).toBe("erreur");
    await synchro.cycle();
    expect(vi.mocked(hote.publierDifference!).mock.calls.map(([base]) => base)).toEqual(["", "p:1", ""]);
  });
});
