import { defineConfig } from "vitest/config";

// End-to-end tests drive real windows and browsers: one file at a time, generous time-outs.
export default defineConfig({
  root: import.meta.dirname,
  test: {
    environment: "node",
    include: ["**/*.e2e.test.ts"],
    fileParallelism: false,
    testTimeout: 120000,
    hookTimeout: 120000,
  },
});
