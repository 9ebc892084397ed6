// The viewer starts loading pdfmake and its fonts once its first sheet is painted, so the first
// save does not wait for them; it never loads them before that paint.
import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

const moteur = vi.hoisted(() => ({
  chargerMoteurPdf: vi.fn(() => Promise.resolve({})),
  rendreOctetsPdf: vi.fn(() => Promise.resolve(new Uint8Array())),
}));
vi.mock("../a4/rendu.ts", async (original) => ({ ...(await original<object>()), ...moteur }));

import { optionsTest, tableauTest } from "../a4/exemple-test.ts";
import { Visualiseur } from "./Visualiseur.tsx";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("loading the PDF library from the viewer", () => {
  it("starts after the first paint, once, and a failed load stays quiet", async () => {
    vi.useFakeTimers();
    moteur.chargerMoteurPdf.mockImplementationOnce(() => Promise.reject(new Error("réseau coupé")));
    const props = { typeDocument: "liste" as const, onOrientation: vi.fn(), onImprimer: vi.fn(), onEnregistrerPdf: vi.fn(), onFermer: vi.fn() };
    const { rerender } = render(<Visualiseur options={optionsTest(tableauTest(3, 3))} {...props} />);
    expect(moteur.chargerMoteurPdf).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1000);
    expect(moteur.chargerMoteurPdf).toHaveBeenCalledTimes(1);
    expect(moteur.rendreOctetsPdf).not.toHaveBeenCalled();
    rerender(<Visualiseur options={optionsTest({ ...tableauTest(3, 3), orientation: "landscape" })} {...props} />);
    await vi.advanceTimersByTimeAsync(1000);
    expect(moteur.chargerMoteurPdf).toHaveBeenCalledTimes(1);
  });

  it("renders a small PDF once loaded, so the first save finds pdfmake's code already run", async () => {
    vi.useFakeTimers();
    moteur.chargerMoteurPdf.mockClear();
    const props = { typeDocument: "liste" as const, onOrientation: vi.fn(), onImprimer: vi.fn(), onEnregistrerPdf: vi.fn(), onFermer: vi.fn() };
    render(<Visualiseur options={optionsTest(tableauTest(3, 3))} {...props} />);
    await vi.advanceTimersByTimeAsync(1000);
    expect(moteur.chargerMoteurPdf).toHaveBeenCalledTimes(1);
    expect(moteur.rendreOctetsPdf).toHaveBeenCalledTimes(1);
  });
});
