import { describe, expect, it, vi } from "vitest";

const etat = vi.hoisted(() => ({ essais: 0 }));
vi.mock("pdfmake/build/pdfmake.min.js", () => {
  etat.essais += 1;
  if (etat.essais === 1) throw new Error("réseau coupé");
  return { default: { createPdf: () => ({}) } };
});
vi.mock("pdfmake/build/vfs_fonts.js", () => ({ default: { "Roboto-Regular.ttf": "AAA" } }));

import { chargerMoteurPdf } from "./rendu.ts";

describe("loading pdfmake", () => {
  it("retries after a failed load, then keeps the loaded library", async () => {
    await expect(chargerMoteurPdf()).rejects.toThrow();
    const premier = await chargerMoteurPdf();
    expect(premier.fichiers).toEqual({ "Roboto-Regular.ttf": "AAA" });
    expect(await chargerMoteurPdf()).toBe(premier);
    expect(chargerMoteurPdf()).toBe(chargerMoteurPdf());
  });
});
