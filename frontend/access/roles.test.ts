import { describe, expect, it } from "vitest";
import { libelleRole, permissionsDuRole } from "./roles.ts";

describe("permissionsDuRole", () => {
  it.each([
    // role, écrire, supprimer, équipe, paramètres, audit, libellé
    ["proprietaire", true, true, true, true, true, "Propriétaire"],
    ["gestionnaire", true, true, false, false, true, "Gestionnaire"],
    ["operateur", true, false, false, false, false, "Opérateur"],
    ["lecteur", false, false, false, false, false, "Lecteur"],
    ["administrateur", false, false, false, false, false, "Lecteur"],
    ["PROPRIETAIRE", false, false, false, false, false, "Lecteur"],
    ["", false, false, false, false, false, "Lecteur"],
    [undefined, false, false, false, false, false, "Lecteur"],
    ["toString", false, false, false, false, false, "Lecteur"],
  ])("%j", (role, peutEcrire, peutSupprimer, peutGererEquipe, peutGererParametres, peutVoirAudit, libelle) => {
    expect(permissionsDuRole(role)).toEqual({ peutEcrire, peutSupprimer, peutGererEquipe, peutGererParametres, peutVoirAudit });
    expect(libelleRole(role)).toBe(libelle);
  });

  it("hands out copies, so a caller cannot grant rights to everyone", () => {
    const flags = permissionsDuRole("lecteur");
    flags.peutEcrire = true;
    expect(permissionsDuRole("lecteur").peutEcrire).toBe(false);
    expect(permissionsDuRole("inconnu").peutEcrire).toBe(false);
  });
});
