// Runs the document and backup measurements in the real window and in Chromium, one file at a time.
// A plain object: this folder has no node_modules to resolve "vitest/config" from.
export default {
  root: import.meta.dirname,
  test: {
    environment: "node",
    include: ["documents.mesure.ts", "sauvegarde.mesure.ts", "echelle.mesure.ts", "restauration.mesure.ts"],
    fileParallelism: false,
    testTimeout: 1800000,
    hookTimeout: 120000,
  },
};
