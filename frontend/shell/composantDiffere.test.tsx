import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { Suspense, useState, type ComponentType } from "react";
import { composantDiffere } from "./composantDiffere.ts";

afterEach(cleanup);

const existe = (id: string) => screen.queryByTestId(id) !== null;

/** A script that arrives when the test says so. */
function scriptEnAttente<P extends object>(composant: ComponentType<P>) {
  let arriver: () => void = () => undefined;
  const charger = vi.fn(() => new Promise<ComponentType<P>>((ok) => (arriver = () => ok(composant))));
  return { charger, arriver: () => act(async () => arriver()) };
}

/** A screen with state of its own, as a real screen keeps its list, form and scroll. */
function Compteur({ titre }: { titre: string }) {
  const [n, setN] = useState(0);
  return (
    <button data-testid="compteur" onClick={() => setN(n + 1)}>
      {titre} {n}
    </button>
  );
}

function Parent({ Ecran }: { Ecran: ComponentType<{ titre: string }> }) {
  const [titre, setTitre] = useState("A");
  return (
    <>
      <button data-testid="renommer" onClick={() => setTitre((t) => t + "B")} />
      <Suspense fallback={<p data-testid="chargement">Chargement...</p>}>
        <Ecran titre={titre} />
      </Suspense>
    </>
  );
}

describe("a screen whose script comes later", () => {
  it("shows the loading text until its script arrives, then keeps its state through later renders", async () => {
    const { charger, arriver } = scriptEnAttente(Compteur);
    const Ecran = composantDiffere(charger);
    render(<Parent Ecran={Ecran} />);
    expect(existe("chargement")).toBe(true);
    await arriver();
    expect(screen.getByTestId("compteur").textContent).toBe("A 0");

    fireEvent.click(screen.getByTestId("compteur"));
    fireEvent.click(screen.getByTestId("renommer"));
    // Same screen, new properties: its own state is still there (it was not mounted again).
    expect(screen.getByTestId("compteur").textContent).toBe("AB 1");
    expect(charger).toHaveBeenCalledTimes(1);
  });

  it("shows at once, without the loading text, when its script was fetched beforehand", async () => {
    const { charger, arriver } = scriptEnAttente(Compteur);
    const Ecran = composantDiffere(charger);
    const prechargement = Ecran.precharger();
    await arriver();
    await prechargement;
    render(<Parent Ecran={Ecran} />);
    expect(existe("chargement")).toBe(false);
    expect(screen.getByTestId("compteur").textContent).toBe("A 0");
    expect(charger).toHaveBeenCalledTimes(1);
  });
});
