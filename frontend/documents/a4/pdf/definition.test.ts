import { describe, expect, it } from "vitest";
import { JPEG_1PX, PNG_1PX, STRUCTURE_TEST, optionsTest, tableauTest } from "../exemple-test.ts";
import type { OptionsDocument, StructureDocument } from "../types.ts";
import type { DispositionTableau, Noeud, NoeudTableau } from "./contenu.ts";
import { construireDefinitionPdf } from "./definition.ts";
import { margesVerticales, remplissageCellulePt } from "./tableau.ts";

/** Every node of the content, depth first, in document order. */
function noeuds(racine: unknown): Noeud[] {
  const trouves: Noeud[] = [];
  const visiter = (n: unknown, profondeur: number) => {
    if (profondeur > 40 || n === null || typeof n !== "object") return;
    if (Array.isArray(n)) {
      n.forEach((e) => visiter(e, profondeur + 1));
      return;
    }
    trouves.push(n as Noeud);
    for (const valeur of Object.values(n)) visiter(valeur, profondeur + 1);
  };
  visiter(racine, 0);
  return trouves;
}

function textes(racine: unknown): string[] {
  return noeuds(racine)
    .map((n) => n.text)
    .filter((t): t is string => typeof t === "string" && t !== "");
}

function tableDocument(options: OptionsDocument) {
  const definition = construireDefinitionPdf(options);
  const table = definition.content.find((n) => typeof n.table === "object" && (n.table as NoeudTableau["table"]).headerRows === 1);
  if (!table) throw new Error("pas de tableau");
  return table as Noeud & NoeudTableau & { layout: DispositionTableau; fontSize: number };
}

function blocSignature(structure: StructureDocument) {
  const definition = construireDefinitionPdf(optionsTest({ structure, signable: true }));
  const bloc = definition.content.at(-1)!;
  expect(bloc.unbreakable).toBe(true);
  return bloc;
}

describe("PDF definition: page and order", () => {
  it.each([
    ["portrait", 9, 399, 140],
    ["landscape", 8.5, 582, 204],
  ] as const)("%s: A4 page, margins, default text size %s pt, stripe split 74 %% blue", (orientation, taille, bleu, or) => {
    const definition = construireDefinitionPdf(optionsTest({ orientation }));
    expect(definition.pageSize).toBe("A4");
    expect(definition.pageOrientation).toBe(orientation);
    expect(definition.pageMargins).toEqual([28, 28, 28, 42]);
    expect(definition.defaultStyle).toEqual({ font: "Roboto", fontSize: taille, color: "#111318" });
    const [bandeau] = definition.content;
    expect(bandeau.canvas).toEqual([
      expect.objectContaining({ x: 0, w: bleu, h: 5, color: "#1D3F91" }),
      expect.objectContaining({ x: bleu, w: or, h: 5, color: "#E8A808" }),
    ]);
  });

  it("orders stripe, header, rule, title, pairs, table, sections, signature", () => {
    const definition = construireDefinitionPdf(
      optionsTest({
        sousTitre: "Sous-titre",
        pairesFiche: [{ libelle: "Nom", valeur: "Awa", estMontant: false, pleineLargeur: false }],
        ...tableauTest(2, 3),
        sections: [{ titre: "Cadre légal", paragraphes: ["Texte"] }],
        signable: true,
      }),
    );
    const ordre = textes(definition.content);
    const position = (t: string) => ordre.indexOf(t);
    expect(position("Clinique Juridique Solidaire")).toBeLessThan(position("ÉTAT — FONDS"));
    expect(position("ÉTAT — FONDS")).toBeLessThan(position("Sous-titre"));
    expect(position("Sous-titre")).toBeLessThan(position("NOM"));
    expect(position("NOM")).toBeLessThan(position("Colonne 1"));
    expect(position("L2C3")).toBeLessThan(position("Cadre légal"));
    expect(position("Cadre légal")).toBeLessThan(position("Fait à Brazzaville, le 05/03/2026"));
    expect(definition.content[2].canvas).toEqual([
      expect.objectContaining({ lineWidth: 1.5, lineColor: "#1D3F91", y1: 0 }),
      expect.objectContaining({ lineWidth: 0.8, lineColor: "#E8A808", y1: 3 }),
    ]);
  });

  it("prints the title in upper case, with room depending on the sub-title", () => {
    const sansSousTitre = construireDefinitionPdf(optionsTest({ titre: "Fiche d'écoute — Médiation" })).content;
    const titre = sansSousTitre.find((n) => n.style === "titre")!;
    expect(titre.text).toBe("FICHE D'ÉCOUTE — MÉDIATION");
    expect(titre.margin).toEqual([0, 0, 0, 12]);
    const avec = construireDefinitionPdf(optionsTest({ sousTitre: "Registre" })).content;
    expect(avec.find((n) => n.style === "titre")!.margin).toEqual([0, 0, 0, 4]);
    expect(avec.find((n) => n.text === "Registre")).toMatchObject({ fontSize: 8.5, color: "#475569", alignment: "center" });
  });

  it("gives every page its footer on the right", () => {
    expect(construireDefinitionPdf(optionsTest({ orientation: "portrait" })).footer(1, 3)).toMatchObject({
      text: "A4 Portrait · Page 1 sur 3",
      alignment: "right",
      fontSize: 7.5,
      color: "#5A6070",
      margin: [28, 8, 28, 16],
    });
    expect(construireDefinitionPdf(optionsTest({ orientation: "landscape" })).footer(4, 4).text).toBe("A4 Paysage · Page 4 sur 4");
    expect(construireDefinitionPdf(optionsTest({ orientation: undefined })).pageOrientation).toBe("portrait");
  });
});

