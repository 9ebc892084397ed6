import { describe, expect, it } from "vitest";
import { ATTENDUS_ROLES, ECRANS_GARDES, type EcranGarde } from "../access/attendusRoles.ts";
import { permissionsDuRole } from "../access/roles.ts";
import {
  continuerSaisie,
  depiler,
  etatInitial,
  naviguer,
  quitterSansEnregistrer,
  TAILLE_MAX_PILE,
  type ContexteNavigation,
  type Ecran,
  type EtatNavigation,
} from "./navigation.ts";

const proprietaire: ContexteNavigation = { permissions: permissionsDuRole("proprietaire"), collaborateur: false };
const vers = (ecran: Ecran, reinitialiser = false) => ({ type: "ecran" as const, ecran, reinitialiser });
const module = (moduleId: string) => ({ type: "module" as const, moduleId });

function parcours(...etapes: Array<ReturnType<typeof vers> | ReturnType<typeof module>>): EtatNavigation {
  return etapes.reduce((etat, nav) => naviguer(etat, nav, proprietaire), etatInitial("module1"));
}

describe("stack", () => {
  it("pushes each distinct destination and pops them back in order", () => {
    let etat = parcours(module("module2"), vers("apropos"), module("module4"));
    expect(etat.pile.map((d) => `${d.ecran}:${d.moduleId ?? ""}`)).toEqual(["accueil:", "module:module2", "apropos:"]);
    etat = depiler(etat);
    expect(etat.ecran).toBe("apropos");
    etat = depiler(etat);
    expect([etat.ecran, etat.moduleId]).toEqual(["module", "module2"]);
    etat = depiler(depiler(etat));
    expect(etat.ecran).toBe("accueil");
    expect(depiler(etat)).toBe(etat);
  });

  it("pushes nothing when opening the destination already shown", () => {
    const etat = parcours(vers("apropos"), vers("apropos"), module("module3"), module("module3"));
    expect(etat.pile.map((d) => d.ecran)).toEqual(["accueil", "apropos"]);
  });

  it("keeps only the last 40 destinations", () => {
    const etapes = Array.from({ length: 60 }, (_, i) => module(`module${(i % 5) + 1}`));
    const etat = parcours(...etapes);
    expect(etat.pile).toHaveLength(TAILLE_MAX_PILE);
    // 60 moves pushed the dashboard then modules 0..58; the last 40 pushed are moves 19..58.
    expect(etat.pile.map((d) => d.moduleId)).toEqual(etapes.slice(19, 59).map((nav) => nav.moduleId));
    expect(etat.moduleId).toBe("module5");
  });

  it.each([
    ["the dashboard", vers("accueil")],
    ["a reset navigation", vers("apropos", true)],
  ])("empties the stack on %s", (_, nav) => {
    const etat = naviguer(parcours(vers("journal"), module("module1"), vers("apropos")), nav, proprietaire);
    expect(etat.pile).toEqual([]);
  });

  it("goes to the dashboard from any screen when the stack is empty, and drops a sub-section first", () => {
    const surAide = naviguer(etatInitial("module1"), vers("apropos", true), proprietaire);
    expect(depiler(surAide).ecran).toBe("accueil");
    const avecRubrique = naviguer(etatInitial("module1"), { type: "ecran", ecran: "apropos", reinitialiser: true, sousRubrique: "module2" }, proprietaire);
    const retour = depiler(avecRubrique);
    expect([retour.ecran, retour.sousRubrique]).toEqual(["apropos", undefined]);
  });

  it("resets the sub-view, the dirty flag and the drawers on every move", () => {
    const etat: EtatNavigation = { ...etatInitial("module1"), sousVue: "fiche", tiroirModules: true, tiroirPlus: true };
    const apres = naviguer(etat, vers("apropos"), proprietaire);
    expect(apres).toMatchObject({ sousVue: "liste", formulaireModifie: false, tiroirModules: false, tiroirPlus: false, deplacements: 1 });
  });
});

describe("permissions", () => {
  it.each(ATTENDUS_ROLES)("opens for $role only the guarded screens it may open, refusing the others silently", ({ role, ecransPermis }) => {
    const contexte = { permissions: permissionsDuRole(role), collaborateur: false };
    for (const ecran of [...ECRANS_GARDES, "apropos"] as const) {
      const depart = etatInitial("module1");
      const apres = naviguer(depart, vers(ecran), contexte);
      if (ECRANS_GARDES.includes(ecran as EcranGarde) && !ecransPermis.includes(ecran as EcranGarde)) expect(apres).toBe(depart);
      else expect(apres.ecran).toBe(ecran);
    }
  });

  it.each(ATTENDUS_ROLES)("opens the help screen for $role, also in a collaborator's browser", ({ role }) => {
    for (const collaborateur of [false, true]) {
      const contexte = { permissions: permissionsDuRole(role), collaborateur };
      expect(naviguer(etatInitial("module1"), vers("aide"), contexte).ecran).toBe("aide");
    }
  });

  it("offers neither the three guarded screens nor updates in a collaborator's browser, whatever the role", () => {
    const contexte = { permissions: permissionsDuRole("proprietaire"), collaborateur: true };
    for (const ecran of ["equipe", "journal", "parametres", "mises_a_jour"] as const) {
      expect(naviguer(etatInitial("module1"), vers(ecran), contexte).ecran).toBe("accueil");
    }
  });
});

describe("unsaved-changes guard", () => {
  const surFormulaire = (): EtatNavigation => ({ ...parcours(vers("apropos"), module("module2")), sousVue: "formulaire", formulaireModifie: true, tiroirModules: true });

  it("holds any navigation while the module form is dirty and closes the drawers", () => {
    const depart = surFormulaire();
    for (const nav of [vers("accueil"), vers("apropos", true), module("module3")]) {
      const apres = naviguer(depart, nav, proprietaire);
      expect(apres).toMatchObject({ ecran: "module", moduleId: "module2", formulaireModifie: true, navigationEnAttente: nav, tiroirModules: false });
      expect(apres.pile).toEqual(depart.pile);
    }
  });

  it("keeps the form on 'Continuer la saisie' and runs the held navigation on 'Quitter sans enregistrer'", () => {
    const tenu = naviguer(surFormulaire(), module("module4"), proprietaire);
    expect(continuerSaisie(tenu)).toMatchObject({ ecran: "module", moduleId: "module2", formulaireModifie: true, navigationEnAttente: null });
    const parti = quitterSansEnregistrer(tenu, proprietaire);
    expect(parti).toMatchObject({ ecran: "module", moduleId: "module4", formulaireModifie: false, navigationEnAttente: null, sousVue: "liste" });
    expect(parti.pile.at(-1)).toEqual({ ecran: "module", moduleId: "module2", sousRubrique: undefined });
  });

  it("does not guard a dirty flag left on another screen", () => {
    const etat = { ...parcours(vers("journal")), formulaireModifie: true };
    expect(naviguer(etat, vers("apropos"), proprietaire).ecran).toBe("apropos");
  });
});
