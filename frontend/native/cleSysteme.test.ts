import { afterEach, describe, expect, it } from "vitest";
import { deprotegerCleSysteme, ErreurCleSysteme, octetsEnBase64, protegerCleSysteme } from "./index.ts";

type G = Record<string, unknown>;
const g = globalThis as unknown as G;

type Invoke = (cmd: string, args?: Record<string, unknown>) => Promise<unknown>;

/** A desktop host that answers with `repondre` and records every call. */
function installerBureau(repondre: Invoke): [string, unknown][] {
  const appels: [string, unknown][] = [];
  g.__OKAVIX__ = {
    core: {
      invoke: (cmd: string, args?: Record<string, unknown>) => {
        appels.push([cmd, args]);
        return repondre(cmd, args);
      },
    },
  };
  return appels;
}

const cle = Uint8Array.from({ length: 32 }, (_, i) => (i * 7 + 3) & 0xff);
const blob = Uint8Array.from([1, 0, 255, 128, 64, 9, 200]);

afterEach(() => {
  delete g.__OKAVIX__;
  delete g.__OKAVIX_INTERNALS__;
  delete g.Capacitor;
});

describe("key wrap by the system", () => {
  it("is unavailable without a desktop host, as in a colleague's browser, with no call made", async () => {
    g.Capacitor = { isNativePlatform: () => true, Plugins: { OkavixNative: {} } };
    await expect(protegerCleSysteme(cle)).rejects.toMatchObject({ name: "ErreurCleSysteme", raison: "indisponible" });
    expect(await deprotegerCleSysteme(blob)).toEqual({ ok: false, raison: "indisponible" });
  });

  it("sends the key as base64 and gives back the blob's bytes", async () => {
    const appels = installerBureau(async () => JSON.stringify({ ok: true, blobBase64: octetsEnBase64(blob) }));
    expect(await protegerCleSysteme(cle)).toEqual(blob);
    expect(appels).toEqual([["proteger_cle", { cleBase64: octetsEnBase64(cle) }]]);
  });

  it.each([
    ["indisponible", "indisponible"],
    ["refuse", "refuse"],
    ["a reason this page does not know", "refuse"],
  ] as const)("throws with the host's message and the reason %s", async (raisonHote, raison) => {
    installerBureau(async () => JSON.stringify({ ok: false, raison: raisonHote, message: "Trousseau du système indisponible." }));
    const echec = await protegerCleSysteme(cle).catch((e: unknown) => e);
    expect(echec).toBeInstanceOf(ErreurCleSysteme);
    expect(echec).toMatchObject({ raison, message: "Trousseau du système indisponible." });
  });

  it("lets the host's rejection of a key of the wrong length reach the caller", async () => {
    installerBureau(async () => {
      throw new Error("Clé de données invalide : 32 octets sont attendus.");
    });
    await expect(protegerCleSysteme(cle.subarray(1))).rejects.toThrow("32 octets");
  });
});

describe("key unwrap by the system", () => {
  it("sends the blob as base64 and gives back the key's bytes", async () => {
    const appels = installerBureau(async () => JSON.stringify({ ok: true, cleBase64: octetsEnBase64(cle) }));
    expect(await deprotegerCleSysteme(blob)).toEqual({ ok: true, cle });
    expect(appels).toEqual([["deproteger_cle", { blobBase64: octetsEnBase64(blob) }]]);
  });

  it.each<[string, Invoke, string]>([
    ["no key store in the session", async () => JSON.stringify({ ok: false, raison: "indisponible", message: "m" }), "indisponible"],
    ["a blob of another account", async () => JSON.stringify({ ok: false, raison: "refuse", message: "m" }), "refuse"],
    ["a reason this page does not know", async () => JSON.stringify({ ok: false, raison: "autre", message: "m" }), "refuse"],
    ["a host without the command", async () => Promise.reject(new Error("Commande inconnue « deproteger_cle ».")), "indisponible"],
    ["an answer that is not JSON", async () => "pas du json", "indisponible"],
  ])("never throws: %s gives %s", async (_cas, repondre, raison) => {
    installerBureau(repondre);
    expect(await deprotegerCleSysteme(blob)).toEqual({ ok: false, raison });
  });
});