describe("PDF definition: header", () => {
  it("lists the organisation lines left and the mentions, reference and date right", () => {
    const [, entete] = construireDefinitionPdf(optionsTest({ reference: "FND-JVP-01" })).content;
    const [gauche, centre, droite] = entete.columns as Noeud[];
    expect(textes(gauche)).toEqual(["Clinique Juridique Solidaire", "Antenne de Poto-Poto"]);
    expect(centre.width).toBe(108);
    expect(textes(droite)).toEqual(["République du Congo", "Devise : FCFA (XAF)", "Réf. : FND-JVP-01", "Date : 05/03/2026"]);
    expect(droite).toMatchObject({ alignment: "right", fontSize: 8.5, color: "#334155" });
    const [, sansReference] = construireDefinitionPdf(optionsTest({ reference: "  " })).content;
    expect(textes(sansReference).some((t) => t.startsWith("Réf."))).toBe(false);
  });

  it.each([
    ["a PNG logo to show", { afficherLogo: true, logoDataUrl: PNG_1PX }, PNG_1PX],
    ["a JPEG logo to show", { afficherLogo: true, logoDataUrl: JPEG_1PX }, JPEG_1PX],
    ["a logo not to show", { afficherLogo: false, logoDataUrl: PNG_1PX }, undefined],
    ["a WebP logo", { afficherLogo: true, logoDataUrl: "data:image/webp;base64,UklGRiIAAABXRUJQ" }, undefined],
    ["a web address", { afficherLogo: true, logoDataUrl: "https://exemple.org/logo.png" }, undefined],
  ])("centre column with %s", (_nom, structure, attendu) => {
    const [, entete] = construireDefinitionPdf(optionsTest({ structure: { ...STRUCTURE_TEST, ...structure } })).content;
    const images = noeuds(entete).filter((n) => "image" in n);
    expect(images.map((n) => n.image)).toEqual(attendu ? [attendu] : []);
    if (attendu) expect(images[0].fit).toEqual([96, 54]);
  });
});

