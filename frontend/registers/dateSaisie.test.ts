import { describe, expect, it } from "vitest";
import {
  grilleMois,
  jourAtteint,
  masquerDate,
  segmentSousCurseur,
  verifierDateComplete,
  verifierDateEnDirect,
  verifierDateSortie,
} from "./dateSaisie.ts";

describe("date masking", () => {
  it.each([
    ["3", "3"],
    ["31", "31"],
    ["310", "31/0"],
    ["3102", "31/02"],
    ["31022", "31/02/2"],
    ["31022026", "31/02/2026"],
    ["31/02/2026999", "31/02/2026"],
    ["2026-11-20", "20/11/2026"],
    ["  2026-11-20T10:00", "20/11/2026"],
    ["ab12cd", "12"],
  ])("%s → %s", (saisie, attendu) => expect(masquerDate(saisie)).toBe(attendu));
});

describe("live and full date checks", () => {
  const jour = "Le jour doit être compris entre 01 et 31.";
  const mois = "Le mois doit être compris entre 01 et 12.";
  it.each([
    ["", true, "La date est obligatoire (format JJ/MM/AAAA)."],
    ["", false, null],
    ["3", true, null],
    ["32", true, jour],
    ["00/05/20", true, jour],
    ["15/13", true, mois],
    ["15/1", true, null],
    ["31/02/2026", true, "La date 31/02/2026 n'existe pas dans le calendrier."],
    ["29/02/2027", true, "La date 29/02/2027 n'existe pas dans le calendrier."],
    ["29/02/2028", true, null],
    ["31/12/202", true, null],
  ])("live %j (required %s) → %s", (texte, obligatoire, message) => {
    expect(verifierDateEnDirect(texte, obligatoire)).toBe(message);
  });

  it.each([
    ["20/11/2026", null],
    ["00/05/2026", "La date 00/05/2026 n'existe pas dans le calendrier."],
    ["15/06/1899", "L'année doit être comprise entre 1900 et 2100."],
    ["15/13/2026", "Le mois doit être compris entre 01 et 12."],
    ["2026-11-20", "Format attendu : JJ/MM/AAAA (ex. 20/11/2026)."],
    ["1/1/2026", "Format attendu : JJ/MM/AAAA (ex. 20/11/2026)."],
    ["29/02/2000", null],
    ["29/02/2100", "La date 29/02/2100 n'existe pas dans le calendrier."],
  ])("on leaving %s → %s", (texte, message) => {
    expect(verifierDateSortie(texte, true)).toBe(message);
  });

  it("a valid date yields its year-month-day form", () => {
    expect(verifierDateComplete(" 05/03/2026 ")).toEqual({ valide: true, iso: "2026-03-05" });
  });
});

describe("calendar helpers", () => {
  it("selects the segment under the caret", () => {
    expect([0, 2, 3, 5, 6, 10].map(segmentSousCurseur)).toEqual([[0, 2], [0, 2], [3, 5], [3, 5], [6, 10], [6, 10]]);
  });
  it("starts weeks on Monday", () => {
    // 1 November 2026 is a Sunday; 1 June 2026 a Monday.
    expect(grilleMois(11, 2026)).toEqual({ decalage: 6, jours: 30 });
    expect(grilleMois(6, 2026)).toEqual({ decalage: 0, jours: 30 });
    expect(grilleMois(2, 2028).jours).toBe(29);
  });
  it.each([
    // day, month, year, key → month, year, day reached (null: key not used or out of the calendar's years)
    [15, 6, 2026, "ArrowLeft", { mois: 6, annee: 2026, jour: 14 }],
    [30, 6, 2026, "ArrowRight", { mois: 7, annee: 2026, jour: 1 }],
    [3, 3, 2026, "ArrowUp", { mois: 2, annee: 2026, jour: 24 }],
    [28, 12, 2026, "ArrowDown", { mois: 1, annee: 2027, jour: 4 }],
    [31, 3, 2026, "PageDown", { mois: 4, annee: 2026, jour: 30 }],
    [15, 1, 2026, "PageUp", { mois: 12, annee: 2025, jour: 15 }],
    // 10 June 2026 is a Wednesday; 2 November 2026 a Monday.
    [10, 6, 2026, "Home", { mois: 6, annee: 2026, jour: 8 }],
    [10, 6, 2026, "End", { mois: 6, annee: 2026, jour: 14 }],
    [2, 11, 2026, "End", { mois: 11, annee: 2026, jour: 8 }],
    [1, 1, 1920, "ArrowLeft", null],
    [31, 12, 2050, "ArrowDown", null],
    [10, 6, 2026, "a", null],
  ])("from %i/%i/%i, %s reaches %o", (jour, mois, annee, touche, attendu) => {
    expect(jourAtteint(jour, { mois, annee }, touche)).toEqual(attendu);
  });
});
