import { describe, expect, it } from "vitest";
import { MODULES } from "../../config/index.ts";
import type { FicheModule } from "../../data/index.ts";
import { comptesDesRegistres, compteAffiche, fichesDesRegistres } from "./vueSession.ts";

const fiche = (id: string, champs: Partial<FicheModule> = {}): FicheModule => ({
  id,
  op_uuid: `op-${id}`,
  version_enregistrement: 1,
  cree_le: "2026-01-01T00:00:00.000Z",
  modifie_le: "2026-01-01T00:00:00.000Z",
  est_exemple: false,
  est_formation: false,
  ...champs,
});

describe("registers of a colleague's session", () => {
  const [premier, second] = MODULES;
  const registres = {
    [premier.table]: [fiche("a"), fiche("b", { est_exemple: true }), fiche("c", { est_formation: true })],
    [second.table]: [fiche("d", { est_formation: true })],
    table_hors_catalogue: [fiche("e")],
  };

  it("counts per module id over its table, samples in, training records and unknown tables out", () => {
    // Keyed by module id while the snapshot is keyed by table: the two must not be mixed up.
    expect(premier.id).not.toBe(premier.table);
    const comptes = comptesDesRegistres(MODULES, registres);
    expect(comptes).toEqual(Object.fromEntries(MODULES.map((m) => [m.id, m === premier ? 2 : 0])));
  });

  it("gives the synthesis the same records", () => {
    const fiches = fichesDesRegistres(MODULES, registres);
    expect(fiches[premier.id].map((f) => f.id)).toEqual(["a", "b"]);
    expect(fiches[second.id]).toEqual([]);
  });
});

describe("compteAffiche", () => {
  it.each([
    [{ id: "1", identifiant: "awa", nom_complet: "Awa Diop", nom_affiche: "Awa", role: "operateur" }, { nom_complet: "Awa Diop", nom_affiche: "Awa", actif: true }],
    [{ id: "2", identifiant: "koffi", nom_affiche: "Koffi", role: "lecteur" }, { nom_complet: "Koffi", nom_affiche: "Koffi", actif: true }],
    [{ id: "3", identifiant: "ines", role: "gestionnaire", actif: false }, { nom_complet: "ines", nom_affiche: "ines", actif: false }],
  ])("draws %j without any credential", (vue, attendu) => {
    const compte = compteAffiche(vue);
    expect(compte).toMatchObject({ ...attendu, id: vue.id, identifiant: vue.identifiant, role: vue.role });
    expect(compte.sel_hex + compte.pin_hash_hex).toBe("");
  });
});
