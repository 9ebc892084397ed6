import { afterEach, describe, expect, it } from "vitest";
import { octetsEnBase64 } from "../native/index.ts";
import { coffreHote } from "./coffreHote.ts";

const g = globalThis as unknown as Record<string, unknown>;

/** A desktop host answering the key-store commands with `reponse`. */
function bureau(reponse: (cmd: string) => unknown) {
  g.__OKAVIX__ = { core: { invoke: async (cmd: string) => JSON.stringify(await reponse(cmd)) } };
}

afterEach(() => {
  delete g.__OKAVIX__;
});

describe("the host's key store seen by the data key's protection", () => {
  const cle = new Uint8Array(32).fill(5);

  it.each([
    ["no desktop host", null],
    ["a store that does not answer", () => ({ ok: false, raison: "indisponible", message: "aucun trousseau" })],
    ["a host that throws", () => Promise.reject(new Error("pont rompu"))],
  ])("%s: nothing wrapped, the password alone keeps the key", async (_cas, reponse) => {
    if (reponse) bureau(reponse);
    expect(await coffreHote.proteger(cle)).toBeNull();
  });

  it("a store that answers wraps, and opens what it wrapped", async () => {
    bureau((cmd) =>
      cmd === "proteger_cle" ? { ok: true, blobBase64: octetsEnBase64(Uint8Array.of(1, 2, 3)) } : { ok: true, cleBase64: octetsEnBase64(cle) },
    );
    expect(await coffreHote.proteger(cle)).toEqual(Uint8Array.of(1, 2, 3));
    expect(await coffreHote.ouvrir(Uint8Array.of(1, 2, 3))).toEqual({ ok: true, cle });
  });

  it("a blob of another account is refused, not taken for a missing store", async () => {
    bureau(() => ({ ok: false, raison: "refuse", message: "pas ce trousseau" }));
    expect(await coffreHote.ouvrir(Uint8Array.of(9))).toEqual({ ok: false, raison: "refuse" });
  });
});
