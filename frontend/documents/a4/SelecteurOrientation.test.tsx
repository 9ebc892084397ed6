import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { SelecteurOrientation } from "./SelecteurOrientation.tsx";

afterEach(cleanup);

describe("orientation selector", () => {
  it.each([
    ["fiche", "(Recommandé : Portrait)"],
    ["liste", "(Recommandé : Paysage)"],
    ["vierge", "(Recommandé : Paysage)"],
  ] as const)("marks the current choice and recommends the %s default", (type, conseil) => {
    const onChange = vi.fn();
    render(<SelecteurOrientation prefixe="orientation-liste" type={type} valeur="portrait" onChange={onChange} />);
    const groupe = screen.getByRole("radiogroup", { name: "Orientation du document A4 (impression et PDF)" });
    expect(groupe.dataset.testid).toBe("orientation-liste-selecteur");
    expect(groupe.textContent).toContain("Orientation :");
    expect(groupe.textContent).toContain(conseil);
    expect(screen.getByTestId("orientation-liste-portrait").getAttribute("aria-checked")).toBe("true");
    expect(screen.getByTestId("orientation-liste-landscape").getAttribute("aria-checked")).toBe("false");
    fireEvent.click(screen.getByRole("radio", { name: "Paysage" }));
    expect(onChange).toHaveBeenCalledWith("landscape");
  });

  it("leaves the hint out when compact", () => {
    render(<SelecteurOrientation prefixe="orientation-fiche" type="fiche" valeur="landscape" compact onChange={() => {}} />);
    expect(screen.getByTestId("orientation-fiche-selecteur").textContent).not.toContain("Recommandé");
  });
});
