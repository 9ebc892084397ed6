#!/usr/bin/env bash
# Restoring a 50,000-record office's backup in the real desktop window (restauration.mesure.ts):
# time and each process's memory over time, for a file picked from the disk and one built in the
# page. Printed, never asserted. OKAVIX_BANC_PAR_MODULE sets the records per module (10,000).
set -euo pipefail
cd "$(dirname "$0")/../../frontend"
[ -x ../build/okavix ] || { echo "build/okavix is missing: run make build"; exit 1; }
npx vitest run --config ../scripts/bench.d/fenetre.vitest.config.mts restauration.mesure 2>&1 \
  | sed 's/\x1b\[[0-9;]*m//g' | grep -E "^(restauration |  [a-z]|    |.*(FAIL|Error|error))" || true
