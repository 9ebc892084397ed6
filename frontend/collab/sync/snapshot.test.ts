import "fake-indexeddb/auto";
import { beforeEach, describe, expect, it } from "vitest";
import { APPLICATION } from "../../config/index.ts";
import { db, enregistrerFiche, supprimerFiches } from "../../data/index.ts";
import { STRUCTURE_PAR_DEFAUT } from "../../data/structure.ts";
import { viderBase } from "../../data/test-utils.ts";
import { CLE_INVITATIONS, type Invitation } from "../equipe/invitations.ts";
import { construireSnapshot } from "./snapshot.ts";

const TABLE = "permanences_ecoute_juridique";

beforeEach(viderBase);

describe("construireSnapshot", () => {
  it("holds the office without training records, accounts complete, invitations with their expiry in milliseconds, identity over the defaults", async () => {
    const reelle = await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "Mme A" }, "chef");
    await enregistrerFiche(TABLE, { id: "exercice" }, "chef", true);
    await supprimerFiches(TABLE, ["f2"], "chef");
    const compte = { id: "c1", identifiant: "juriste1", sel_hex: "aa", pin_hash_hex: "p", mot_de_passe_hash_hex: "m", actif: true };
    await db.comptes.put(compte);
    await db.meta.put({
      cle: CLE_INVITATIONS,
      valeur: [
        { code: "111111", expire_le: "2026-12-01T10:15:00.000Z" },
        { code: "222222", expire_le_ms: 5, expire_le: "2026-12-01T10:15:00.000Z" },
      ],
    });
    await db.parametres.put({ cle: "structure", valeur: { nomOrganisme: "Clinique juridique" } });

    const snapshot = JSON.parse(await construireSnapshot());
    expect(Object.keys(snapshot)).toEqual(["app_nom", "app_version", "identifiant_paquet", "structure", "comptes", "invitations", "tables", "tombstones"]);
    expect(snapshot).toMatchObject({ app_nom: APPLICATION.nom, app_version: APPLICATION.version, identifiant_paquet: APPLICATION.identifiantPaquet });
    expect(snapshot.tables[TABLE]).toEqual([reelle]);
    expect(Object.keys(snapshot.tables)).toHaveLength(5);
    expect(snapshot.comptes).toEqual([compte]);
    expect(snapshot.invitations.map((i: Invitation) => i.expire_le_ms)).toEqual([Date.parse("2026-12-01T10:15:00.000Z"), 5]);
    expect(snapshot.tombstones).toEqual([expect.objectContaining({ table: TABLE, id: "f2" })]);
    expect(snapshot.structure).toEqual({ ...STRUCTURE_PAR_DEFAUT, nomOrganisme: "Clinique juridique" });
  });

  it("falls back on the invitations and identity held on screen when none are stored", async () => {
    const affichee = { code: "333333", expire_le_ms: 9 } as Invitation;
    const snapshot = JSON.parse(await construireSnapshot({ invitations: [affichee], structure: { nomOrganisme: "À l'écran" } }));
    expect(snapshot.invitations).toEqual([affichee]);
    expect(snapshot.structure.nomOrganisme).toBe("À l'écran");
  });

  it("publishes a stored identity's members of another shape as their defaults, never raw", async () => {
    await db.parametres.put({ cle: "structure", valeur: { nomOrganisme: { x: 1 }, villeSignature: 5, logoDataUrl: "javascript:alert(1)", afficherLogo: true } });
    const snapshot = JSON.parse(await construireSnapshot());
    expect(snapshot.structure).toEqual({ ...STRUCTURE_PAR_DEFAUT, villeSignature: "5", afficherLogo: true });
  });
});
