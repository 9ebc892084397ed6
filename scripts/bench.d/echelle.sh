#!/usr/bin/env bash
# An office after ten years in the real desktop window: 50,000 records and a 100,000-entry journal
# (echelle.mesure.ts): module list, search, journal verification, backup export and restore with
# peak memory. Printed, never asserted.
set -euo pipefail
cd "$(dirname "$0")/../../frontend"
[ -x ../build/okavix ] || { echo "build/okavix is missing: run make build"; exit 1; }
npx vitest run --config ../scripts/bench.d/fenetre.vitest.config.mts echelle.mesure 2>&1 \
  | sed 's/\x1b\[[0-9;]*m//g' | grep -E "^(echelle |  [a-z]|.*(FAIL|Error|error))" || true
