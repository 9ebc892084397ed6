// The shell's database side on an emulated IndexedDB (fake-indexeddb), starting from a device
// that has never run the application.
import { describe, expect, it } from "vitest";
import type { Compte } from "../access/compte.ts";
import { BROUILLON_INITIAL, construireStructure } from "../access/assistant.ts";
import { REFUS_SECOND_PROPRIETAIRE, servicesLocaux } from "./services.ts";

function proprietaire(id: string, identifiant: string): Compte {
  return { id, identifiant, nom_affiche: identifiant, nom_complet: identifiant, role: "proprietaire", sel_hex: "ab", pin_hash_hex: "cd", actif: true, cree_le: "2026-12-01T10:00:00.000Z" };
}

describe("the local database seen from the shell", () => {
  it("tells a first start without creating the database, sets up the owner once, and refuses a second owner", async () => {
    expect(await servicesLocaux.baseAbsente?.()).toBe(true);
    // Asking twice creates nothing either.
    expect(await servicesLocaux.baseAbsente?.()).toBe(true);

    const structure = construireStructure({ ...BROUILLON_INITIAL, identifiant: "chef", nomOrganisme: "Clinique juridique" });
    await servicesLocaux.creerProprietaire(proprietaire("a-1", "chef"), structure);
    expect(await servicesLocaux.baseAbsente?.()).toBe(false);

    await expect(servicesLocaux.creerProprietaire(proprietaire("b-2", "intrus"), structure)).rejects.toThrow(REFUS_SECOND_PROPRIETAIRE);
    expect((await servicesLocaux.chargerComptes()).map((c) => c.identifiant)).toEqual(["chef"]);
    expect((await servicesLocaux.chargerStructure()).nomOrganisme).toBe("Clinique juridique");
  });
});
