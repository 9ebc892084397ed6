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
});