describe("PDF definition: field pairs", () => {
  const paire = (libelle: string, extra: Partial<{ estMontant: boolean; pleineLargeur: boolean }> = {}) => ({
    libelle,
    valeur: `valeur ${libelle}`,
    estMontant: false,
    pleineLargeur: false,
    ...extra,
  });

  function rangees(orientation: "portrait" | "landscape", paires: ReturnType<typeof paire>[]) {
    const contenu = construireDefinitionPdf(optionsTest({ orientation, pairesFiche: paires })).content;
    return contenu
      .filter((n) => Array.isArray(n.columns) && n.columnGap === 8)
      .concat(contenu.filter((n) => n.table && textes(n).some((t) => t.startsWith("valeur"))))
      .map((n) => ({ n, position: contenu.indexOf(n) }))
      .sort((a, b) => a.position - b.position)
      .map(({ n }) => (Array.isArray(n.columns) ? (n.columns as Noeud[]).map((c) => textes(c)[0] ?? "·") : [`plein:${textes(n)[0]}`]));
  }

  it.each([
    ["portrait", ["A", "B", "C"], [["A", "B"], ["C", "·"]]],
    ["landscape", ["A", "B", "C", "D"], [["A", "B", "C"], ["D", "·", "·"]]],
  ] as const)("%s places boxes in rows, completing the last", (orientation, libelles, attendu) => {
    expect(rangees(orientation, libelles.map((l) => paire(l)))).toEqual(attendu);
  });

  it("closes the current row before a full-width box", () => {
    const paires = [paire("A"), paire("Observations", { pleineLargeur: true }), paire("B"), paire("C")];
    expect(rangees("portrait", paires)).toEqual([["A", "·"], ["plein:OBSERVATIONS"], ["B", "C"]]);
  });

  it("styles labels, values and money boxes", () => {
    const contenu = construireDefinitionPdf(
      optionsTest({ pairesFiche: [paire("Dotation", { estMontant: true }), paire("Bailleur"), paire("Notes", { pleineLargeur: true })] }),
    ).content;
    const tous = noeuds(contenu);
    expect(tous.find((n) => n.text === "DOTATION")).toMatchObject({ fontSize: 7.5, bold: true, color: "#475569", margin: [0, 0, 0, 2] });
    expect(tous.find((n) => n.text === "valeur Dotation")).toMatchObject({ fontSize: 9.5, bold: true, color: "#1D3F91", alignment: "right" });
    expect(tous.find((n) => n.text === "valeur Bailleur")).toMatchObject({ fontSize: 9.5, color: "#111318", alignment: "left" });
    expect(tous.find((n) => n.text === "valeur Notes")).toMatchObject({ fontSize: 9.2 });
    const fonds = tous.filter((n) => typeof n.fillColor === "string" && Array.isArray(n.stack)).map((n) => [textes(n)[0], n.fillColor]);
    expect(fonds).toEqual([
      ["DOTATION", "#EEF2FF"],
      ["BAILLEUR", "#F8FAFC"],
      ["NOTES", "#F8FAFC"],
    ]);
    const boitePleine = contenu.find((n) => n.table && textes(n)[0] === "NOTES") as Noeud & { layout: DispositionTableau };
    const boite = tous.find((n) => n.table && textes(n)[0] === "BAILLEUR") as Noeud & { layout: DispositionTableau };
    const noeudFactice = { table: { widths: ["*"], body: [[]] } };
    expect([boite.layout.paddingLeft(0, noeudFactice), boite.layout.paddingTop(0, noeudFactice)]).toEqual([6, 5]);
    expect([boite.layout.hLineWidth(0, noeudFactice), boite.layout.hLineColor(0, noeudFactice)]).toEqual([0.65, "#CBD5E1"]);
    expect(boitePleine.layout.paddingLeft(0, noeudFactice)).toBe(7);
    expect(boitePleine.margin).toEqual([0, 0, 0, 6]);
  });
});

