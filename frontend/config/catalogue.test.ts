import { describe, expect, it } from "vitest";
import {
  APPLICATION,
  EMETTEUR,
  MODULES,
  PAYS,
  appliquerCalculs,
  aujourdhui,
  estChampMontant,
  genererCode,
  libellePays,
  moduleParId,
  moduleParTable,
  nomDossierApplication,
  paysParCode,
} from "./index.ts";

const module5 = moduleParId("module5")!;
const module3 = moduleParId("module3")!;

function indicateur(module: typeof module5, libelle: string) {
  const trouve = module.indicateurs.find((i) => i.libelle === libelle);
  if (!trouve) throw new Error(`indicateur absent : ${libelle}`);
  return trouve;
}

describe("catalogue structure", () => {
  it("holds the five modules in order with their tables, lookups by id and by table", () => {
    expect(MODULES.map((m) => [m.id, m.table])).toEqual([
      ["module1", "permanences_ecoute_juridique"],
      ["module2", "mediations_communautaires"],
      ["module3", "orientations_aide_legale"],
      ["module4", "campagnes_acces_droit"],
      ["module5", "fonds_aide_juridique"],
    ]);
    for (const m of MODULES) {
      expect(moduleParId(m.id)).toBe(m);
      expect(moduleParTable(m.table)).toBe(m);
    }
    expect(moduleParId("module6")).toBeUndefined();
    expect(moduleParTable("comptes")).toBeUndefined();
  });

  it.each(MODULES.map((m) => [m.id, m] as const))("%s is consistent: columns, sort, status, options, samples", (_id, m) => {
    const cles = m.champs.map((c) => c.cle);
    expect(new Set(cles).size).toBe(cles.length);
    expect(m.colonnes).toHaveLength(6);
    for (const colonne of m.colonnes) expect(cles).toContain(colonne);
    expect(cles).toContain(m.triDefaut.colonne);
    expect(m.champs.filter((c) => c.type === "statut")).toHaveLength(1);
    for (const c of m.champs) {
      expect(Boolean(c.options?.length)).toBe(c.type === "select" || c.type === "statut");
      expect(Boolean(c.calcule)).toBe(c.type === "calcule");
    }
    // Only the code field (first) and the date field (second) have a generator.
    expect(m.champs.filter((c) => c.auto).map((c) => c.type)).toEqual(["texte", "date"]);
    expect(m.exemples).toHaveLength(3);
    for (const exemple of m.exemples) {
      for (const cle of Object.keys(exemple)) expect(cles).toContain(cle);
      const statut = m.champs.find((c) => c.type === "statut")!;
      expect(statut.options).toContain(exemple[statut.cle]);
    }
    expect(m.documents).toHaveLength(1);
    expect(m.documents[0]).toMatchObject({ format: "A4", signable: true });
    expect(m.parametres).toEqual([]);
  });
});

describe("money-like fields", () => {
  it("are exactly the four amounts of the catalogue", () => {
    const montants = MODULES.flatMap((m) => m.champs.filter((c) => estChampMontant(c.cle, c.type)).map((c) => c.cle));
    expect(montants).toEqual(["appui_frais_timbres", "montant_attendu", "montant_verse", "reste_a_payer"]);
  });

  it.each([
    ["prix_unitaire", "montant", true],
    ["nb_rencontres", "entier", false],
    ["total_frais", "entier", true],
    ["cout_total", "calcule", true],
    ["taux_reussite_total", "calcule", false],
    ["MONTANT_Du", "calcule", true],
    ["duree_loyer", "entier", false],
    ["montant_libre", "texte", false],
    ["participants_touches", "entier", false],
  ] as const)("%s (%s) → %s", (cle, type, attendu) => {
    expect(estChampMontant(cle, type)).toBe(attendu);
  });
});

