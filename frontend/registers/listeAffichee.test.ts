import { describe, expect, it } from "vitest";
import { appliquerCalculs, moduleParId } from "../config/index.ts";
import { FILTRE_TOUS, listeAffichee, normaliserRecherche, triApresClic, trierParModification } from "./listeAffichee.ts";
import type { FicheRegistre } from "./types.ts";

const module1 = moduleParId("module1")!;
const module5 = moduleParId("module5")!;

function exemples(id: "module1" | "module5"): FicheRegistre[] {
  const module = moduleParId(id)!;
  return module.exemples.map((e, i) => ({
    ...appliquerCalculs(module, e),
    id: `ex-${id}-${i + 1}`,
    est_exemple: true,
    modifie_le: `2026-12-01T10:00:0${i}.000Z`,
  }));
}

const criteres = (c: Partial<Parameters<typeof listeAffichee>[2]> = {}) => ({
  recherche: "",
  filtreStatut: FILTRE_TOUS,
  colonneTri: null,
  sensTri: "asc" as const,
  ...c,
});

describe("search", () => {
  it("ignores case and accents and searches metadata", () => {
    expect(normaliserRecherche("Médiation ÉTÉ")).toBe("mediation ete");
    const fiches = exemples("module1");
    expect(listeAffichee(fiches, module1.champs, criteres({ recherche: " ndzale " })).map((f) => f.id)).toEqual(["ex-module1-1"]);
    expect(listeAffichee(fiches, module1.champs, criteres({ recherche: "EX-MODULE1" }))).toHaveLength(3);
    expect(listeAffichee(fiches, module1.champs, criteres({ recherche: "introuvable" }))).toHaveLength(0);
  });

  it("filters on the exact status text and combines with search", () => {
    const fiches = exemples("module1");
    expect(listeAffichee(fiches, module1.champs, criteres({ filtreStatut: "Conseil délivré" })).map((f) => f.id)).toEqual(["ex-module1-3"]);
    expect(listeAffichee(fiches, module1.champs, criteres({ filtreStatut: "Conseil délivré", recherche: "ndzal" }))).toEqual([]);
  });
});

describe("sorting", () => {
  const ids = (l: FicheRegistre[]) => l.map((f) => f.id);
  it("sorts money numerically and dates by calendar order", () => {
    const fiches = exemples("module5");
    const parVerse = listeAffichee(fiches, module5.champs, criteres({ colonneTri: "montant_verse" }));
    expect(parVerse.map((f) => f.montant_verse)).toEqual([65000, 90000, 185000]);
    const m1 = listeAffichee(exemples("module1"), module1.champs, criteres({ colonneTri: "date_accueil" }));
    expect(m1.map((f) => f.date_accueil)).toEqual(["28/11/2026", "29/11/2026", "01/12/2026"]);
    const desc = listeAffichee(exemples("module1"), module1.champs, criteres({ colonneTri: "date_accueil", sensTri: "desc" }));
    expect(desc.map((f) => f.date_accueil)).toEqual(["01/12/2026", "29/11/2026", "28/11/2026"]);
  });

  it("keeps the newest-first order for ties in both directions and counts empty amounts as 0", () => {
    const base = [
      { id: "a", montant_verse: "", modifie_le: "3" },
      { id: "b", montant_verse: 10, modifie_le: "2" },
      { id: "c", montant_verse: 0, modifie_le: "1" },
    ];
    const ordonnees = trierParModification(base);
    expect(ids(ordonnees)).toEqual(["a", "b", "c"]);
    expect(ids(listeAffichee(ordonnees, module5.champs, criteres({ colonneTri: "montant_verse" })))).toEqual(["a", "c", "b"]);
    expect(ids(listeAffichee(ordonnees, module5.champs, criteres({ colonneTri: "montant_verse", sensTri: "desc" })))).toEqual(["b", "a", "c"]);
  });

  it("sorts text with French collation", () => {
    const fiches = [
      { id: "1", libelle_source: "Zèbre" },
      { id: "2", libelle_source: "école" },
      { id: "3", libelle_source: "Arbre" },
    ];
    expect(ids(listeAffichee(fiches, module5.champs, criteres({ colonneTri: "libelle_source" })))).toEqual(["3", "2", "1"]);
  });

  it("a header click sorts ascending, a second click flips", () => {
    expect(triApresClic({ colonneTri: "a", sensTri: "desc" }, "b")).toEqual({ colonneTri: "b", sensTri: "asc" });
    expect(triApresClic({ colonneTri: "b", sensTri: "asc" }, "b")).toEqual({ colonneTri: "b", sensTri: "desc" });
  });
});

describe("sorting once then filtering", () => {
  it("gives the same list as filtering then sorting", async () => {
    const { filtrerFiches, trierFiches } = await import("./listeAffichee.ts");
    const fiches = trierParModification(
      Array.from({ length: 60 }, (_, i) => ({
        id: `f${i}`,
        modifie_le: String(i % 7),
        date_accueil: `${String((i % 28) + 1).padStart(2, "0")}/${String((i % 3) + 10)}/2026`,
        beneficiaire_nom: ["Élodie", "ernest", "Zoé", "andré"][i % 4],
        statut: module1.champs.find((c) => c.cle === "statut")!.options![i % 5],
      })),
    );
    for (const colonneTri of ["date_accueil", "beneficiaire_nom", "statut"]) {
      for (const sensTri of ["asc", "desc"] as const) {
        for (const [recherche, filtreStatut] of [["", FILTRE_TOUS], ["e", "Résolu"], ["ZO", FILTRE_TOUS]]) {
          const attendu = listeAffichee(fiches, module1.champs, criteres({ recherche, filtreStatut, colonneTri, sensTri }));
          const obtenu = filtrerFiches(trierFiches(fiches, module1.champs, colonneTri, sensTri), module1.champs, recherche, filtreStatut);
          expect(obtenu.map((f) => f.id)).toEqual(attendu.map((f) => f.id));
        }
      }
    }
  });
});
