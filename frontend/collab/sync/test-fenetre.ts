/** Test support for the conflict window: an empty database and an empty conflict queue around each test. */
import { cleanup } from "@testing-library/react";
import { afterEach, beforeEach } from "vitest";
import { viderBase } from "../../data/test-utils.ts";
import { viderConflits } from "./fileConflits.ts";

export function viderBaseEtConflitsAutourDesTests(): void {
  beforeEach(async () => {
    await viderBase();
    viderConflits();
  });
  afterEach(() => {
    cleanup();
    viderConflits();
  });
}
