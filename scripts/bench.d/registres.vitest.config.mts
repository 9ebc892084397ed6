// Runs the module screen measurements as one long test (real window and browser).
// A plain object: this folder has no node_modules to resolve "vitest/config" from.
export default {
  root: import.meta.dirname,
  test: {
    environment: "node",
    include: ["registres.mesure.ts"],
    testTimeout: 3600000,
    hookTimeout: 120000,
  },
};
