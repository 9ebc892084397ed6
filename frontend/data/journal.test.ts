import { createHash } from "node:crypto";
import Dexie from "dexie";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  GENESE_JOURNAL,
  db,
  empreinteSha256Hex,
  horodatageSuivant,
  journaliser,
  lireJournalEnOrdre,
  verifierChaineJournal,
} from "./index.ts";
import type { EntreeJournal } from "./index.ts";
import { viderBase } from "./test-utils.ts";

beforeEach(viderBase);
afterEach(() => {
  vi.useRealTimers();
});

async function journalEnOrdre(): Promise<EntreeJournal[]> {
  return db.journal.orderBy("horodatage").toArray();
}

async function remplirJournal(n: number): Promise<EntreeJournal[]> {
  for (let i = 0; i < n; i++) await journaliser(`u${i}`, "MAJ_PARAMETRES", "structure", `Organisme ${i}`);
  return journalEnOrdre();
}

describe("empreinteSha256Hex", () => {
  it.each(["", "abc", "é|Ω|😀", "a".repeat(1000)])("matches SHA-256 of the UTF-8 bytes of %j", (texte) => {
    expect(empreinteSha256Hex(texte)).toBe(createHash("sha256").update(texte, "utf8").digest("hex"));
  });
});

describe("journaliser", () => {
  it("starts the chain at the genesis value and links each entry to the previous digest", async () => {
    expect(await verifierChaineJournal()).toEqual({ intact: true, total: 0 });
    const premiere = await journaliser("proprietaire", "INITIALISATION", "appareil_maitre", "Clinique Juridique");
    expect(GENESE_JOURNAL).toMatch(/^[0-9a-f]{64}$/);
    expect(premiere.hash_precedent).toBe(GENESE_JOURNAL);
    expect(premiere.hash_courant).toBe(
      empreinteSha256Hex(
        [GENESE_JOURNAL, premiere.horodatage, "proprietaire", "INITIALISATION", "appareil_maitre", "Clinique Juridique"].join("|"),
      ),
    );
    const seconde = await journaliser("proprietaire", "ARRET_WIFI_LOCAL", "serveur_lan", "arrete");
    expect(seconde.hash_precedent).toBe(premiere.hash_courant);
    expect(await db.journal.get(seconde.id)).toEqual(seconde);
  });

  it("gives each entry an instant strictly later than the last one, even when the clock stands still or goes back", async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date("2026-12-01T10:00:00.000Z"));
    await remplirJournal(5);
    vi.setSystemTime(new Date("2026-11-30T08:00:00.000Z"));
    await journaliser("p", "ARRET_WIFI_LOCAL", "serveur_lan", "arrete");
    const entrees = await journalEnOrdre();
    expect(entrees.map((e) => e.horodatage)).toEqual([
      "2026-12-01T10:00:00.000Z",
      "2026-12-01T10:00:00.001Z",
      "2026-12-01T10:00:00.002Z",
      "2026-12-01T10:00:00.003Z",
      "2026-12-01T10:00:00.004Z",
      "2026-12-01T10:00:00.005Z",
    ]);
    expect(entrees.map((e) => e.utilisateur)).toEqual(["u0", "u1", "u2", "u3", "u4", "p"]);
    expect(await verifierChaineJournal()).toEqual({ intact: true, total: 6 });
  });

  it.each([
    [undefined, "2026-01-01T00:00:00.000Z", "2026-01-01T00:00:00.000Z"],
    ["2025-12-31T23:59:59.999Z", "2026-01-01T00:00:00.000Z", "2026-01-01T00:00:00.000Z"],
    ["2026-01-01T00:00:00.000Z", "2026-01-01T00:00:00.000Z", "2026-01-01T00:00:00.001Z"],
    ["2027-05-05T05:05:05.999Z", "2026-01-01T00:00:00.000Z", "2027-05-05T05:05:06.000Z"],
    ["pas une date", "2026-01-01T00:00:00.000Z", "2026-01-01T00:00:00.000Z"],
  ])("after %s at %s the instant is %s", (dernier, maintenant, attendu) => {
    expect(horodatageSuivant(dernier, new Date(maintenant))).toBe(attendu);
  });

  it("chains overlapping stand-alone appends one after the other", async () => {
    await Promise.all(Array.from({ length: 25 }, (_, i) => journaliser("p", "AJOUT_COLLABORATEUR", `c${i}`, "operateur")));
    const entrees = await journalEnOrdre();
    expect(entrees).toHaveLength(25);
    expect(entrees.map((e) => e.cible)).toEqual(Array.from({ length: 25 }, (_, i) => `c${i}`));
    expect(new Set(entrees.map((e) => e.hash_precedent)).size).toBe(25);
    expect(await verifierChaineJournal()).toEqual({ intact: true, total: 25 });
  });

  it("chains appends started together inside one transaction one after the other", async () => {
    await db.transaction("rw", db.journal, db.parametres, async () => {
      await Promise.all(Array.from({ length: 5 }, (_, i) => journaliser("p", "MAJ_PARAMETRES", "structure", `Organisme ${i}`)));
    });
    const entrees = await journalEnOrdre();
    expect(entrees.map((e) => e.details)).toEqual(Array.from({ length: 5 }, (_, i) => `Organisme ${i}`));
    expect(new Set(entrees.map((e) => e.horodatage)).size).toBe(5);
    expect(await verifierChaineJournal()).toEqual({ intact: true, total: 5 });
  });

  it("joins the caller's transaction, so a failed write drops its entry too", async () => {
    await journaliser("p", "INITIALISATION", "appareil_maitre", "X");
    await expect(
      db.transaction("rw", db.journal, db.parametres, async () => {
        await db.parametres.put({ cle: "structure", valeur: { nomOrganisme: "Y" } });
        await journaliser("p", "MAJ_PARAMETRES", "structure", "Y");
        throw new Error("échec forcé");
      }),
    ).rejects.toThrow("échec forcé");
    expect(await db.journal.count()).toBe(1);
    expect(await db.parametres.count()).toBe(0);
    // A call made inside a transaction that does not cover the journal still gets its own.
    await db.transaction("rw", db.parametres, () => Dexie.waitFor(journaliser("p", "MAJ_PARAMETRES", "structure", "Z")));
    expect(await verifierChaineJournal()).toEqual({ intact: true, total: 2 });
  });
});

