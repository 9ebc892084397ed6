import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { Modale } from "./Modale.tsx";

afterEach(cleanup);

describe("modal frame", () => {
  it("announces a named modal dialog over a veil, with its description", () => {
    render(
      <Modale etiquette="Confirmer" descriptionId="texte" testIdVoile="voile" testId="feuille" classeFeuille="okavix-feuille-bas">
        <p id="texte">Êtes-vous sûr ?</p>
      </Modale>,
    );
    const dialogue = screen.getByRole("dialog", { name: "Confirmer" });
    expect(dialogue).toBe(screen.getByTestId("feuille"));
    expect(dialogue.getAttribute("aria-modal")).toBe("true");
    expect(dialogue.className).toBe("okavix-modal-sheet okavix-feuille-bas");
    expect(screen.getByTestId("voile").className).toBe("okavix-modal-backdrop");
    expect(dialogue.getAttribute("aria-describedby")).toBe("texte");
  });

  it("closes on a press on the veil only, never on a press inside the sheet", () => {
    const fermer = vi.fn();
    render(
      <Modale etiquette="Actions" testIdVoile="voile" onFermer={fermer}>
        <button type="button">Ouvrir</button>
      </Modale>,
    );
    fireEvent.click(screen.getByText("Ouvrir"));
    fireEvent.click(screen.getByRole("dialog"));
    expect(fermer).not.toHaveBeenCalled();
    fireEvent.click(screen.getByTestId("voile"));
    expect(fermer).toHaveBeenCalledTimes(1);
  });

  it("moves the focus in, keeps Tab inside, closes on Escape and gives the focus back to its opener", () => {
    function Ecran() {
      const [ouvert, setOuvert] = useState(false);
      return (
        <>
          <button type="button" onClick={() => setOuvert(true)}>
            Supprimer
          </button>
          <button type="button">Après</button>
          {ouvert && (
            <Modale etiquette="Confirmer" onEchap={() => setOuvert(false)}>
              <button type="button">Annuler</button>
              <button type="button">Confirmer</button>
            </Modale>
          )}
        </>
      );
    }
    render(<Ecran />);
    const ouvreur = screen.getByText("Supprimer");
    ouvreur.focus();
    fireEvent.click(ouvreur);
    expect(document.activeElement).toBe(screen.getByText("Annuler"));
    fireEvent.keyDown(document.activeElement!, { key: "Tab", shiftKey: true });
    expect(document.activeElement).toBe(screen.getByText("Confirmer"));
    fireEvent.keyDown(document.activeElement!, { key: "Tab" });
    expect(document.activeElement).toBe(screen.getByText("Annuler"));
    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(ouvreur);
  });

  it("lets only the dialog opened last answer Escape, and leaves Escape alone without a closing action", () => {
    const dessous = vi.fn();
    const dessus = vi.fn();
    const { rerender } = render(
      <>
        <Modale etiquette="Dessous" onEchap={dessous}>
          <button type="button">A</button>
        </Modale>
        <Modale etiquette="Dessus" onEchap={dessus}>
          <button type="button">B</button>
        </Modale>
      </>,
    );
    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    expect([dessous.mock.calls.length, dessus.mock.calls.length]).toEqual([0, 1]);
    rerender(
      <Modale etiquette="Conflit">
        <button type="button">Garder</button>
      </Modale>,
    );
    const ecoute = vi.fn();
    window.addEventListener("keydown", ecoute);
    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    window.removeEventListener("keydown", ecoute);
    expect(screen.getByRole("dialog", { name: "Conflit" })).toBeTruthy();
    expect(ecoute).toHaveBeenCalledTimes(1);
  });
});
