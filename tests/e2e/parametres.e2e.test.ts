// The settings screen in Chromium on the served front end, at desktop size: the updates button
// of its display section carries the reminder dot once a check is due, and opens the updates
// screen.
import { afterAll, describe, expect, it } from "vitest";
import { capturer, ouvrirDansChromium, servirDist, toutArreter } from "./harness.ts";
import { attendre, cliquer, creerProprietaire, sel, texte } from "./page.ts";

afterAll(toutArreter);

const JOUR_MS = 24 * 3600 * 1000;

describe("settings screen", () => {
  it("offers the updates screen with the reminder dot after the display reset", async () => {
    const { url } = await servirDist();
    const nav = await ouvrirDansChromium(url, { largeur: 1280, hauteur: 1000 });
    // No check ever made and the reminder clock started 31 days ago.
    await nav.execute((debut: number) => localStorage.setItem("okavix-update-anchor-init-ms", String(debut)), Date.now() - 31 * JOUR_MS);
    await nav.refresh();
    await creerProprietaire(nav);

    await cliquer(nav, "entete-parametres");
    await cliquer(nav, "parametres-onglet-affichage");
    await attendre(nav, "parametres-mises-a-jour");
    const boutons = await nav.execute(
      (s: string) => [...(document.querySelector(s)?.querySelectorAll("button") ?? [])].map((b) => b.textContent?.trim()),
      sel("parametres-section-affichage"),
    );
    expect(boutons.slice(0, 3)).toEqual(["Rétablir les valeurs par défaut", "Mises à jour & Nouveautés", "Exporter sauvegarde AES-256-GCM"]);
    const point = await nav.execute((s: string) => {
      const p = document.querySelector(`${s} .okavix-maj-dot`);
      if (!p) return null;
      const r = p.getBoundingClientRect();
      return { largeur: r.width, hauteur: r.height };
    }, sel("parametres-mises-a-jour"));
    expect(point).toEqual({ largeur: 8, hauteur: 8 });
    await capturer(nav, "chromium-parametres-mises-a-jour");

    await cliquer(nav, "parametres-mises-a-jour");
    await attendre(nav, "ecran-mises-a-jour");
    expect(await texte(nav, "maj-version-actuelle")).toMatch(/^Version installée : /);
  });
});
