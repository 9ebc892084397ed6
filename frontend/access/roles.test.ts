import { describe, expect, it } from "vitest";
import { ATTENDUS_ROLES } from "./attendusRoles.ts";
import { libelleRole, permissionsDuRole } from "./roles.ts";

describe("permissionsDuRole", () => {
  it.each(ATTENDUS_ROLES)("$role", ({ role, libelle, permissions }) => {
    expect(permissionsDuRole(role)).toEqual(permissions);
    expect(libelleRole(role)).toBe(libelle);
  });

  it("hands out copies, so a caller cannot grant rights to everyone", () => {
    const flags = permissionsDuRole("lecteur");
    flags.peutEcrire = true;
    expect(permissionsDuRole("lecteur").peutEcrire).toBe(false);
    expect(permissionsDuRole("inconnu").peutEcrire).toBe(false);
  });
});
