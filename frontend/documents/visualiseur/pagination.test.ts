import { describe, expect, it } from "vitest";
import { optionsTest, tableauTest } from "../a4/exemple-test.ts";
import type { OptionsDocument, PaireFiche, SectionDocument } from "../a4/types.ts";
import { rangeesPaires } from "../a4/mise-en-page/hauteurs.ts";
import { paginer as miseEnPage, type PageVisualiseur } from "./pagination.ts";

const paginer = (options: OptionsDocument, certificat = false): PageVisualiseur[] => miseEnPage(options, certificat).pages;

/** Everything drawn, page by page, in drawing order (the repeated table header aside): pairs, rows, totals, section titles, paragraphs, points, signature. */
function contenu(_options: OptionsDocument, pages: PageVisualiseur[]): string[][] {
  return pages.map((page) => {
    const vu: string[] = [];
    for (let i = page.paires[0]; i < page.paires[1]; i++) vu.push(`paire ${i}`);
    for (let l = page.debut; l < page.fin; l++) vu.push(`ligne ${l}`);
    if (page.totaux) vu.push("totaux");
    for (const m of page.sections) {
      if (m.avecTitre) vu.push(`titre ${m.indice}`);
      for (let j = m.paragraphes[0]; j < m.paragraphes[1]; j++) vu.push(`§ ${m.indice}.${j}`);
      for (let j = m.points[0]; j < m.points[1]; j++) vu.push(`• ${m.indice}.${j}`);
    }
    if (page.signature) vu.push("signature");
    return vu;
  });
}

/** What a document holds, in order, once each. */
function attendu(options: OptionsDocument): string[] {
  const tout: string[] = (options.pairesFiche ?? []).map((_, i) => `paire ${i}`);
  tout.push(...options.lignes.map((_, l) => `ligne ${l}`));
  if (options.ligneTotaux) tout.push("totaux");
  (options.sections ?? []).forEach((s, i) => {
    tout.push(`titre ${i}`, ...s.paragraphes.map((_, j) => `§ ${i}.${j}`), ...(s.points ?? []).map((_, j) => `• ${i}.${j}`));
  });
  if (options.signable) tout.push("signature");
  return tout;
}

const PHRASE = "Ouvrez une ligne pour consulter la fiche complète, partager sur WhatsApp ou imprimer la fiche. ";

function section(i: number, nbParagraphes: number, nbPoints: number, encadre?: SectionDocument["encadre"]): SectionDocument {
  return {
    titre: `Section ${i}`,
    paragraphes: Array.from({ length: nbParagraphes }, (_, j) => `${PHRASE.repeat(2 + (j % 3))}(${i}.${j})`),
    points: Array.from({ length: nbPoints }, (_, j) => `Point ${i}.${j} : ${PHRASE}`),
    ...(encadre ? { encadre } : {}),
  };
}

const paire = (i: number, valeur = `v${i}`): PaireFiche => ({ libelle: `Champ ${i}`, valeur, estMontant: false, pleineLargeur: false });

describe("viewer pages of a table", () => {
  it.each([
    ["40 rows in landscape", "landscape", 40],
    ["40 rows in portrait", "portrait", 40],
    ["90 rows in portrait", "portrait", 90],
    ["no row", "landscape", 0],
  ] as const)("%s: every row once, in order, the totals and the signature with the last rows", (_nom, orientation, nbLignes) => {
    const options = optionsTest({ orientation, ...tableauTest(nbLignes, 3), ligneTotaux: ["TOTAL", "", "9"], signable: true });
    const pages = paginer(options);
    expect(contenu(options, pages).flat()).toEqual(attendu(options));
    expect(pages.every((p) => p.tableau)).toBe(true);
    expect(pages.map((p) => p.signature)).toEqual(pages.map((_, i) => i === pages.length - 1));
    if (nbLignes > 0) expect(pages.at(-1)!.fin).toBeGreaterThan(pages.at(-1)!.debut);
    // The top of the document opens the first page only, as on paper.
    expect(pages.map((p) => p.entete)).toEqual(pages.map((_, i) => i === 0));
  });

  it("fits more rows on a later page (no header block) than on the first", () => {
    const pages = paginer(optionsTest({ orientation: "landscape", ...tableauTest(120, 3) }));
    expect(pages.length).toBeGreaterThan(2);
    expect(pages[1]!.fin - pages[1]!.debut).toBeGreaterThan(pages[0]!.fin - pages[0]!.debut);
  });

  it("covers every row once, in order, the totals row and the signature with the last rows only", () => {
    const options = optionsTest({ orientation: "landscape", ...tableauTest(40, 2), ligneTotaux: ["TOTAL", "9"], signable: true });
    const pages = paginer(options);
    expect(pages.length).toBeGreaterThan(1);
    expect(pages.map((p) => p.totaux)).toEqual(pages.map((_, i) => i === pages.length - 1));
    expect(contenu(options, pages).flat()).toEqual(attendu(options));
  });

  it("keeps the table header on an empty table's page", () => {
    const pages = paginer(optionsTest(tableauTest(0, 4)));
    expect(pages).toHaveLength(1);
    expect(pages[0]!.tableau).toBe(true);
  });
});