describe("module5 computed balance and indicators", () => {
  it("computes 115000, 0 and 30000 for the samples and the indicators over them", () => {
    const fiches = module5.exemples.map((e) => appliquerCalculs(module5, e));
    expect(fiches.map((f) => f.reste_a_payer)).toEqual([115000, 0, 30000]);
    expect(module5.exemples[0]).not.toHaveProperty("reste_a_payer");
    expect(module5.indicateurs.map((i) => [i.libelle, i.estMontant, i.formule(fiches)])).toEqual([
      ["Total encaissé", true, 340000],
      ["Reste à recouvrer", true, 145000],
      ["Fonds & Caisse (Justifié sur pièces)", false, 1],
      ["Total fonds & caisse", false, 3],
    ]);
  });

  it.each([
    [{ montant_attendu: 1000, montant_verse: 2500 }, 0],
    [{ montant_attendu: "25 000", montant_verse: "5000,5" }, 19999.5],
    [{ montant_attendu: "abc", montant_verse: 10 }, 0],
    [{}, 0],
  ])("balance of %o is %d", (valeurs, attendu) => {
    expect(appliquerCalculs(module5, valeurs).reste_a_payer).toBe(attendu);
  });

  it("leaves cancelled records out of money sums but counts them", () => {
    const fiches = [
      { appui_frais_timbres: 5000, statut: "Dossier déposé" },
      { appui_frais_timbres: 7000, statut: "Annulée" },
      { appui_frais_timbres: "", statut: "Avocat commis" },
      { statut: "Dossier déposé" },
    ];
    expect(indicateur(module3, "Total appui timbres/frais").formule(fiches)).toBe(5000);
    expect(indicateur(module3, "Orientations (Dossier déposé)").formule(fiches)).toBe(2);
    expect(indicateur(module3, "Total orientations").formule(fiches)).toBe(4);
  });
});

describe("generators and identity", () => {
  it("builds codes from the year and the last four millisecond digits, repeating every 10 s", () => {
    const instant = new Date(2026, 2, 5, 10, 0, 0);
    instant.setTime(instant.getTime() - (instant.getTime() % 10000) + 482);
    expect(genererCode("DOS", instant)).toBe("DOS-2026-0482");
    expect(genererCode("DOS", new Date(instant.getTime() + 10000))).toBe("DOS-2026-0482");
    expect(moduleParId("module1")!.champs[0].auto!()).toMatch(/^DOS-\d{4}-\d{4}$/);
    expect(module5.champs[0].auto!()).toMatch(/^FON-\d{4}-\d{4}$/);
  });

  it("gives today as JJ/MM/AAAA", () => {
    expect(aujourdhui(new Date(2026, 2, 5))).toBe("05/03/2026");
    expect(module5.champs[1].auto!()).toBe(aujourdhui());
  });

  it.each([
    ["OKAVIX Jurivex Pro", "OKAVIX Jurivex Pro"],
    ["  Éléphant/Été — ça:*?  ", "ElephantEte  ca"],
    ["ÉÉ//", "EE"],
    ["«»", "OKAVIX"],
  ])("application folder of %j is %j", (nom, attendu) => {
    expect(nomDossierApplication(nom)).toBe(attendu);
  });

  it("names the application from the build configuration", () => {
    expect(APPLICATION).toMatchObject({
      nom: "OKAVIX Jurivex Pro",
      identifiantPaquet: "com.okavix.jurivex",
      prefixeHwid: "JVP",
      version: "2.1.0",
    });
    expect(nomDossierApplication()).toBe("OKAVIX Jurivex Pro");
    expect(APPLICATION.clesPubliquesBase64Url).toHaveLength(2);
    for (const cle of APPLICATION.clesPubliquesBase64Url) {
      expect(cle).toMatch(/^[A-Za-z0-9_-]{43}$/);
      expect(Buffer.from(cle, "base64url")).toHaveLength(32);
    }
    expect(EMETTEUR.telephoneChiffres).toMatch(/^\d+$/);
    expect(EMETTEUR.telephone.replace(/\D/g, "")).toBe(EMETTEUR.telephoneChiffres);
    for (const image of [EMETTEUR.logo, EMETTEUR.signature, EMETTEUR.cachet]) {
      expect(image.startsWith("data:image/png;base64,iVBORw0KGgo")).toBe(true);
    }
  });
});

describe("countries", () => {
  it("falls back to the Republic of the Congo and reads as name, code and currency", () => {
    expect(PAYS).toHaveLength(13);
    expect(paysParCode("CD")).toMatchObject({ devise: "CDF", deviseAffichee: "CDF", indicatif: "+243" });
    expect(paysParCode("XX").code).toBe("CG");
    expect(paysParCode(undefined).code).toBe("CG");
    expect(libellePays(paysParCode("SN"))).toBe("Sénégal (+221 — FCFA)");
  });
});
