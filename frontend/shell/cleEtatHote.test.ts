import { afterEach, describe, expect, it, vi } from "vitest";

const definirCleEtatWifi = vi.fn(async (_cle: Uint8Array) => {});
vi.mock("../native/index.ts", async (original) => ({
  ...(await original<typeof import("../native/index.ts")>()),
  definirCleEtatWifi: (cle: Uint8Array) => definirCleEtatWifi(new Uint8Array(cle)),
}));

const { installerCleDonnees, oublierCleDonnees } = await import("../data/chiffrement/cleActive.ts");
const { deriverCleEtatWifi } = await import("../data/chiffrement/cleEtatWifi.ts");
const { transmettreCleEtatAuHote } = await import("./cleEtatHote.ts");

afterEach(() => {
  oublierCleDonnees();
  definirCleEtatWifi.mockClear();
});

describe("the host's state key", () => {
  it("follows every data key installed, derived and never the data key itself, and is subscribed once", async () => {
    transmettreCleEtatAuHote();
    transmettreCleEtatAuHote();
    const premiere = new Uint8Array(32).fill(7);
    const seconde = new Uint8Array(32).fill(9);
    installerCleDonnees(premiere);
    installerCleDonnees(seconde);
    await vi.waitFor(() => expect(definirCleEtatWifi).toHaveBeenCalledTimes(2));
    expect(definirCleEtatWifi.mock.calls[0][0]).toEqual(deriverCleEtatWifi(premiere));
    expect(definirCleEtatWifi.mock.calls[1][0]).toEqual(deriverCleEtatWifi(seconde));
    expect(definirCleEtatWifi.mock.calls[0][0]).not.toEqual(premiere);
  });

  it("a host that refuses the key leaves the data key installed", async () => {
    transmettreCleEtatAuHote();
    definirCleEtatWifi.mockRejectedValueOnce(new Error("cle_etat_refusee"));
    const avertir = vi.spyOn(console, "warn").mockImplementation(() => {});
    installerCleDonnees(new Uint8Array(32).fill(3));
    await vi.waitFor(() => expect(avertir).toHaveBeenCalled());
    const { cleDonneesInstallee } = await import("../data/chiffrement/cleActive.ts");
    expect(cleDonneesInstallee()).toEqual(new Uint8Array(32).fill(3));
    avertir.mockRestore();
  });
});
