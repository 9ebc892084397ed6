import { defineConfig } from "vitest/config";

// The package tests install, upgrade and remove the Debian package on this machine: one at a time,
// generous time-outs (each step also has its own bound).
export default defineConfig({
  root: import.meta.dirname,
  test: {
    environment: "node",
    include: ["**/*.test.ts"],
    fileParallelism: false,
    testTimeout: 300000,
    hookTimeout: 120000,
  },
});
