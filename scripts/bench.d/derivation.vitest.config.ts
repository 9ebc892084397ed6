// Runs the credential digest engine measurements as one long test (real browsers).
// A plain object: this folder has no node_modules to resolve "vitest/config" from.
export default {
  root: import.meta.dirname,
  test: {
    environment: "node",
    include: ["derivation.mesure.ts"],
    testTimeout: 600000,
    hookTimeout: 120000,
  },
};
