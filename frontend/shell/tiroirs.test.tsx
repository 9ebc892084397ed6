// The phone's drawers with the keyboard: the button that opens each names it and says it is open,
// the focus moves in and stays there, and Escape closes it with the focus back on that button. The
// desktop's side bar button says the same of the side bar.
import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { InterfaceEssai } from "./interfaceEssai.tsx";

beforeEach(() => {
  window.scrollTo = () => {};
});
afterEach(cleanup);

describe("drawers with the keyboard", () => {
  it.each([
    ["Modules", "entete-menu", "tiroir-modules"],
    ["Plus", "inferieure-plus", "tiroir-plus"],
  ])("the %s drawer opens from its button, keeps the focus inside, and Escape gives it back", async (_nom, idBouton, idTiroir) => {
    render(<InterfaceEssai disposition="telephone" />);
    const bouton = screen.getByTestId(idBouton);
    expect(bouton.getAttribute("aria-expanded")).toBe("false");
    bouton.focus();
    await userEvent.keyboard("{Enter}");

    const tiroir = screen.getByTestId(idTiroir);
    expect(bouton.getAttribute("aria-expanded")).toBe("true");
    expect(bouton.getAttribute("aria-controls")).toBe(tiroir.id);
    expect(tiroir.contains(document.activeElement)).toBe(true);
    for (let i = 0; i < 12; i++) {
      await userEvent.tab({ shift: i % 3 === 2 });
      expect(tiroir.contains(document.activeElement), `Tab ${i + 1}`).toBe(true);
    }

    await userEvent.keyboard("{Escape}");
    expect(screen.queryByTestId(idTiroir)).toBeNull();
    expect(document.activeElement).toBe(bouton);
    expect(bouton.getAttribute("aria-expanded")).toBe("false");
    expect(bouton.hasAttribute("aria-controls")).toBe(false);
  }, 20_000);

  it("the desktop's button that hides the side bar says whether it is shown and names it", async () => {
    render(<InterfaceEssai disposition="bureau" />);
    const bouton = screen.getByTestId("entete-basculer-menu");
    expect(bouton.getAttribute("aria-expanded")).toBe("true");
    expect(bouton.getAttribute("aria-controls")).toBe(screen.getByTestId("barre-laterale").id);
    bouton.focus();
    await userEvent.keyboard("{Enter}");
    expect(screen.queryByTestId("barre-laterale")).toBeNull();
    expect(bouton.getAttribute("aria-expanded")).toBe("false");
    expect(bouton.hasAttribute("aria-controls")).toBe(false);
  });

  it("choosing an entry closes the drawer and leaves the focus on the button that opened it", async () => {
    render(<InterfaceEssai disposition="telephone" />);
    const bouton = screen.getByTestId("entete-menu");
    bouton.focus();
    await userEvent.keyboard("{Enter}");
    screen.getByTestId("tiroir-modules-aide").focus();
    await userEvent.keyboard("{Enter}");
    expect(screen.queryByTestId("tiroir-modules")).toBeNull();
    expect(screen.getByTestId("interface-principale").dataset.ecran).toBe("aide");
    expect(document.activeElement).toBe(bouton);
  }, 20_000);
});
