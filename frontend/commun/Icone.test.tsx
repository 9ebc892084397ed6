import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { cleanup, render } from "@testing-library/react";
import { MODULES } from "../config/index.ts";
import { Icone } from "./Icone.tsx";

afterEach(cleanup);

const RACINE = join(import.meta.dirname, "..");

function sources(dossier: string): string[] {
  return readdirSync(dossier, { withFileTypes: true }).flatMap((entree) => {
    if (entree.name === "node_modules" || entree.name === "public") return [];
    const chemin = join(dossier, entree.name);
    return entree.isDirectory() ? sources(chemin) : /(?<!\.test)\.tsx$/.test(entree.name) ? [chemin] : [];
  });
}

/** Icon names written as `<Icone nom="…"` anywhere in the front end, with the file that uses each. */
function nomsLitteraux(): Array<[string, string]> {
  return sources(RACINE).flatMap((fichier) =>
    [...readFileSync(fichier, "utf8").matchAll(/<Icone\s+nom="([^"]+)"/g)].map(([, nom]) => [nom, relative(RACINE, fichier)] as [string, string]),
  );
}

function dessine(nom: string) {
  const { container } = render(<Icone nom={nom} taille={24} />);
  return container.querySelector("svg.okavix-icone")!;
}

describe("interface icons", () => {
  it.each([...MODULES.map((m) => [m.icone, `catalogue ${m.id}`] as [string, string]), ...nomsLitteraux()])(
    "%s (%s) is drawn in the first render, without an image to fetch",
    (nom) => {
      const svg = dessine(nom);
      expect(svg.children.length).toBeGreaterThan(0);
      expect(svg.querySelector("path, circle, rect, line, polyline, polygon, ellipse")).not.toBeNull();
      expect(document.querySelector("img")).toBeNull();
    },
  );

  it("keeps the given size and stays out of the accessibility tree", () => {
    const svg = dessine("aide");
    expect([svg.getAttribute("width"), svg.getAttribute("height"), svg.getAttribute("aria-hidden")]).toEqual(["24", "24", "true"]);
  });

  it.each(["inconnue", "toString", "__proto__"])("draws an empty box for the unknown name %j", (nom) => {
    const svg = dessine(nom);
    expect(svg.getAttribute("width")).toBe("24");
    expect(svg.children).toHaveLength(0);
  });
});
