import { describe, expect, it } from "vitest";
import type { DemandeMutation, FicheModule, ResultatMutation } from "../data/index.ts";
import { demandeEnregistrement, issueEnregistrementDistant, magasinDistant } from "./operationsDistantes.ts";
import type { IssueSauvegarde } from "./magasin.ts";

const PUBLIEE: FicheModule = {
  id: "id-1",
  op_uuid: "op-ancien",
  version_enregistrement: 7,
  cree_le: "2026-01-01T08:00:00.000Z",
  modifie_le: "2026-01-05T08:00:00.000Z",
  est_exemple: true,
  est_formation: false,
  code_ligne: "FON-1",
  note_interne: "champ que le formulaire ne montre pas",
};

describe("the upsert of a collaborator's save", () => {
  it.each([
    // [case, record published now, version the form opened on, expected version, expected creation date]
    ["an edit", PUBLIEE, 5, 6, PUBLIEE.cree_le],
    ["an edit of a record gone from the registers", undefined, 5, 6, "2026-02-01T12:00:00.000Z"],
    ["a new record", undefined, null, 1, "2026-02-01T12:00:00.000Z"],
  ])("prepares %s over the version the form opened on", (_cas, publiee, base, version, creeLe) => {
    const fiche = { ...(publiee ? { id: "id-1" } : {}), code_ligne: "FON-2", est_exemple: false };
    const d = demandeEnregistrement("fonds_aide_juridique", fiche, publiee, base, "2026-02-01T12:00:00.000Z");
    expect(d).toMatchObject({ type: "upsert", table: "fonds_aide_juridique", base_version: base });
    expect(d.record).toMatchObject({
      version_enregistrement: version,
      cree_le: creeLe,
      modifie_le: "2026-02-01T12:00:00.000Z",
      code_ligne: "FON-2",
      est_exemple: false,
      est_formation: false,
    });
    expect(d.record?.op_uuid).not.toBe("op-ancien");
    if (publiee) expect(d.record).toMatchObject({ id: "id-1", note_interne: PUBLIEE.note_interne });
  });
});

describe("what the form does with the owner device's answer", () => {
  const demande = demandeEnregistrement("fonds_aide_juridique", { code_ligne: "FON-3" }, undefined, null);
  const retournee = { ...demande.record, version_enregistrement: 1, modifie_le: "2026-03-01T00:00:00.000Z" };
  it.each<[string, ResultatMutation, IssueSauvegarde]>([
    ["accepted with the stored record", { ok: true, record: retournee }, { etat: "enregistree", fiche: retournee as FicheModule, message: undefined }],
    ["accepted without a record", { ok: true }, { etat: "enregistree", fiche: demande.record as FicheModule, message: undefined }],
    [
      "queued offline without a message",
      { ok: true, horsLigne: true },
      { etat: "enregistree", fiche: demande.record as FicheModule, message: "Hors ligne : fiche enregistrée en brouillon et mise en attente de synchronisation." },
    ],
    ["a conflict without a message", { ok: false, conflit: true }, { etat: "refusee", message: "Conflit détecté : choisissez la version dans la fenêtre de résolution." }],
    ["a refusal", { ok: false, message: "Compte désactivé." }, { etat: "refusee", message: "Compte désactivé." }],
  ])("%s", (_cas, reponse, issue) => {
    expect(issueEnregistrementDistant(demande, reponse)).toEqual(issue);
  });
});

describe("a collaborator's deletion", () => {
  it("carries the version shown, so that a record changed since meets a conflict instead of being wiped", async () => {
    const envoyees: DemandeMutation[] = [];
    const muter = async (demande: DemandeMutation): Promise<ResultatMutation> => {
      envoyees.push(demande);
      return { ok: true };
    };
    const magasin = magasinDistant({ table: "fonds_aide_juridique" }, muter, () => [PUBLIEE]);
    expect(await magasin.supprimer(["id-1", "absente"])).toEqual({ supprimees: ["id-1", "absente"] });
    expect(envoyees).toEqual([
      { type: "delete", table: "fonds_aide_juridique", id: "id-1", base_version: 7 },
      { type: "delete", table: "fonds_aide_juridique", id: "absente" },
    ]);
  });
});