describe("PDF definition: table", () => {
  it.each([
    ["portrait", 6, 8.2],
    ["portrait", 5, 9],
    ["portrait", 7, 8.2],
    ["landscape", 8, 8],
    ["landscape", 9, 8],
    ["landscape", 7, 8.5],
  ] as const)("%s with %i columns uses %s pt text", (orientation, colonnes, taille) => {
    expect(tableDocument(optionsTest({ orientation, ...tableauTest(1, colonnes) })).fontSize).toBe(taille);
  });

  it("repeats the header, never splits rows, shares the width equally and stripes odd rows", () => {
    const t = tableDocument(optionsTest({ ...tableauTest(4, 3), ligneTotaux: ["TOTAL (4)", "", "10"] }));
    expect(t.table).toMatchObject({ headerRows: 1, dontBreakRows: true });
    // Fixed equal widths that, with padding (4.5 pt a side) and rules, fill the 539 pt exactly.
    const largeurs = t.table.widths as number[];
    expect(new Set(largeurs).size).toBe(1);
    const total = largeurs.reduce((a, b) => a + b, 0) + 3 * 2 * 4.5 + 2 * 0.9 + 2 * 0.65;
    expect(total).toBeGreaterThan(538.9);
    expect(total).toBeLessThanOrEqual(539);
    const [entete, ...corps] = t.table.body as Noeud[][];
    expect(entete[0]).toMatchObject({ text: "Colonne 1", bold: true, color: "#FFFFFF", fillColor: "#1D3F91" });
    expect(corps.map((ligne) => ligne[0].fillColor)).toEqual([undefined, "#F8FAFC", undefined, "#F8FAFC", "#E4E7EC"]);
    expect(corps.at(-1)!.map((c) => [c.text, c.bold, c.alignment])).toEqual([
      ["TOTAL (4)", true, "left"],
      ["", true, "right"],
      ["10", true, "right"],
    ]);
    expect(t.margin).toEqual([0, 0, 0, 8]);
  });

  it("draws the outer frame and header rule heavier and darker than the inner rules", () => {
    const t = tableDocument(optionsTest(tableauTest(3, 4)));
    const noeud = t as unknown as NoeudTableau;
    const horizontales = [0, 1, 2, 3, 4].map((i) => [t.layout.hLineWidth(i, noeud), t.layout.hLineColor(i, noeud)]);
    expect(horizontales).toEqual([
      [0.9, "#64748B"],
      [0.9, "#94A3B8"],
      [0.65, "#94A3B8"],
      [0.65, "#94A3B8"],
      [0.9, "#64748B"],
    ]);
    const verticales = [0, 1, 3, 4].map((i) => [t.layout.vLineWidth(i, noeud), t.layout.vLineColor(i, noeud)]);
    expect(verticales).toEqual([
      [0.9, "#64748B"],
      [0.65, "#94A3B8"],
      [0.65, "#94A3B8"],
      [0.9, "#64748B"],
    ]);
  });

  it.each([
    ["compact", "landscape", 3.5, 3],
    ["normal", "landscape", 5, 4.8],
    ["confort", "landscape", 7.5, 7.2],
    ["compact", "portrait", 3.5, 3],
    ["normal", "portrait", 4.5, 4.8],
    ["confort", "portrait", 7, 7.2],
  ] as const)("%s density in %s pads cells %s × %s pt", (densite, orientation, horizontal, vertical) => {
    expect(remplissageCellulePt(densite, orientation)).toEqual({ horizontal, vertical });
    const t = tableDocument(optionsTest({ orientation, densiteTableau: densite, ...tableauTest(1, 2) }));
    const noeud = t as unknown as NoeudTableau;
    expect([t.layout.paddingLeft(0, noeud), t.layout.paddingRight(1, noeud), t.layout.paddingTop(0, noeud)]).toEqual([
      horizontal,
      horizontal,
      vertical,
    ]);
  });

  it.each([
    ["top", "normal", [0, 0, 0, 5]],
    ["bottom", "normal", [0, 5, 0, 0]],
    ["middle", "normal", [0, 0, 0, 0]],
    ["top", "compact", [0, 0, 0, 3]],
    ["bottom", "confort", [0, 8, 0, 0]],
    ["middle", "confort", [0, 4, 0, 4]],
    ["middle", "compact", [0, 0, 0, 0]],
  ] as const)("vertical %s with %s padding gives cell margins %j", (v, pad, marges) => {
    expect(margesVerticales(v, pad)).toEqual(marges);
  });

  it("aligns headers and cells by their own alignment, else the column, else left", () => {
    const t = tableDocument(
      optionsTest({
        ...tableauTest(2, 3),
        alignements: ["center", "right"],
        alignementsEntetes: [{ h: "left", v: "top", pad: "compact" }],
        alignementsCellules: [[{}, { h: "left", v: "bottom" }], [{ h: "right", pad: "confort" }]],
        densiteTableau: "confort",
      }),
    );
    const [entete, l1, l2] = t.table.body as Noeud[][];
    expect(entete.map((c) => c.alignment)).toEqual(["left", "right", "left"]);
    expect(entete[0].margin).toEqual([0, 0, 0, 3]);
    expect(entete[1].margin).toEqual([0, 4, 0, 4]);
    expect(l1.map((c) => c.alignment)).toEqual(["center", "left", "left"]);
    expect(l1[1].margin).toEqual([0, 8, 0, 0]);
    expect(l2.map((c) => c.alignment)).toEqual(["right", "right", "left"]);
  });

  it("gives every row exactly one cell per column", () => {
    const t = tableDocument(optionsTest({ entetes: ["A", "B", "C"], lignes: [["1"], ["1", "2", "3", "4"]], ligneTotaux: ["TOTAL (2)"] }));
    expect((t.table.body as Noeud[][]).map((ligne) => ligne.map((c) => c.text))).toEqual([
      ["A", "B", "C"],
      ["1", "", ""],
      ["1", "2", "3"],
      ["TOTAL (2)", "", ""],
    ]);
  });

  it("has no table without headers", () => {
    const contenu = construireDefinitionPdf(optionsTest({ entetes: [], lignes: [["perdu"]] })).content;
    expect(textes(contenu)).not.toContain("perdu");
  });
});

