import { describe, expect, it } from "vitest";
import { MODULES } from "../config/index.ts";
import { permissionsDuRole } from "../access/roles.ts";
import { entreeActive, menuInferieur, menuLateral, menuModules, menuPlus, type ContexteMenus } from "./menus.ts";

const contexte = (role: string, collaborateur = false, themeSombre = false): ContexteMenus => ({
  modules: MODULES,
  permissions: permissionsDuRole(role),
  collaborateur,
  themeSombre,
});

const libelles = (sections: { titre: string; entrees: { libelle: string }[] }[]) => sections.map((s) => [s.titre, s.entrees.map((e) => e.libelle)]);

describe("menus", () => {
  it("lays out the owner's drawers and bars in their order", () => {
    const noms = MODULES.map((m) => m.nom);
    expect(libelles(menuModules(contexte("proprietaire")))).toEqual([
      ["Navigation", ["Tableau de bord"]],
      ["Modules métier", noms],
      ["Compte, Outils & Administration", ["Paramètres", "Mises à jour & Nouveautés", "Équipe & Wi-Fi", "Journal SHA-256", "Formation", "Aide interactive", "À propos"]],
      ["Session & Affichage", ["Mode sombre", "Verrouiller la session"]],
    ]);
    expect(libelles(menuPlus(contexte("proprietaire", false, true)))).toEqual([
      ["Autres modules", noms.slice(3)],
      ["Compte, Outils & Administration", ["Tableau de bord", "Paramètres", "Mises à jour & Nouveautés", "Équipe & Wi-Fi", "Audit SHA-256", "Formation", "Aide", "À propos"]],
      ["Affichage & Session", ["Mode clair", "Verrouiller"]],
    ]);
    expect(menuLateral(contexte("proprietaire")).map((e) => e.libelleCourt ?? e.libelle)).toEqual([
      "Accueil", ...MODULES.map((m) => m.nomCourt), "Équipe", "Audit", "Formation", "Aide", "MAJ", "À propos",
    ]);
    expect(menuInferieur(contexte("proprietaire")).map((e) => e.libelle)).toEqual([...MODULES.slice(0, 3).map((m) => m.nomCourt), "Plus"]);
  });

  it.each([
    ["gestionnaire", ["journal"]],
    ["operateur", []],
    ["lecteur", []],
    ["n'importe quoi", []],
  ])("leaves out what %s may not open (keeps %j)", (role, gardes) => {
    const tous = [...menuModules(contexte(role)), ...menuPlus(contexte(role))].flatMap((s) => s.entrees).concat(menuLateral(contexte(role)));
    for (const ecran of ["parametres", "equipe", "journal"]) {
      expect(tous.some((e) => e.cle === ecran)).toBe(gardes.includes(ecran));
    }
    expect(tous.filter((e) => e.cle === "mises_a_jour")).toHaveLength(3);
  });

  it("offers neither administration nor updates in a collaborator's browser, and signs out there", () => {
    const sections = menuModules(contexte("proprietaire", true));
    const cles = sections.flatMap((s) => s.entrees.map((e) => e.cle));
    expect(cles).not.toContain("parametres");
    expect(cles).not.toContain("mises_a_jour");
    expect(sections.at(-1)!.entrees.at(-1)!.libelle).toBe("Déconnexion Wi-Fi");
    expect(menuLateral(contexte("proprietaire", true)).map((e) => e.cle)).not.toContain("mises_a_jour");
  });

  it("marks the entry of what is shown", () => {
    const [accueil, premier, second] = menuLateral(contexte("proprietaire"));
    expect(entreeActive(accueil, "accueil", "module1")).toBe(true);
    expect(entreeActive(premier, "accueil", "module1")).toBe(false);
    expect(entreeActive(premier, "module", "module1")).toBe(true);
    expect(entreeActive(second, "module", "module1")).toBe(false);
  });
});
