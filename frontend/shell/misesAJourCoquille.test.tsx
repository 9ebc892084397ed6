import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { MODULES } from "../config/index.ts";
import { permissionsDuRole } from "../access/roles.ts";
import type { Compte } from "../access/compte.ts";
import { fusionnerStructure } from "../data/structure.ts";
import { BoutonEntree } from "./BoutonEntree.tsx";
import { menuInferieur, menuLateral, menuModules, menuPlus, type ContexteMenus, type EntreeMenu } from "./menus.ts";
import { TableauDeBord } from "./TableauDeBord.tsx";
import { InterfaceEssai } from "./interfaceEssai.tsx";
import { CLES_STOCKAGE_MAJ } from "../updates/stockage.ts";

afterEach(cleanup);

const contexte = (rappelMiseAJour: boolean, collaborateur = false): ContexteMenus => ({
  modules: MODULES,
  permissions: permissionsDuRole("proprietaire"),
  collaborateur,
  themeSombre: false,
  rappelMiseAJour,
});

function toutesLesEntrees(c: ContexteMenus): EntreeMenu[] {
  return [...menuModules(c).flatMap((s) => s.entrees), ...menuPlus(c).flatMap((s) => s.entrees), ...menuLateral(c), ...menuInferieur(c)];
}

describe("update reminder dot", () => {
  it("follows every entry of the updates screen while due, and no other entry", () => {
    const avecPoint = toutesLesEntrees(contexte(true)).filter((e) => e.rappel);
    expect(avecPoint.map((e) => e.libelle)).toEqual(["Mises à jour & Nouveautés", "Mises à jour & Nouveautés", "Mises à jour"]);
    expect(toutesLesEntrees(contexte(false)).some((e) => e.rappel)).toBe(false);
    expect(toutesLesEntrees(contexte(true, true)).some((e) => e.action.type === "ecran" && e.action.ecran === "mises_a_jour")).toBe(false);
  });

  it("is a gold dot with its tooltip, hidden from assistive technology", () => {
    const entree = menuLateral(contexte(true)).find((e) => e.rappel)!;
    render(<BoutonEntree entree={entree} classe="x" actif={false} pageCourante={false} testId="e" tailleIcone={18} onChoisir={() => undefined} />);
    const point = screen.getByTestId("e").querySelector(".okavix-maj-dot")!;
    expect(point.getAttribute("title")).toBe("Pensez à vérifier les mises à jour si vous le souhaitez");
    expect(point.getAttribute("aria-hidden")).toBe("true");
  });
});

describe("the settings screen's updates button", () => {
  it("carries the reminder dot while a check is due and opens the updates screen", async () => {
    localStorage.clear();
    window.scrollTo = () => {};
    // The reminder clock started 31 days ago and no check was ever made.
    localStorage.setItem(CLES_STOCKAGE_MAJ.ancreRappel, String(Date.now() - 31 * 24 * 3600 * 1000));
    render(<InterfaceEssai />);
    fireEvent.click(screen.getByTestId("entete-parametres"));
    const bouton = await screen.findByTestId("parametres-mises-a-jour", undefined, { timeout: 10_000 });
    expect(bouton.textContent).toBe("Mises à jour & Nouveautés");
    expect(bouton.querySelector(".okavix-maj-dot")).not.toBeNull();
    fireEvent.click(bouton);
    await waitFor(() => expect(screen.getByTestId("interface-principale").dataset.ecran).toBe("mises_a_jour"));
    localStorage.clear();
  }, 20_000);
});

describe("welcome card of a newly installed version", () => {
  function monter(bienvenue?: { version: string; onLireJournal(): void; onFermer(): void }) {
    render(
      <TableauDeBord
        modules={MODULES}
        structure={fusionnerStructure({})}
        compte={{ identifiant: "chef", nom_complet: "Awa Chef", role: "proprietaire" } as Compte}
        permissions={permissionsDuRole("proprietaire")}
        telephone={false}
        collaborateur={false}
        comptes={{}}
        onOuvrirModule={() => undefined}
        bienvenue={bienvenue}
      />,
    );
  }

  it("is absent without a pending version", () => {
    monter();
    expect(screen.queryByTestId("carte-version-installee")).toBeNull();
  });

  it("names the version and offers the changelog or closing", () => {
    const onLireJournal = vi.fn();
    const onFermer = vi.fn();
    monter({ version: "2.2.0", onLireJournal, onFermer });
    const carte = screen.getByTestId("carte-version-installee");
    expect(carte.textContent).toContain("Version 2.2.0 installée");
    expect(carte.textContent).toMatch(/intacts\. L'application fonctionne 100 % hors ligne\./);
    fireEvent.click(screen.getByText("Lire le journal des mises à jour"));
    fireEvent.click(screen.getByText("Fermer"));
    expect(onLireJournal).toHaveBeenCalledTimes(1);
    expect(onFermer).toHaveBeenCalledTimes(1);
  });
});
