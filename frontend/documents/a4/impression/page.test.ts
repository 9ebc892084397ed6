import { describe, expect, it } from "vitest";
import { JPEG_1PX, PNG_1PX, STRUCTURE_TEST, optionsTest, tableauTest } from "../exemple-test.ts";
import type { OptionsDocument } from "../types.ts";
import { pageImpression } from "./page.ts";

function lire(options: OptionsDocument) {
  const html = pageImpression(options);
  return { html, doc: new DOMParser().parseFromString(html, "text/html") };
}

const texte = (el: Element | null) => el?.textContent ?? "";

describe("print page", () => {
  it("is a complete French page titled by the document", () => {
    const { html, doc } = lire(optionsTest({ titre: "État — Fonds" }));
    expect(html.startsWith("<!DOCTYPE html>")).toBe(true);
    expect(doc.documentElement.lang).toBe("fr");
    expect(doc.title).toBe("État — Fonds");
    expect(texte(doc.querySelector("h1"))).toBe("ÉTAT — FONDS");
    expect(doc.querySelector("meta[charset]")?.getAttribute("charset")).toBe("utf-8");
  });

  it("escapes every stored text, so nothing stored becomes markup", () => {
    const piege = `<img src=x onerror="alert(1)"><script>alert(2)</script>&amp;"`;
    const { html, doc } = lire(
      optionsTest({
        titre: `Titre ${piege}`,
        sousTitre: piege,
        reference: piege,
        structure: {
          ...STRUCTURE_TEST,
          nomOrganisme: piege,
          niveaux: [piege],
          mentionsDroite: piege,
          villeSignature: piege,
          signataireFonction: piege,
          signataireNom: piege,
        },
        pairesFiche: [{ libelle: piege, valeur: piege, estMontant: false, pleineLargeur: false }],
        entetes: [piege],
        lignes: [[piege]],
        ligneTotaux: [piege],
        sections: [{ titre: piege, paragraphes: [piege], points: [piege] }],
        signable: true,
      }),
    );
    expect(doc.querySelectorAll("script, img").length).toBe(0);
    expect(html).not.toContain("<script>");
    expect(html).not.toContain("<img src=x");
    expect(doc.title).toBe(`Titre ${piege}`);
    expect(texte(doc.querySelector("td"))).toBe(piege);
    expect(texte(doc.querySelector(".pied span"))).toBe(piege);
    expect(texte(doc.querySelector(".signature .nom"))).toBe(`Me ${piege}`);
  });

  it.each([
    ["PNG images", PNG_1PX, 3],
    ["JPEG images", JPEG_1PX, 3],
    ["WebP images", "data:image/webp;base64,UklGRiIAAABXRUJQ", 0],
    ["script addresses", 'javascript:alert(1)" onload="alert(2)', 0],
    ["web addresses", "https://exemple.org/image.png", 0],
  ])("uses %s only when they are PNG or JPEG data", (_nom, image, nombre) => {
    const { doc } = lire(
      optionsTest({
        structure: {
          ...STRUCTURE_TEST,
          afficherLogo: true,
          logoDataUrl: image,
          apposerSignature: true,
          signatureDataUrl: image,
          apposerCachet: true,
          cachetDataUrl: image,
        },
        signable: true,
      }),
    );
    const images = [...doc.querySelectorAll("img")];
    expect(images.length).toBe(nombre);
    for (const img of images) expect(img.getAttribute("src")).toBe(image);
    expect(texte(doc.querySelector(".signature"))).toContain(nombre ? "Signature importée" : "Signature et cachet");
    if (nombre) expect(doc.querySelector(".logo img")?.getAttribute("alt")).toBe("Logo entreprise");
  });

  it.each([
    ["portrait", "size: A4 portrait", "margin: 12mm", "repeat(2, 1fr)", "font-size: 12px; margin-bottom", "A4 Portrait"],
    ["landscape", "size: A4 landscape", "margin: 10mm", "repeat(3, 1fr)", "font-size: 11px; margin-bottom", "A4 Paysage"],
  ] as const)("%s: page size, print margin, pair grid, table text", (orientation, taille, marge, grille, tableau, format) => {
    const { html, doc } = lire(optionsTest({ orientation, ...tableauTest(1, 2) }));
    for (const attendu of [taille, marge, grille, tableau]) expect(html).toContain(attendu);
    expect(texte(doc.querySelector(".pied span:last-child"))).toBe(format);
  });

  it("numbers the printed pages from the page counters, never with a fixed 'Page 1 sur 1'", () => {
    const { html, doc } = lire(optionsTest(tableauTest(200, 3)));
    expect(html).toMatch(/@bottom-right\s*\{\s*content:\s*"Page " counter\(page\) " sur " counter\(pages\)/);
    expect(doc.body.textContent).not.toMatch(/Page \d+ sur \d+/);
  });

  it("carries header, mentions, reference and date", () => {
    const { doc } = lire(optionsTest({ reference: "FND-JVP-01" }));
    expect([...doc.querySelectorAll(".organisme div")].map(texte)).toEqual(["Clinique Juridique Solidaire", "Antenne de Poto-Poto"]);
    expect([...doc.querySelectorAll(".droite div")].map(texte)).toEqual([
      "République du Congo",
      "Devise : FCFA (XAF)",
      "Réf. : FND-JVP-01",
      "Date : 05/03/2026",
    ]);
  });

  it("shows the sub-title under the title", () => {
    expect(texte(lire(optionsTest({ sousTitre: "Registre papier" })).doc.querySelector("h1 + .sous-titre"))).toBe("Registre papier");
    expect(lire(optionsTest()).doc.querySelector(".sous-titre")).toBeNull();
  });

  it("lays out pairs with money and full-width boxes", () => {
    const { doc } = lire(
      optionsTest({
        pairesFiche: [
          { libelle: "Dotation", valeur: "300 000 FCFA", estMontant: true, pleineLargeur: false },
          { libelle: "Observations", valeur: "Longue note", estMontant: false, pleineLargeur: true },
        ],
      }),
    );
    expect([...doc.querySelectorAll(".paire")].map((p) => [p.className, texte(p.querySelector(".libelle")), texte(p.querySelector(".valeur"))])).toEqual([
      ["paire montant", "Dotation", "300 000 FCFA"],
      ["paire pleine", "Observations", "Longue note"],
    ]);
  });

  it("aligns and pads table cells, header repeated, totals last", () => {
    const { doc } = lire(
      optionsTest({
        ...tableauTest(2, 3),
        ligneTotaux: ["TOTAL (2)", "", "9"],
        alignements: ["center"],
        alignementsEntetes: [undefined as never, { h: "right", v: "bottom", pad: "compact" }],
        alignementsCellules: [[{}, { h: "center", v: "top", pad: "confort" }]],
        densiteTableau: "compact",
      }),
    );
    expect(doc.querySelector("table > thead > tr")).not.toBeNull();
    const styles = (selecteur: string) => [...doc.querySelectorAll(selecteur)].map((c) => c.getAttribute("style"));
    expect(styles("th")).toEqual([
      "text-align:center;vertical-align:middle;padding:6px 9px",
      "text-align:right;vertical-align:bottom;padding:6px 9px",
      "text-align:left;vertical-align:middle;padding:6px 9px",
    ]);
    expect(styles("tbody tr:first-child td")).toEqual([
      "text-align:center;vertical-align:middle;padding:6px 9px",
      "text-align:center;vertical-align:top;padding:14px 16px",
      "text-align:left;vertical-align:middle;padding:6px 9px",
    ]);
    const totaux = doc.querySelector("tbody tr:last-child")!;
    expect(totaux.className).toBe("totaux");
    expect([...totaux.children].map((c) => [texte(c), (c as HTMLElement).style.textAlign])).toEqual([
      ["TOTAL (2)", "center"],
      ["", "right"],
      ["9", "right"],
    ]);
  });

  it("frames sections by kind", () => {
    const { doc } = lire(
      optionsTest({
        sections: [
          { titre: "A", paragraphes: ["p"], encadre: "juridique" },
          { titre: "B", paragraphes: ["p"], points: ["x", "y"] },
        ],
      }),
    );
    expect([...doc.querySelectorAll("section.section")].map((s) => s.className)).toEqual(["section juridique", "section"]);
    expect([...doc.querySelectorAll("section.section li")].map(texte)).toEqual(["x", "y"]);
  });

  it("signs with the defaults when city and function are empty", () => {
    const { doc } = lire(optionsTest({ signable: true, structure: { ...STRUCTURE_TEST, villeSignature: "", signataireFonction: "" } }));
    expect(texte(doc.querySelector(".fait-a"))).toBe("Fait à ________, le 05/03/2026");
    expect(texte(doc.querySelector(".fonction"))).toBe("Le Responsable");
    expect(lire(optionsTest({ signable: false })).doc.querySelector(".signature")).toBeNull();
  });
});
