// Runs the local-network collaboration measurements against the real host (build/okavix-cmd):
// an idle colleague's phone cost, the phone's cost while colleagues save (with and without
// differences), then colleagues saving at once while the owner cycles, then the
// same while the owner's side is killed again and again (chaos run).
// A plain object: this folder has no node_modules to resolve "vitest/config" from.
export default {
  root: import.meta.dirname,
  test: {
    environment: "node",
    include: ["telephone.mesure.ts", "differences.mesure.ts", "rafale.mesure.ts", "chaos.mesure.ts"],
    fileParallelism: false,
    // The phone's memory figure collects garbage before and after it measures.
    execArgv: ["--expose-gc"],
    testTimeout: 600000,
    hookTimeout: 120000,
  },
};