describe("viewer pages of a long document", () => {
  it("keeps a short document with pairs, sections and a signature on one page", () => {
    const options = optionsTest({ pairesFiche: [paire(0), paire(1), paire(2)], sections: [section(0, 2, 3, "simple")], signable: true });
    const pages = paginer(options);
    expect(pages).toHaveLength(1);
    expect(contenu(options, pages)[0]).toEqual(attendu(options));
  });

  it.each([
    ["portrait", "portrait"],
    ["landscape", "landscape"],
  ] as const)("continues many sections on further pages in %s, each part once and in order", (_nom, orientation) => {
    const options = optionsTest({
      orientation,
      sections: Array.from({ length: 14 }, (_, i) => section(i, 3, i % 2 === 0 ? 3 : 0, i < 3 ? "simple" : undefined)),
    });
    const pages = paginer(options);
    expect(pages.length).toBeGreaterThan(orientation === "portrait" ? 2 : 3);
    expect(contenu(options, pages).flat()).toEqual(attendu(options));
    expect(pages.map((p) => p.numero)).toEqual(pages.map((_, i) => i + 1));
    // No page ends on a section title without any of its text.
    for (const vu of contenu(options, pages)) expect(vu[vu.length - 1]).not.toMatch(/^titre/);
  });

  it("cuts one section longer than a sheet, the first part marked as the one with the title", () => {
    const options = optionsTest({ sections: [section(0, 40, 20, "juridique")] });
    const pages = paginer(options);
    expect(pages.length).toBeGreaterThan(1);
    expect(contenu(options, pages).flat()).toEqual(attendu(options));
    expect(pages.flatMap((p) => p.sections.map((m) => m.avecTitre))).toEqual(pages.map((_, i) => i === 0));
  });

  it("gives a longer document more pages, and a landscape one more pages than portrait", () => {
    const sections = (n: number) => Array.from({ length: n }, (_, i) => section(i, 3, 2));
    const nb = (n: number, orientation: "portrait" | "landscape") => paginer(optionsTest({ orientation, sections: sections(n) })).length;
    expect(nb(30, "portrait")).toBeGreaterThan(nb(10, "portrait"));
    expect(nb(30, "landscape")).toBeGreaterThan(nb(30, "portrait"));
  });

  it("continues a record sheet of many field pairs, long values included, with its signature on the last page", () => {
    const longue = `${PHRASE.repeat(12)}\nFin.`;
    const options = optionsTest({
      pairesFiche: Array.from({ length: 60 }, (_, i) => (i % 10 === 9 ? { ...paire(i, longue), pleineLargeur: true } : paire(i))),
      signable: true,
    });
    const pages = paginer(options);
    expect(pages.length).toBeGreaterThan(1);
    expect(contenu(options, pages).flat()).toEqual(attendu(options));
    // A page starts on a whole row of boxes.
    const debutsRangees = rangeesPaires(options.pairesFiche!, 2).map((r) => r[0]);
    for (const page of pages) expect(debutsRangees).toContain(page.paires[0]);
  });

  it("takes the last paragraph along with the signature block when the last page is full: never a signature alone", () => {
    const plein = (n: number, signable: boolean) => optionsTest({ sections: [section(0, n, 0)], signable });
    // The most paragraphs one page holds.
    let n = 1;
    while (n < 60 && paginer(plein(n + 1, false)).length === 1) n++;
    expect(paginer(plein(n, false))).toHaveLength(1);
    const avec = paginer(plein(n, true));
    const vu = contenu(plein(n, true), avec);
    expect(vu).toHaveLength(2);
    expect(vu.flat()).toEqual(attendu(plein(n, true)));
    expect(vu[1]).toEqual(["titre 0", `§ 0.${n - 1}`, "signature"].filter((t) => vu[1]!.includes(t)));
    expect(vu[1]!.at(-1)).toBe("signature");
    expect(vu[1]!.length).toBeGreaterThan(1);
  });

  it("puts the sections after a table on the table's last page when they fit", () => {
    const options = optionsTest({ ...tableauTest(20, 3), ligneTotaux: ["T", "", "1"], sections: [section(0, 1, 0)] });
    const pages = paginer(options);
    expect(pages).toHaveLength(1);
    expect(contenu(options, pages)).toEqual([attendu(options)]);
  });

  it("keeps a certificate on one page whatever its length", () => {
    const options = optionsTest({ ...tableauTest(100, 3), sections: [section(0, 40, 0)], signable: true });
    expect(contenu(options, paginer(options, true))).toEqual([attendu(options)]);
  });
});
