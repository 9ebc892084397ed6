import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { Suspense, useState } from "react";
import { LimiteErreur, MESSAGE_ERREUR_AFFICHAGE } from "./LimiteErreur.tsx";
import { composantDiffere } from "./composantDiffere.ts";

afterEach(cleanup);

const existe = (id: string) => screen.queryByTestId(id) !== null;

/** Throws while `panne.active` is set, like a screen meeting data it cannot draw. */
function ecranFragile(panne: { active: boolean }) {
  return function Ecran() {
    if (panne.active) throw new TypeError("Cannot read properties of undefined (reading 'nom')");
    return <p data-testid="ecran">Écran affiché</p>;
  };
}

/** A screen whose script fails to arrive while `panne.active` is set. */
function ecranDontLeScriptEchoue(panne: { active: boolean }) {
  const charger = vi.fn(async () => {
    if (panne.active) throw new TypeError("Importing a module script failed.");
    return () => <p data-testid="ecran">Écran affiché</p>;
  });
  return { Ecran: composantDiffere(charger), charger };
}

const CAS = [
  { cas: "an error while the screen renders", fabriquer: (panne: { active: boolean }) => ecranFragile(panne) },
  { cas: "a screen script that fails to load", fabriquer: (panne: { active: boolean }) => ecranDontLeScriptEchoue(panne).Ecran },
];

describe("the boundary around a screen", () => {
  // React reports caught errors on the console; they are expected here.
  const console_ = () => vi.spyOn(console, "error").mockImplementation(() => undefined);

  it.each(CAS)("shows the message instead of a blank page after $cas, and Réessayer shows the screen once it works", async ({ fabriquer }) => {
    console_();
    const panne = { active: true };
    const Ecran = fabriquer(panne);
    await act(async () => {
      render(
        <div>
          <nav data-testid="autour">Menus</nav>
          <LimiteErreur>
            <Suspense fallback={<p data-testid="attente" />}>
              <Ecran />
            </Suspense>
          </LimiteErreur>
        </div>,
      );
    });
    expect(screen.getByRole("alert").textContent).toContain(MESSAGE_ERREUR_AFFICHAGE);
    expect(existe("autour")).toBe(true);
    expect(existe("ecran")).toBe(false);

    panne.active = false;
    await act(async () => fireEvent.click(screen.getByTestId("limite-erreur-reessayer")));
    expect(screen.getByTestId("ecran").textContent).toBe("Écran affiché");
    expect(existe("limite-erreur")).toBe(false);
  });

  it("keeps the message while the screen still fails, and tries the script again each time", async () => {
    console_();
    const panne = { active: true };
    const { Ecran, charger } = ecranDontLeScriptEchoue(panne);
    await act(async () => {
      render(
        <LimiteErreur>
          <Suspense fallback={null}>
            <Ecran />
          </Suspense>
        </LimiteErreur>,
      );
    });
    await act(async () => fireEvent.click(screen.getByTestId("limite-erreur-reessayer")));
    expect(existe("limite-erreur")).toBe(true);
    expect(charger).toHaveBeenCalledTimes(2);
  });

  it("leads back to the dashboard when asked to, and a new move clears the message", async () => {
    console_();
    const panne = { active: true };
    const Ecran = ecranFragile(panne);
    const versAccueil = vi.fn();
    function Coquille() {
      const [deplacement, setDeplacement] = useState(0);
      return (
        <>
          <button data-testid="bouger" onClick={() => setDeplacement((d) => d + 1)} />
          <LimiteErreur cleReprise={deplacement} onAccueil={versAccueil}>
            <Ecran />
          </LimiteErreur>
        </>
      );
    }
    render(<Coquille />);
    fireEvent.click(screen.getByTestId("limite-erreur-accueil"));
    expect(versAccueil).toHaveBeenCalledTimes(1);

    panne.active = false;
    fireEvent.click(screen.getByTestId("bouger"));
    expect(existe("limite-erreur")).toBe(false);
    expect(existe("ecran")).toBe(true);
  });

  it("offers no way to the dashboard when none is given", () => {
    console_();
    const Ecran = ecranFragile({ active: true });
    render(
      <LimiteErreur>
        <Ecran />
      </LimiteErreur>,
    );
    expect(existe("limite-erreur-reessayer")).toBe(true);
    expect(existe("limite-erreur-accueil")).toBe(false);
  });
});
