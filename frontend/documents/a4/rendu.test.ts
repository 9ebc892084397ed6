import { describe, expect, it, vi } from "vitest";

type Ecouteurs = Record<string, (valeur?: unknown) => void>;
const moteur = vi.hoisted(() => ({
  createPdf: vi.fn(),
  /** What the next stream does when it is ended. */
  scenario: (_ecouteurs: Record<string, (valeur?: unknown) => void>) => {},
}));

vi.mock("pdfmake/build/pdfmake.min.js", () => ({ default: { createPdf: moteur.createPdf } }));
vi.mock("pdfmake/build/vfs_fonts.js", () => ({ default: { "Roboto-Regular.ttf": "AAA", "Roboto-Medium.ttf": "BBB" } }));

import { optionsTest } from "./exemple-test.ts";
import { construireDefinitionPdf } from "./pdf/definition.ts";
import { policesRoboto } from "./polices.ts";
import { rendrePdfBase64 } from "./rendu.ts";

moteur.createPdf.mockImplementation(() => ({
  getStream: () => {
    const ecouteurs: Ecouteurs = {};
    return {
      on: (evenement: string, ecouteur: (valeur?: unknown) => void) => void (ecouteurs[evenement] = ecouteur),
      end: () => moteur.scenario(ecouteurs),
    };
  },
}));

describe("Roboto font declaration", () => {
  it("maps each variant to its standard file, the regular one when a file is missing", () => {
    expect(policesRoboto({ "Roboto-Regular.ttf": 1, "Roboto-Medium.ttf": 1, "Roboto-Italic.ttf": 1, "Roboto-MediumItalic.ttf": 1 })).toEqual({
      Roboto: { normal: "Roboto-Regular.ttf", bold: "Roboto-Medium.ttf", italics: "Roboto-Italic.ttf", bolditalics: "Roboto-MediumItalic.ttf" },
    });
    expect(policesRoboto({ "Roboto-Regular.ttf": 1, "Roboto-Medium.ttf": 1 })).toEqual({
      Roboto: { normal: "Roboto-Regular.ttf", bold: "Roboto-Medium.ttf", italics: "Roboto-Regular.ttf", bolditalics: "Roboto-Regular.ttf" },
    });
  });
});

describe("rendering to base64", () => {
  it("hands pdfmake the fonts and their files, and joins the streamed bytes", async () => {
    moteur.scenario = (e) => {
      e.data(new Uint8Array([0x25, 0x50, 0x44]));
      e.data(new Uint8Array([0x46, 0x2d]));
      e.end();
    };
    const definition = construireDefinitionPdf(optionsTest());
    await expect(rendrePdfBase64(definition)).resolves.toBe(btoa("%PDF-"));
    const [passee, , polices, fichiers] = moteur.createPdf.mock.calls[0];
    expect(passee).toBe(definition);
    expect(polices).toEqual({
      Roboto: { normal: "Roboto-Regular.ttf", bold: "Roboto-Medium.ttf", italics: "Roboto-Regular.ttf", bolditalics: "Roboto-Regular.ttf" },
    });
    expect(fichiers).toEqual({ "Roboto-Regular.ttf": "AAA", "Roboto-Medium.ttf": "BBB" });
  });

  it("rejects when the stream fails or pdfmake throws", async () => {
    moteur.scenario = (e) => e.error(new Error("police absente"));
    await expect(rendrePdfBase64(construireDefinitionPdf(optionsTest()))).rejects.toThrow("police absente");
    moteur.createPdf.mockImplementationOnce(() => {
      throw new Error("image illisible");
    });
    await expect(rendrePdfBase64(construireDefinitionPdf(optionsTest()))).rejects.toThrow("image illisible");
  });
});
