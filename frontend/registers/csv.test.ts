import { describe, expect, it } from "vitest";
import { appliquerCalculs, moduleParId } from "../config/index.ts";
import { decouperLignes, lireCellules, lireCsvImport, nomFichierCsv, texteCsvExport, valeurCsv } from "./csv.ts";

const module5 = moduleParId("module5")!;

describe("CSV export text", () => {
  it("writes BOM, labels, stored values and CR LF between lines", () => {
    const fiches = module5.exemples.map((e) => appliquerCalculs(module5, e));
    const texte = texteCsvExport(module5.champs, fiches);
    expect(texte.startsWith("\uFEFF")).toBe(true);
    const lignes = texte.slice(1).split("\r\n");
    expect(lignes).toHaveLength(4);
    expect(lignes[0]).toBe(
      "N° pièce / ligne;Date opération;Bailleur / Bénéficiaire;Affectation;Mode;Dotation / Budget;Montant exécuté;Solde disponible;Statut;Justificatifs & impact social",
    );
    expect(lignes[1]).toBe(
      "FND-JVP-01;25/11/2026;Programme Accès au Droit Pour Tous;Fonds timbres état civil;Virement projet;300000;185000;115000;En cours d'exécution;37 actes de naissance d'enfants démunis financés sur reçus de mairie.",
    );
    expect(lignes[2]).toContain(";Location véhicule, sonorisation portable et eau pour les 4 bénévoles.");
    expect(texte.endsWith("\r\n")).toBe(false);
  });

  it.each([
    ["a;b", '"a;b"'],
    ['dit "oui"', '"dit ""oui"""'],
    ["ligne\nsuite", '"ligne\nsuite"'],
    ["a, b", "a, b"],
    [undefined, ""],
    [12500.5, "12500,5"],
    [300000, "300000"],
  ])("value %j → %j", (v, attendu) => expect(valeurCsv(v)).toBe(attendu));

  it("names the file after the module and today", () => {
    expect(nomFichierCsv("module1", "01/12/2026")).toBe("module1-01-12-2026.csv");
  });
});

describe("CSV import text", () => {
  it("reads quoted cells, doubled quotes and separators inside quotes", () => {
    expect(lireCellules(' a ;"b;c";"d ""e""";x"y;z"w;', ";")).toEqual(["a", "b;c", 'd "e"', "xy;zw", ""]);
  });

  it("drops blank lines and the BOM, keeps a quoted line break whole", () => {
    expect(decouperLignes('\uFEFFa;b\r\n\r\n  \n1;"x\r\ny"\n2;z')).toEqual(["a;b", '1;"x\ny"', "2;z"]);
  });

  it("keeps every row when a cell holds a stray quote", () => {
    const texte = 'code_ligne;libelle_source;observations\nA;Écran 24" neuf;x\nB;Deux;y\nC;"Trois\nlignes";z\nD;Quatre;w';
    const r = lireCsvImport(texte, module5.champs);
    expect(r.ok && r.lignes.map((l) => [l.code_ligne, l.libelle_source])).toEqual([
      ["A", "Écran 24 neuf;x"],
      ["B", "Deux"],
      ["C", "Trois\nlignes"],
      ["D", "Quatre"],
    ]);
  });

  it("matches headers by key or label in any case and order, and reads numbers", () => {
    const texte = "MONTANT_ATTENDU;code_ligne;inconnue;montant exécuté\n12 500,50;L1;zzz;abc\n";
    const r = lireCsvImport(texte, module5.champs);
    expect(r).toEqual({ ok: true, lignes: [{ est_exemple: false, montant_attendu: 12500.5, code_ligne: "L1", montant_verse: 0 }] });
  });

  it("uses the comma when the header has no semicolon; missing cells stay absent", () => {
    const r = lireCsvImport("code_ligne,libelle_source,statut\nA,\"Un, deux\"\n", module5.champs);
    expect(r).toEqual({ ok: true, lignes: [{ est_exemple: false, code_ligne: "A", libelle_source: "Un, deux" }] });
  });

  it("refuses a file without data lines", () => {
    expect(lireCsvImport("\uFEFFcode_ligne\n\n", module5.champs)).toEqual({
      ok: false,
      message: "Le fichier CSV ne contient aucune donnée à importer.",
    });
  });

  it("reads back what it exports", () => {
    const fiche = {
      ...appliquerCalculs(module5, { ...module5.exemples[0], montant_attendu: 1234.5, montant_verse: 123.456 }),
      observations: 'Deux lignes;\n"citées"',
    };
    const r = lireCsvImport(texteCsvExport(module5.champs, [fiche]), module5.champs);
    // The computed field comes back as text; the import recomputes it before saving.
    expect(r.ok && r.lignes[0]).toEqual({ est_exemple: false, ...fiche, reste_a_payer: "1111,044" });
  });
});
