import { afterEach, describe, expect, it, vi } from "vitest";
import { effacerStockage, ecrireStockage, lireJsonStockage, lireStockage, type ZoneStockage } from "./stockage.ts";

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
  sessionStorage.clear();
});

const ZONES: Array<[ZoneStockage, Storage]> = [
  ["local", localStorage],
  ["session", sessionStorage],
];

describe("web storage", () => {
  it.each(ZONES)("reads, writes and removes in %s storage only", (zone, stockage) => {
    expect(ecrireStockage("cle", '{"a":1}', zone)).toBe(true);
    expect(stockage.getItem("cle")).toBe('{"a":1}');
    expect(lireJsonStockage("cle", zone)).toEqual({ a: 1 });
    expect(lireStockage("cle", zone === "local" ? "session" : "local")).toBeNull();
    effacerStockage("cle", zone);
    expect(lireStockage("cle", zone)).toBeNull();
  });

  it.each([["pas du json"], ["{"], [""]])("reads the unreadable JSON %j as nothing", (brut) => {
    localStorage.setItem("cle", brut);
    expect(lireJsonStockage("cle")).toBeNull();
  });

  it("never throws when the browser refuses storage (private mode, full quota, no access)", () => {
    const refus = () => {
      throw new DOMException("refusé", "SecurityError");
    };
    for (const methode of ["getItem", "setItem", "removeItem"] as const) vi.spyOn(Storage.prototype, methode).mockImplementation(refus);
    expect(ecrireStockage("cle", "valeur")).toBe(false);
    expect(lireStockage("cle")).toBeNull();
    expect(lireJsonStockage("cle", "session")).toBeNull();
    expect(() => effacerStockage("cle", "session")).not.toThrow();
    vi.restoreAllMocks();
    vi.spyOn(window, "localStorage", "get").mockImplementation(refus);
    expect(lireStockage("cle")).toBeNull();
    expect(ecrireStockage("cle", "valeur")).toBe(false);
  });
});
