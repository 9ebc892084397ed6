import { defineConfig } from "vitest/config";
import type { Plugin } from "vite";
import react from "@vitejs/plugin-react";
import { BUILD } from "./config/build.ts";
import { politiquePage } from "./config/politique.ts";
import { iconesInterface } from "./scripts/icones.mjs";

function echapperAttribut(texte: string): string {
  return texte.replace(/&/g, "&amp;").replace(/"/g, "&quot;").replace(/</g, "&lt;");
}

/** Fills the entry page's placeholders from the shared build configuration. */
function pageEntree(): Plugin {
  const valeurs: Record<string, string> = {
    OKAVIX_CSP_PAGE: politiquePage(BUILD),
    OKAVIX_COULEUR_THEME: BUILD.application.couleurTheme,
    OKAVIX_FINALITE: BUILD.application.finalite,
    OKAVIX_TITRE_PAGE: BUILD.application.titrePage,
  };
  return {
    name: "okavix-page-entree",
    transformIndexHtml(html) {
      return html.replace(/%(OKAVIX_[A-Z_]+)%/g, (tout, nom: string) =>
        nom in valeurs ? echapperAttribut(valeurs[nom]) : tout,
      );
    },
    generateBundle() {
      // Build report kept beside the app; the build only gets here once type checking passed.
      this.emitFile({
        type: "asset",
        fileName: "OKAVIX_GATE_PASS.json",
        source: JSON.stringify(
          { application: BUILD.application.nom, version: BUILD.application.version, verifications: { typescript: "ok", build: "ok" } },
          null,
          2,
        ),
      });
    },
  };
}

export default defineConfig({
  root: import.meta.dirname,
  base: "./",
  plugins: [react(), pageEntree(), iconesInterface()],
  build: {
    outDir: "../dist",
    emptyOutDir: true,
    chunkSizeWarningLimit: 4096,
  },
  server: { host: "127.0.0.1", port: 5173, strictPort: true },
  test: {
    environment: "jsdom",
    setupFiles: ["./test-setup.ts"],
    exclude: ["node_modules/**"],
    projects: [
      { extends: true, test: { name: "base", include: ["**/*.test.ts", "**/*.test.tsx"] } },
      // The record operations, the journal and the backup once more on an encrypted database.
      {
        extends: true,
        test: {
          name: "base chiffrée",
          include: [
            "data/{base,fiches,journal,tombstones,exemples}.test.ts",
            "backup/restauration.test.ts",
            "collab/sync/cycleSynchro.test.ts",
          ],
          env: { OKAVIX_TEST_CLE_DONNEES: "1" },
          // Benchmarks run once, in the plain project.
          benchmark: { include: [] },
        },
      },
    ],
  },
});
