// @vitest-environment node
// The page layout measures text with a committed table of the fonts' widths: it must be the table
// that the fonts pdfmake embeds give today, or the viewer's pages drift from the PDF's.
import { describe, expect, it } from "vitest";
import { metriquesRoboto } from "../../../scripts/metriques-roboto.mjs";
import { ROBOTO } from "./metriques-roboto.ts";

describe("font widths used by the page layout", () => {
  it("match pdfmake's embedded Roboto files (run scripts/metriques-roboto.mjs after a font change)", () => {
    expect(ROBOTO).toEqual(JSON.parse(JSON.stringify(metriquesRoboto())));
  });
});
