import { describe, expect, it } from "vitest";
import type { CoteConflit } from "./cotesConflit.ts";
import { champsFusion, ficheFusionnee, sourcesFusion, sourcesRetenues } from "./fusionChamps.ts";

const TABLE = "permanences_ecoute_juridique";
const META = { id: "r", op_uuid: "op", cree_le: "2026-01-01T00:00:00.000Z", est_exemple: false, est_formation: false };

const enregistree = { ...META, version_enregistrement: 4, modifie_le: "a", beneficiaire_nom: "Mme A", statut: "Résolu", observations: "Texte du propriétaire" };
const juriste1 = { ...META, version_enregistrement: 3, modifie_le: "b", beneficiaire_nom: "Mme A", statut: "En médiation", observations: "Texte de juriste1" };
const juriste2 = { ...META, version_enregistrement: 4, modifie_le: "c", beneficiaire_nom: "Mme A.", statut: "Résolu", champ_libre: 7 };

const cotes: CoteConflit[] = [
  { role: "local", fiche: enregistree, auteur: "", le: "" },
  { role: "distant", fiche: juriste1, auteur: "juriste1", le: "" },
  { role: "distant", fiche: { id: "r", version_enregistrement: 3 }, auteur: "juriste3", le: "", suppression: true },
  { role: "distant", fiche: juriste2, auteur: "juriste2", le: "" },
];

describe("merging a conflict field by field", () => {
  const sources = sourcesFusion(cotes, enregistree);
  const champs = champsFusion(TABLE, sources);

  it("takes its values from the records only, the one stored now first", () => {
    expect(sources.map((s) => s.fiche)).toEqual([enregistree, juriste1, juriste2]);
    // A record deleted here: the versions held, in the window's order.
    const sansEnregistree = sourcesFusion([{ role: "local", fiche: null, auteur: "", le: "" }, ...cotes.slice(1)], null);
    expect(sansEnregistree.map((s) => s.auteur)).toEqual(["juriste1", "juriste2"]);
  });

  it("offers the fields that differ, with the module's labels and each distinct value once", () => {
    expect(champs).toEqual([
      { cle: "beneficiaire_nom", libelle: "Nom de l'usager", options: [{ source: 0, texte: "Mme A", sources: [0, 1] }, { source: 2, texte: "Mme A.", sources: [2] }] },
      { cle: "statut", libelle: "Statut", options: [{ source: 0, texte: "Résolu", sources: [0, 2] }, { source: 1, texte: "En médiation", sources: [1] }] },
      {
        cle: "observations",
        libelle: "Récit résumé & premier avis légal",
        options: [
          { source: 0, texte: "Texte du propriétaire", sources: [0] },
          { source: 1, texte: "Texte de juriste1", sources: [1] },
          { source: 2, texte: "—", sources: [2] },
        ],
      },
      { cle: "champ_libre", libelle: "champ_libre", options: [{ source: 0, texte: "—", sources: [0, 1] }, { source: 2, texte: "7", sources: [2] }] },
    ]);
  });

  it.each([
    // [case, choices, merged fields, sources merged (the others are set aside)]
    ["no choice keeps the stored record's values", {}, { beneficiaire_nom: "Mme A", statut: "Résolu", observations: "Texte du propriétaire" }, [0]],
    [
      "values from two versions",
      { statut: 1, observations: 1, beneficiaire_nom: 2 },
      { beneficiaire_nom: "Mme A.", statut: "En médiation", observations: "Texte de juriste1" },
      [0, 1, 2],
    ],
    ["an absent value chosen leaves the field out", { observations: 2, champ_libre: 2 }, { beneficiaire_nom: "Mme A", statut: "Résolu", champ_libre: 7 }, [0, 2]],
    ["only juriste1's values", { beneficiaire_nom: 1, statut: 1, observations: 1, champ_libre: 1 }, { beneficiaire_nom: "Mme A", statut: "En médiation", observations: "Texte de juriste1" }, [0, 1]],
  ])("%s", (_cas, choix, champsAttendus, retenues) => {
    const fusion = ficheFusionnee(sources, champs, choix);
    // The metadata is the stored record's; the write gives the new version, operation and time.
    expect(fusion).toEqual({ ...META, version_enregistrement: 4, modifie_le: "a", ...champsAttendus });
    expect([...sourcesRetenues(champs, choix)].sort()).toEqual(retenues);
  });

  it("has nothing to offer when the records agree", () => {
    const memes = sourcesFusion([cotes[0], { role: "distant", fiche: { ...enregistree, version_enregistrement: 5, op_uuid: "autre" }, auteur: "j", le: "" }], enregistree);
    expect(champsFusion(TABLE, memes)).toEqual([]);
  });
});
