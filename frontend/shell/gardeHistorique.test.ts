import { afterEach, describe, expect, it, vi } from "vitest";
import { installerGardeHistorique } from "./gardeHistorique.ts";

afterEach(() => vi.restoreAllMocks());

describe("history guard", () => {
  it("marks two entries and turns every history pop into the in-page back action", () => {
    const remplacer = vi.spyOn(window.history, "replaceState");
    const pousser = vi.spyOn(window.history, "pushState");
    const retours: Event[] = [];
    const surRetour = (e: Event) => retours.push(e);
    window.addEventListener("okavix-back", surRetour);
    const retirer = installerGardeHistorique();
    expect(remplacer).toHaveBeenCalledWith({ okavixGuard: 1 }, "");
    expect(pousser).toHaveBeenCalledTimes(1);
    window.dispatchEvent(new PopStateEvent("popstate"));
    expect(retours).toHaveLength(1);
    expect(pousser).toHaveBeenCalledTimes(2);
    retirer();
    window.dispatchEvent(new PopStateEvent("popstate"));
    expect(retours).toHaveLength(1);
    window.removeEventListener("okavix-back", surRetour);
  });

  it("leaves the page unguarded when the history refuses the entries", () => {
    vi.spyOn(window.history, "replaceState").mockImplementation(() => {
      throw new DOMException("refusé", "SecurityError");
    });
    const retours = vi.fn();
    window.addEventListener("okavix-back", retours);
    expect(() => installerGardeHistorique()()).not.toThrow();
    window.dispatchEvent(new PopStateEvent("popstate"));
    expect(retours).not.toHaveBeenCalled();
    window.removeEventListener("okavix-back", retours);
  });
});