describe("PDF definition: sections", () => {
  it("frames sections by kind and lists their points", () => {
    const contenu = construireDefinitionPdf(
      optionsTest({
        sections: [
          { titre: "Libre", paragraphes: ["p1", "p2"], points: ["a", "b"] },
          { titre: "Simple", paragraphes: ["p"], encadre: "simple" },
          { titre: "Juridique", paragraphes: ["p"], encadre: "juridique" },
        ],
      }),
    ).content;
    const [libre, simple, juridique] = contenu.slice(-3);
    expect(libre.table).toBeUndefined();
    expect(libre.margin).toEqual([0, 3, 0, 7]);
    expect(noeuds(libre).find((n) => n.text === "Libre")).toMatchObject({ fontSize: 10.5, bold: true, color: "#1D3F91" });
    expect(noeuds(libre).find((n) => n.text === "p1")).toMatchObject({ fontSize: 9, lineHeight: 1.35 });
    expect(noeuds(libre).find((n) => Array.isArray(n.ul))).toMatchObject({ ul: ["a", "b"], fontSize: 8.8, margin: [8, 2, 0, 4] });
    const cadre = (n: Noeud) => {
      const layout = n.layout as DispositionTableau;
      const factice = { table: { widths: ["*"], body: [[]] } };
      return [(n.table as { body: Noeud[][] }).body[0][0].fillColor, layout.hLineColor(0, factice), layout.hLineWidth(0, factice), n.margin];
    };
    expect(cadre(simple)).toEqual(["#F8FAFC", "#CBD5E1", 0.75, [0, 3, 0, 7]]);
    expect(cadre(juridique)).toEqual(["#FFFBEB", "#E8A808", 0.75, [0, 3, 0, 7]]);
  });
});

