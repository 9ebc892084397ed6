// The menu button's keys, with a three-item menu between two other buttons.
import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useMenuDeroulant } from "./menuDeroulant.ts";

afterEach(cleanup);

const choisi = vi.fn();

function Essai() {
  const menu = useMenuDeroulant();
  return (
    <div>
      <button type="button">Avant</button>
      <button type="button" aria-label="Autres actions" {...menu.bouton}>
        ⋯
      </button>
      {menu.ouvert && (
        <div {...menu.menu}>
          {["Un", "Deux", "Trois"].map((nom) => (
            <button
              key={nom}
              type="button"
              role="menuitem"
              tabIndex={-1}
              onClick={() => {
                choisi(nom);
                menu.fermer(true);
              }}
            >
              {nom}
            </button>
          ))}
        </div>
      )}
      <button type="button">Après</button>
    </div>
  );
}

const bouton = () => screen.getByRole("button", { name: "Autres actions" });
const focus = () => document.activeElement?.textContent;

async function ouvrirAuClavier(touche = "{Enter}") {
  render(<Essai />);
  bouton().focus();
  await userEvent.keyboard(touche);
}

describe("menu button", () => {
  it("announces its menu: expanded state, the menu it controls, and the menu named after it", async () => {
    render(<Essai />);
    expect(bouton().getAttribute("aria-haspopup")).toBe("menu");
    expect(bouton().getAttribute("aria-expanded")).toBe("false");
    expect(bouton().hasAttribute("aria-controls")).toBe(false);
    await userEvent.click(bouton());
    const menu = screen.getByRole("menu", { name: "Autres actions" });
    expect(bouton().getAttribute("aria-expanded")).toBe("true");
    expect(bouton().getAttribute("aria-controls")).toBe(menu.id);
  });

  it.each([
    ["Enter", "{Enter}", "Un"],
    ["Space", " ", "Un"],
    ["Down arrow", "{ArrowDown}", "Un"],
    ["Up arrow", "{ArrowUp}", "Trois"],
  ])("opens with %s and puts the focus on the item it reaches", async (_nom, touche, attendu) => {
    await ouvrirAuClavier(touche);
    expect(screen.getByRole("menu")).toBeTruthy();
    expect(focus()).toBe(attendu);
  });

  it("moves among the items with the arrows, Home and End, wrapping at both ends", async () => {
    await ouvrirAuClavier();
    const parcours: (string | undefined)[] = [];
    for (const touche of ["{ArrowDown}", "{ArrowDown}", "{ArrowDown}", "{ArrowUp}", "{End}", "{Home}"]) {
      await userEvent.keyboard(touche);
      parcours.push(focus());
    }
    expect(parcours).toEqual(["Deux", "Trois", "Un", "Trois", "Trois", "Un"]);
  });

  it("closes with Escape and gives the focus back to its button", async () => {
    await ouvrirAuClavier();
    await userEvent.keyboard("{ArrowDown}{Escape}");
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(bouton());
    expect(bouton().getAttribute("aria-expanded")).toBe("false");
  });

  it.each([
    ["Tab", "{Tab}", "Après"],
    ["Shift+Tab", "{Shift>}{Tab}{/Shift}", "Avant"],
  ])("closes with %s and goes on to the control beside its button", async (_nom, touche, attendu) => {
    await ouvrirAuClavier();
    await userEvent.keyboard(touche);
    expect(screen.queryByRole("menu")).toBeNull();
    expect(focus()).toBe(attendu);
  });

  it("runs the chosen item with Enter, then the focus is back on the button", async () => {
    choisi.mockClear();
    await ouvrirAuClavier();
    await userEvent.keyboard("{ArrowDown}{Enter}");
    expect(choisi).toHaveBeenCalledWith("Deux");
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(bouton());
  });

  it("closes when the pointer is pressed outside, leaving the focus where it goes", async () => {
    render(<Essai />);
    await userEvent.click(bouton());
    await userEvent.click(screen.getByRole("button", { name: "Après" }));
    expect(screen.queryByRole("menu")).toBeNull();
    expect(focus()).toBe("Après");
  });
});
