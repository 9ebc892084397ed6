import { afterEach, describe, expect, it, vi } from "vitest";
import { lireManifesteViaHote, plateformeRequete } from "./hoteMaj.ts";

type Invoke = (nom: string, args?: Record<string, unknown>) => Promise<unknown>;

function hoteBureau(invoke: Invoke) {
  (globalThis as { __OKAVIX__?: unknown }).__OKAVIX__ = { core: { invoke: vi.fn(invoke) } };
  return (globalThis as unknown as { __OKAVIX__: { core: { invoke: ReturnType<typeof vi.fn> } } }).__OKAVIX__.core.invoke;
}

describe("the desktop host's manifest fetch and platform", () => {
  afterEach(() => {
    delete (globalThis as { __OKAVIX__?: unknown }).__OKAVIX__;
  });

  it("reads status, body and error from the host's answer, and a refusal as status 0 with its text", async () => {
    const invoke = hoteBureau(async () => JSON.stringify({ status: 503, body: "indisponible", error: "" }));
    expect(await lireManifesteViaHote("https://www.okavix.app/m")).toEqual({ status: 503, body: "indisponible", error: "" });
    expect(invoke).toHaveBeenCalledWith("verifier_manifeste_maj_http", { url: "https://www.okavix.app/m" });
    hoteBureau(async () => {
      throw "Destination manifeste non autorisée (UNI-33).";
    });
    expect(await lireManifesteViaHote("https://ailleurs.example/m")).toEqual({ status: 0, body: "", error: "Destination manifeste non autorisée (UNI-33)." });
  });

  it("answers nothing without a host", async () => {
    expect(await lireManifesteViaHote("https://www.okavix.app/m")).toBeNull();
    expect(await plateformeRequete()).toBe("android");
  });

  it("sends the platform name the host reports, else windows", async () => {
    hoteBureau(async (nom) => (nom === "plateforme_hote" ? "linux" : null));
    expect(await plateformeRequete()).toBe("linux");
    hoteBureau(async () => {
      throw new Error("commande inconnue");
    });
    expect(await plateformeRequete()).toBe("windows");
  });
});