describe("verifierChaineJournal", () => {
  const CHAMPS = ["utilisateur", "action", "cible", "details", "hash_precedent", "hash_courant"] as const;

  it.each(CHAMPS.flatMap((champ) => [0, 2, 4].map((k) => [champ, k] as const)))(
    "an altered %s in entry %i is reported at that index",
    async (champ, k) => {
      const entrees = await remplirJournal(5);
      await db.journal.update(entrees[k].id, { [champ]: `${entrees[k][champ]}x` });
      expect(await verifierChaineJournal()).toEqual({ intact: false, total: 5, anomalieIndex: k });
    },
  );

  it.each([0, 1, 3])("reports index %i when entry %i is deleted", async (k) => {
    const entrees = await remplirJournal(5);
    await db.journal.delete(entrees[k].id);
    expect(await verifierChaineJournal()).toEqual({ intact: false, total: 4, anomalieIndex: k });
  });

  it("stays intact after the most recent entry is removed", async () => {
    const entrees = await remplirJournal(5);
    await db.journal.delete(entrees[4].id);
    expect(await verifierChaineJournal()).toEqual({ intact: true, total: 4 });
  });

  it("reports an inserted entry that was chained by hand but is out of place", async () => {
    const entrees = await remplirJournal(3);
    // A copy of entry 1 slipped in right after entry 0 (same instant, id sorted after it).
    await db.journal.put({ ...entrees[1], id: "zzzz", horodatage: entrees[0].horodatage });
    expect(await verifierChaineJournal()).toMatchObject({ intact: false, total: 4, anomalieIndex: 1 });
  });
});

describe("lireJournalEnOrdre", () => {
  it("gives the instant index's order, ties broken by id as the database compares them", async () => {
    const entree = (id: string, horodatage: string): EntreeJournal => ({
      id,
      horodatage,
      hash_precedent: "",
      hash_courant: "",
      utilisateur: "u",
      action: "A",
      cible: "c",
      details: "",
    });
    // Same instants with ids that sort differently by code unit than by locale ("Z" < "a", "é" after "z").
    await db.journal.bulkAdd([
      entree("b", "2026-03-05T08:00:00.001Z"),
      entree("a", "2026-03-05T08:00:00.001Z"),
      entree("é", "2026-03-05T08:00:00.000Z"),
      entree("z", "2026-03-05T08:00:00.000Z"),
      entree("Z", "2026-03-05T08:00:00.000Z"),
      entree("0", "2026-03-06T00:00:00.000Z"),
      entree("m", "2025-12-31T23:59:59.999Z"),
    ]);
    const parIndex = (await db.journal.orderBy("horodatage").toArray()).map((e) => e.id);
    expect((await lireJournalEnOrdre()).map((e) => e.id)).toEqual(parIndex);
    expect(parIndex).toEqual(["m", "Z", "z", "é", "a", "b", "0"]);
  });
});
