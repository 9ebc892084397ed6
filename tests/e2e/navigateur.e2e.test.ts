// A colleague's browser: the same front end served over plain http on the local network.
import { afterAll, describe, expect, it } from "vitest";
import { attendrePage, capturer, demarrerChromium, servirDist, toutArreter } from "./harness.ts";

afterAll(toutArreter);

describe("front end in Chromium", () => {
  it("renders the entry page without any host", async () => {
    const { url } = await servirDist();
    const navigateur = await demarrerChromium({ largeur: 390, hauteur: 844 });
    await navigateur.url(url);
    await attendrePage(navigateur);
    const etat = await navigateur.execute(() => ({
      hote: "__OKAVIX__" in window || "__OKAVIX_INTERNALS__" in window,
      langue: document.documentElement.lang,
      theme: document.documentElement.dataset.theme,
    }));
    expect(etat).toEqual({ hote: false, langue: "fr", theme: "clair" });
    await capturer(navigateur, "chromium-telephone-demarrage");
  });
});
