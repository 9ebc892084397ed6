// @vitest-environment node
// The page layout measures text with a committed table of the fonts' widths: it must be the table
// that the fonts pdfmake embeds give today, or the viewer's pages drift from the PDF's.
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { FICHIER_TABLE_METRIQUES, texteTableMetriques } from "./metriques-roboto.mjs";

describe("font widths used by the page layout", () => {
  it("are those of pdfmake's embedded Roboto files (run node scripts/metriques-roboto.mjs after a font change)", () => {
    expect(readFileSync(FICHIER_TABLE_METRIQUES, "utf8")).toBe(texteTableMetriques());
  });
});
