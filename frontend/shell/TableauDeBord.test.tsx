import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { MODULES } from "../config/index.ts";
import { permissionsDuRole } from "../access/roles.ts";
import type { Compte } from "../access/compte.ts";
import { fusionnerStructure } from "../data/structure.ts";
import { TableauDeBord } from "./TableauDeBord.tsx";

afterEach(cleanup);

function monter(chargerFiches = vi.fn(async () => ({})), onOuvrirAide?: () => void) {
  render(
    <TableauDeBord
      modules={MODULES}
      structure={fusionnerStructure({ nomOrganisme: "Maison du droit" })}
      compte={{ identifiant: "chef", nom_complet: "Awa Chef", role: "proprietaire" } as Compte}
      permissions={permissionsDuRole("proprietaire")}
      telephone={false}
      collaborateur={false}
      comptes={{}}
      chargerFiches={chargerFiches}
      onOuvrirModule={() => undefined}
      onOuvrirAide={onOuvrirAide}
    />,
  );
  return chargerFiches;
}

describe("dashboard synthesis report", () => {
  it("opens the portrait report in the viewer with the identity in force, read at the moment of asking, and closes", async () => {
    const charger = monter();
    expect(charger).not.toHaveBeenCalled();
    fireEvent.click(screen.getByText("Rapport PDF / Imprimer la synthèse"));
    await waitFor(() => expect(screen.getByTestId("apercu-feuille-a4").getAttribute("data-orientation")).toBe("portrait"));
    expect(charger).toHaveBeenCalledTimes(1);
    const feuille = screen.getByTestId("apercu-feuille-a4").textContent ?? "";
    expect(feuille).toContain("Maison du droit");
    expect(feuille).toContain("TOTAL GÉNÉRAL");
    fireEvent.click(screen.getByTestId("fermer-apercu"));
    expect(screen.queryByTestId("visualiseur-a4-interne")).toBeNull();
  });

  it("offers the guide when the help screen can be opened, and opens it", () => {
    monter();
    expect(screen.queryByText("Guide interactif")).toBeNull();
    cleanup();
    const ouvrirAide = vi.fn();
    monter(undefined, ouvrirAide);
    fireEvent.click(screen.getByText("Guide interactif"));
    expect(ouvrirAide).toHaveBeenCalledOnce();
  });
});
