import { describe, expect, it } from "vitest";
import { moduleParId } from "../config/index.ts";
import { appliquerTentative } from "./evaluation.ts";
import { pageImpressionTitre } from "./titreImpression.ts";
import { certificatDe } from "./titres.ts";

const resultat = appliquerTentative(undefined, { apprenantId: "a", apprenantNom: "x", moduleId: "module1", note: 16, maintenant: new Date(2026, 10, 3) });

describe("certificate print page", () => {
  it("escapes the learner's name and prints the body without the threshold", () => {
    const html = pageImpressionTitre(certificatDe(moduleParId("module1")!, resultat, `<img src=x onerror="alert(1)"> & Cie`));
    expect(html).toContain("&lt;img src=x onerror=&quot;alert(1)&quot;&gt; &amp; Cie");
    expect(html).not.toContain("<img src=x");
    const page = new DOMParser().parseFromString(html, "text/html");
    expect(page.querySelector(".apprenant")?.textContent).toBe(`<img src=x onerror="alert(1)"> & Cie`);
    expect(page.querySelector(".corps")?.textContent).toMatch(/avec la note vérifiée de 16\/20\.$/);
    expect(page.querySelector("h1")?.textContent).toBe("CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE");
    expect([...page.querySelectorAll(".signature img")].map((i) => i.getAttribute("alt"))).toEqual(["Signature Manager OKAVIX", "Cachet officiel OKAVIX"]);
    expect(page.querySelector("style")?.textContent).toContain("size: A4 portrait; margin: 12mm;");
  });
});
