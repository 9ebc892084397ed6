import { describe, expect, it } from "vitest";
import type { Compte } from "../../access/compte.ts";
import {
  construireCompteCollaborateur,
  libellePremierAcces,
  MESSAGE_IDENTIFIANT_PRIS,
  MESSAGE_SAISIE_INCOMPLETE,
  ordreComptes,
  refusSaisie,
  type SaisieCollaborateur,
} from "./collaborateurs.ts";

const SAISIE: SaisieCollaborateur = {
  nomComplet: "  Awa Diallo ",
  identifiant: "  Awa.Diallo ",
  pin: "135790",
  motDePasse: "secret1",
  telephone: " +221 77 000 00 00 ",
  role: "operateur",
};
const EXISTANTS = [{ identifiant: "chef" }, { identifiant: "moussa" }];

describe("formulaire de création", () => {
  it.each([
    ["un nom vide", { nomComplet: "   " }, MESSAGE_SAISIE_INCOMPLETE],
    ["un identifiant vide", { identifiant: " " }, MESSAGE_SAISIE_INCOMPLETE],
    ["un mot de passe de cinq caractères", { motDePasse: "abcde" }, MESSAGE_SAISIE_INCOMPLETE],
    ["un PIN de cinq chiffres", { pin: "12345" }, MESSAGE_SAISIE_INCOMPLETE],
    ["un PIN qui n'est pas fait de chiffres", { pin: "12345a" }, MESSAGE_SAISIE_INCOMPLETE],
    ["un identifiant pris, à la casse près", { identifiant: " MOUSSA" }, MESSAGE_IDENTIFIANT_PRIS],
    ["une saisie complète", {}, null],
  ])("%s", (_, modification, attendu) => {
    expect(refusSaisie({ ...SAISIE, ...modification }, EXISTANTS)).toBe(attendu);
  });

  it("construit le compte avec l'identifiant nettoyé, les empreintes seules et le premier accès à personnaliser", async () => {
    const derive: Array<[string, string]> = [];
    const compte = await construireCompteCollaborateur(SAISIE, new Date("2026-03-05T14:00:00.000Z"), async (secret, sel) => {
      derive.push([secret, sel]);
      return `empreinte-de-${secret}`;
    });
    expect(compte).toMatchObject({
      identifiant: "awa.diallo",
      nom_affiche: "awa.diallo",
      nom_complet: "Awa Diallo",
      role: "operateur",
      pin_hash_hex: "empreinte-de-135790",
      mot_de_passe_hash_hex: "empreinte-de-secret1",
      actif: true,
      premier_acces: true,
      telephone_whatsapp: "+221 77 000 00 00",
      cree_le: "2026-03-05T14:00:00.000Z",
    });
    expect(compte.sel_hex).toMatch(/^[0-9a-f]{32}$/);
    expect(compte.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(derive).toEqual([["135790", compte.sel_hex], ["secret1", compte.sel_hex]]);
    expect(Object.values(compte)).not.toContain("secret1");
    expect(Object.values(compte)).not.toContain("135790");
  });

  it("place le propriétaire en tête, sans premier accès", () => {
    const c = (identifiant: string, role: string, cree_le: string, premier_acces?: boolean) => ({ identifiant, role, cree_le, premier_acces }) as Compte;
    const ordonnes = ordreComptes([c("b", "lecteur", "2026-02-01", false), c("chef", "proprietaire", "2026-03-01"), c("a", "operateur", "2026-01-01", true)]);
    expect(ordonnes.map((x) => x.identifiant)).toEqual(["chef", "a", "b"]);
    expect(ordonnes.map(libellePremierAcces)).toEqual(["—", "À personnaliser", "Personnalisé"]);
  });
});
