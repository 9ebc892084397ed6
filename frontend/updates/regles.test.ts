import { beforeEach, describe, expect, it } from "vitest";
import { acquitterBienvenue, versionBienvenue } from "./bienvenue.ts";
import { PERIODE_RAPPEL_MS, rappelDu } from "./rappel.ts";
import { CLES_STOCKAGE_MAJ } from "./stockage.ts";
import { comparerVersions } from "./versions.ts";

describe("comparerVersions", () => {
  it.each<[string, string, number]>([
    ["2.1.10", "2.1.9", 1],
    ["v2.2", "2.2.0", 0],
    ["2.2.0-beta", "2.2.0", 0],
    ["3", "2.9.9", 1],
    ["2.1.0", "2.2.0", -1],
    ["", "0.0.0", 0],
    ["V1.0.0", "0.9", 1],
    ["2.1.0.9", "2.1.0", 0],
    ["x.1", "0.1.0", 0],
  ])("(%j, %j) is %i", (a, b, attendu) => {
    expect(comparerVersions(a, b)).toBe(attendu);
  });
});

describe("update reminder", () => {
  beforeEach(() => localStorage.clear());
  const debut = 1_800_000_000_000;

  it("starts its clock at the first evaluation and is due only once 30 days have passed", () => {
    expect(rappelDu(debut)).toBe(false);
    expect(localStorage.getItem(CLES_STOCKAGE_MAJ.ancreRappel)).toBe(String(debut));
    expect(rappelDu(debut + PERIODE_RAPPEL_MS)).toBe(false);
    expect(rappelDu(debut + PERIODE_RAPPEL_MS + 1)).toBe(true);
  });

  it("counts from the last check when there is one, whatever the anchor", () => {
    localStorage.setItem(CLES_STOCKAGE_MAJ.ancreRappel, "1");
    localStorage.setItem(CLES_STOCKAGE_MAJ.derniereVerification, String(debut));
    expect(rappelDu(debut + PERIODE_RAPPEL_MS - 1)).toBe(false);
    expect(rappelDu(debut + PERIODE_RAPPEL_MS + 1)).toBe(true);
  });

  it("is never due when storage fails or holds nonsense", () => {
    const enPanne = { getItem: () => { throw new Error("refusé"); } } as unknown as Storage;
    expect(rappelDu(debut, enPanne)).toBe(false);
    localStorage.setItem(CLES_STOCKAGE_MAJ.ancreRappel, "n'importe quoi");
    expect(rappelDu(debut + 10 * PERIODE_RAPPEL_MS)).toBe(false);
  });
});

describe("welcome card of a new version", () => {
  beforeEach(() => localStorage.clear());

  it("shows nothing at a first start ever, and nothing when the version did not change", () => {
    expect(versionBienvenue("2.1.0")).toBeNull();
    expect(localStorage.getItem(CLES_STOCKAGE_MAJ.derniereVersionVue)).toBe("2.1.0");
    expect(versionBienvenue("2.1.0")).toBeNull();
  });

  it("shows the new version after an upgrade, across restarts, until acknowledged", () => {
    localStorage.setItem(CLES_STOCKAGE_MAJ.derniereVersionVue, "2.1.0");
    expect(versionBienvenue("2.2.0")).toBe("2.2.0");
    expect(versionBienvenue("2.2.0")).toBe("2.2.0");
    acquitterBienvenue("2.2.0");
    expect(versionBienvenue("2.2.0")).toBeNull();
    expect(localStorage.getItem(CLES_STOCKAGE_MAJ.bienvenueAAcquitter)).toBeNull();
  });

  it("shows nothing after going back to an older version", () => {
    localStorage.setItem(CLES_STOCKAGE_MAJ.derniereVersionVue, "2.2.0");
    expect(versionBienvenue("2.1.0")).toBeNull();
    expect(localStorage.getItem(CLES_STOCKAGE_MAJ.derniereVersionVue)).toBe("2.1.0");
  });
});
