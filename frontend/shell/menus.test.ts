import { describe, expect, it } from "vitest";
import { DESSINS_ICONES } from "virtual:okavix-icones";
import { MODULES } from "../config/index.ts";
import { ATTENDUS_ROLES, ECRANS_GARDES } from "../access/attendusRoles.ts";
import { permissionsDuRole } from "../access/roles.ts";
import { entreeActive, menuInferieur, menuLateral, menuModules, menuPlus, type ContexteMenus } from "./menus.ts";

const contexte = (role: unknown, collaborateur = false, themeSombre = false): ContexteMenus => ({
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

  it.each(ATTENDUS_ROLES)("offers $role only the guarded screens it may open", ({ role, ecransPermis }) => {
    const menus = { modules: menuModules, plus: menuPlus };
    for (const [nom, menu] of Object.entries(menus)) {
      const cles = menu(contexte(role)).flatMap((s) => s.entrees.map((e) => e.cle));
      expect(ECRANS_GARDES.filter((ecran) => cles.includes(ecran)), nom).toEqual(ecransPermis);
    }
    const lateral = menuLateral(contexte(role)).map((e) => e.cle);
    expect(ECRANS_GARDES.filter((ecran) => lateral.includes(ecran))).toEqual(ecransPermis.filter((ecran) => ecran !== "parametres"));
  });

  it.each(["proprietaire", "gestionnaire", "lecteur"])("offers %s the help screen in every menu, also in a collaborator's browser", (role) => {
    for (const collaborateur of [false, true]) {
      const c = contexte(role, collaborateur);
      for (const menu of [menuModules(c), menuPlus(c)]) expect(menu.flatMap((s) => s.entrees.map((e) => e.cle))).toContain("aide");
      expect(menuLateral(c).map((e) => e.cle)).toContain("aide");
    }
  });

  it("offers neither administration nor updates in a collaborator's browser, and signs out there", () => {
    const sections = menuModules(contexte("proprietaire", true));
    const cles = sections.flatMap((s) => s.entrees.map((e) => e.cle));
    expect(cles).not.toContain("parametres");
    expect(cles).not.toContain("mises_a_jour");
    expect(sections.at(-1)!.entrees.at(-1)!.libelle).toBe("Déconnexion Wi-Fi");
    expect(menuLateral(contexte("proprietaire", true)).map((e) => e.cle)).not.toContain("mises_a_jour");
  });

  it.each([false, true])("has a compiled drawing for every entry's icon (dark theme %s)", (themeSombre) => {
    const proprietaire = { ...contexte("proprietaire"), themeSombre };
    const entrees = [...menuModules(proprietaire), ...menuPlus(proprietaire)].flatMap((s) => s.entrees).concat(menuLateral(proprietaire), menuInferieur(proprietaire));
    const sansDessin = entrees.filter((e) => !Object.prototype.hasOwnProperty.call(DESSINS_ICONES, e.icone)).map((e) => `${e.cle}: ${e.icone}`);
    expect(sansDessin).toEqual([]);
  });

  it("marks the entry of what is shown", () => {
    const [accueil, premier, second] = menuLateral(contexte("proprietaire"));
    expect(entreeActive(accueil, "accueil", "module1")).toBe(true);
    expect(entreeActive(premier, "accueil", "module1")).toBe(false);
    expect(entreeActive(premier, "module", "module1")).toBe(true);
    expect(entreeActive(second, "module", "module1")).toBe(false);
  });
});
