import { describe, expect, it } from "vitest";
import { MODULES } from "../config/index.ts";
import { db, definitionStoreModule, nomBaseDonnees } from "./index.ts";

describe("database schema", () => {
  it("is named after the package identifier and declares one version", async () => {
    expect(nomBaseDonnees()).toBe("okavix_com_okavix_jurivex");
    expect(nomBaseDonnees("a.b-c d/é")).toBe("okavix_a_b_c_d__");
    await db.open();
    expect(db.name).toBe("okavix_com_okavix_jurivex");
    expect(db.verno).toBe(1);
    expect(db.tables.map((t) => t.name).sort()).toEqual(
      ["comptes", "parametres", "journal", "meta", "formation", ...MODULES.map((m) => m.table)].sort(),
    );
  });

  it("declares each module store from its metadata and first four columns", () => {
    expect(Object.fromEntries(MODULES.map((m) => [m.table, definitionStoreModule(m)]))).toEqual({
      permanences_ecoute_juridique:
        "id, cree_le, est_exemple, est_formation, code_dossier, date_accueil, beneficiaire_nom, profil_usager",
      mediations_communautaires:
        "id, cree_le, est_exemple, est_formation, code_mediation, date_seance, partie_demanderesse, partie_invitee",
      orientations_aide_legale:
        "id, cree_le, est_exemple, est_formation, code_orientation, date_orientation, beneficiaire_nom, structure_accueil",
      campagnes_acces_droit:
        "id, cree_le, est_exemple, est_formation, code_seance, date_seance, lieu_quartier, theme_juridique",
      fonds_aide_juridique:
        "id, cree_le, est_exemple, est_formation, code_ligne, date_operation, libelle_source, montant_attendu",
    });
    expect(definitionStoreModule({ colonnes: ["cree_le", "", "nom", "nom", "ignoree"] })).toBe(
      "id, cree_le, est_exemple, est_formation, nom",
    );
  });

  it("indexes the declared keys of the fixed tables", () => {
    const indexes = (nom: string) => {
      const schema = db.table(nom).schema;
      return [schema.primKey.name, ...schema.indexes.map((i) => i.name)];
    };
    expect(indexes("comptes")).toEqual(["id", "identifiant", "role", "actif"]);
    expect(indexes("journal")).toEqual(["id", "horodatage", "action", "cible"]);
    expect(indexes("formation")).toEqual(["id", "apprenant_id", "module_id", "etat"]);
    expect(indexes("meta")).toEqual(["cle"]);
    expect(indexes("parametres")).toEqual(["cle"]);
  });
});