describe("PDF definition: signature block", () => {
  it("is absent when the document is not signable", () => {
    const definition = construireDefinitionPdf(optionsTest({ signable: false }));
    expect(textes(definition.content).some((t) => t.startsWith("Fait à"))).toBe(false);
  });

  it.each([
    ["defaults for empty city and function", { villeSignature: " ", signataireFonction: "" }, "Fait à ________, le 05/03/2026", "Le Responsable"],
    ["the stored city and function", {}, "Fait à Brazzaville, le 05/03/2026", "La Coordinatrice"],
  ])("uses %s", (_nom, changement, faitA, fonction) => {
    const bloc = blocSignature({ ...STRUCTURE_TEST, ...changement });
    const lignes = textes(bloc);
    expect(lignes.slice(0, 2)).toEqual([faitA, fonction]);
    expect(noeuds(bloc).find((n) => n.text === faitA)).toMatchObject({ fontSize: 8.5, color: "#475569" });
  });

  it.each([
    ["no image asked", {}, [], "Signature et cachet"],
    ["a signature asked without an image", { apposerSignature: true }, [], "Signature et cachet"],
    ["a WebP signature", { apposerSignature: true, signatureDataUrl: "data:image/webp;base64,UklGRg==" }, [], "Signature et cachet"],
    ["a PNG signature", { apposerSignature: true, signatureDataUrl: PNG_1PX }, [[PNG_1PX, [105, 64]]], "Signature importée"],
    ["a stamp only", { apposerCachet: true, cachetDataUrl: JPEG_1PX }, [[JPEG_1PX, [72, 72]]], "Signature importée"],
    [
      "signature and stamp",
      { apposerSignature: true, signatureDataUrl: PNG_1PX, apposerCachet: true, cachetDataUrl: JPEG_1PX },
      [
        [PNG_1PX, [105, 64]],
        [JPEG_1PX, [72, 72]],
      ],
      "Signature importée",
    ],
    ["stored images not asked for", { signatureDataUrl: PNG_1PX, cachetDataUrl: PNG_1PX }, [], "Signature et cachet"],
  ])("with %s", (_nom, changement, images, mention) => {
    const bloc = blocSignature({ ...STRUCTURE_TEST, ...changement });
    expect(noeuds(bloc).filter((n) => "image" in n).map((n) => [n.image, n.fit])).toEqual(images);
    expect(textes(bloc)).toContain(mention);
    expect(textes(bloc)).not.toContain(mention === "Signature et cachet" ? "Signature importée" : "Signature et cachet");
    if (mention === "Signature et cachet") {
      expect(noeuds(bloc).find((n) => n.text === mention)).toMatchObject({ fontSize: 8, color: "#5A6070", margin: [0, 18, 0, 32] });
    }
  });

  it.each([
    ["title and name", { signataireTitre: "Me", signataireNom: "Awa Mbemba" }, "Me Awa Mbemba"],
    ["name only", { signataireTitre: "", signataireNom: "Awa Mbemba" }, "Awa Mbemba"],
    ["neither", { signataireTitre: " ", signataireNom: "" }, undefined],
  ])("ends with the signatory's %s", (_nom, changement, attendu) => {
    const bloc = blocSignature({ ...STRUCTURE_TEST, ...changement });
    const derniere = textes(bloc).at(-1);
    if (attendu) {
      expect(derniere).toBe(attendu);
      expect(noeuds(bloc).find((n) => n.text === attendu)).toMatchObject({ fontSize: 10, bold: true, color: "#1D3F91" });
    } else {
      expect(derniere).toBe("Signature et cachet");
    }
  });

  it("sits in a 240-wide right column, 18 below the content", () => {
    const bloc = blocSignature(STRUCTURE_TEST);
    expect(bloc.margin).toEqual([0, 18, 0, 0]);
    const colonnes = noeuds(bloc).find((n) => Array.isArray(n.columns))!.columns as Noeud[];
    expect(colonnes.map((c) => c.width)).toEqual(["*", 240]);
  });
});
