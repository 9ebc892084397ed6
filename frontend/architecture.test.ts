// @vitest-environment node
import { readdirSync, readFileSync } from "node:fs";
import { join, relative, sep } from "node:path";
import { parseSync } from "vite";
import { describe, expect, it } from "vitest";
import { DEPENDANCES_PERMISES, refusImport } from "./architecture.ts";

const RACINE = import.meta.dirname;
const IGNORES = new Set(["node_modules", "public", "dist"]);

function sources(dossier: string): string[] {
  return readdirSync(dossier, { withFileTypes: true }).flatMap((entree) => {
    if (IGNORES.has(entree.name)) return [];
    const chemin = join(dossier, entree.name);
    if (entree.isDirectory()) return sources(chemin);
    return /\.(ts|tsx|mts)$/.test(entree.name) ? [relative(RACINE, chemin).split(sep).join("/")] : [];
  });
}

/** Every module a source imports: static and type imports, re-exports, dynamic imports. */
function imports(fichier: string, texte: string): string[] {
  const { module, errors } = parseSync(fichier, texte);
  if (errors.length > 0) throw new Error(`${fichier}: ${errors[0].message}`);
  const statiques = module.staticImports.map((i) => i.moduleRequest.value);
  const reexports = module.staticExports.flatMap((e) => e.entries.flatMap((entree) => (entree.moduleRequest ? [entree.moduleRequest.value] : [])));
  const dynamiques = module.dynamicImports.map((d) => {
    const expression = texte.slice(d.moduleRequest.start, d.moduleRequest.end).trim();
    const litteral = /^(["'`])([^"'`$]*)\1$/.exec(expression);
    // An import the check cannot read would slip past it.
    return litteral ? litteral[2] : `(unreadable dynamic import ${expression})`;
  });
  return [...statiques, ...reexports, ...dynamiques];
}

describe("import directions", () => {
  it("every import of every source file follows the table", () => {
    const fichiers = sources(RACINE);
    expect(fichiers).toContain("shell/App.tsx");
    const refus = fichiers.flatMap((fichier) =>
      imports(fichier, readFileSync(join(RACINE, fichier), "utf8")).flatMap((specificateur) =>
        specificateur.startsWith("(unreadable") ? [`${fichier}: ${specificateur}`] : [refusImport(fichier, specificateur) ?? []].flat(),
      ),
    );
    expect(refus).toEqual([]);
  });

  it.each([
    // file, import, allowed
    ["access/EcranConnexion.tsx", "../shell/Logos.tsx", false],
    ["access/EcranConnexion.tsx", "../commun/Logos.tsx", true],
    ["data/fiches.ts", "../access/aleatoire.ts", false],
    ["data/fiches.ts", "../commun/aleatoire.ts", true],
    ["data/fiches.ts", "./journal.ts", true],
    ["data/fiches.ts", "../data/journal.ts", true],
    ["commun/Logos.tsx", "../config/index.ts", true],
    ["commun/Modale.tsx", "../data/index.ts", false],
    ["commun/Icone.tsx", "../shell/menus.ts", false],
    ["config/catalogue.ts", "../commun/aleatoire.ts", false],
    ["config/build.ts", "../../config/build.json", true],
    ["data/base.ts", "../../config/build.json", false],
    ["native/fichiers.ts", "../../src/main/table_commandes.cpp", false],
    ["documents/encodage.ts", "../native/base64.ts", true],
    ["native/base64.ts", "../documents/index.ts", false],
    ["registers/EcranModule.tsx", "../shell/InterfacePrincipale.tsx", false],
    ["registers/operations.ts", "../documents/index.ts", true],
    ["shell/App.tsx", "../registers/index.ts", true],
    ["shell/App.tsx", "../main.tsx", false],
    ["shell/App.tsx", "/registers/index.ts", true],
    ["data/base.ts", "/shell/App.tsx", false],
    ["main.tsx", "./shell/App", true],
    ["vite.config.ts", "./scripts/icones.mjs", true],
    ["native/wifi.ts", "dexie", true],
    ["commun/aleatoire.ts", "@noble/hashes/utils.js", true],
    ["inconnu/synchro.ts", "../data/index.ts", false],
    ["backup/restauration.ts", "../data/tombstones.ts", true],
    ["backup/operations.ts", "../native/fichiers.ts", true],
    ["backup/ModaleSauvegarde.tsx", "../shell/InterfacePrincipale.tsx", false],
    ["shell/InterfacePrincipale.tsx", "../backup/index.ts", true],
    ["data/journal.ts", "../backup/index.ts", false],
  ])("%s importing %s: allowed %s", (fichier, specificateur, permis) => {
    expect(refusImport(fichier, specificateur) === null).toBe(permis);
  });

  it("reads every form of import", () => {
    const texte = [
      'import a from "./a.ts";',
      'import type { B } from "../b/b.ts";',
      'import "./style.css";',
      'export { c } from "../c/c.ts";',
      'export * from "./d.ts";',
      'export type { E } from "../e/e.ts";',
      'const f = () => import("../f/f.ts");',
      "const g = (nom: string) => import(`../g/${nom}.ts`);",
      "export const h = <div>{a as number}</div>;",
    ].join("\n");
    expect(imports("x/y.tsx", texte)).toEqual([
      "./a.ts",
      "../b/b.ts",
      "./style.css",
      "../c/c.ts",
      "./d.ts",
      "../e/e.ts",
      "../f/f.ts",
      "(unreadable dynamic import `../g/${nom}.ts`)",
    ]);
  });

  it("has no cycle: no folder reaches itself through the folders it may import", () => {
    const atteints = (depart: string): Set<string> => {
      const vus = new Set<string>();
      const aVoir = [...(DEPENDANCES_PERMISES[depart] ?? [])];
      while (aVoir.length > 0) {
        const dossier = aVoir.pop()!;
        if (vus.has(dossier)) continue;
        vus.add(dossier);
        aVoir.push(...(DEPENDANCES_PERMISES[dossier] ?? []));
      }
      return vus;
    };
    for (const dossier of Object.keys(DEPENDANCES_PERMISES)) expect(atteints(dossier).has(dossier), dossier).toBe(false);
  });
});
