#!/usr/bin/env bash
# Local-network collaboration figures with the real host: bytes per idle minute of a colleague's
# phone with and without HTTP validators (5,000 records), a phone's bytes and parsing time per minute
# while three colleagues save, with and without differences since its revision, then a soak run of three colleagues
# saving at once while the owner's cycle runs: changes per second, delay from a save to the
# owner's table, and the exactly-once check; then the chaos run (the owner's side killed with
# SIGKILL again and again). Printed; only the no-loss checks are asserted.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -x build/okavix-cmd ] || { echo "build/okavix-cmd is missing: run make build"; exit 1; }
cd frontend
npx vitest run --config ../scripts/bench.d/equipe.vitest.config.mts 2>&1 \
  | sed 's/\x1b\[[0-9;]*m//g' | grep -E "^(telephone |differences |rafale |chaos |.*(FAIL|Error|error|AssertionError))" || true
