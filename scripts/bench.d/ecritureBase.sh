#!/usr/bin/env bash
# What the web view's database process holds while 50,000 records are written in one transaction
# and in other ways (ecritureBase.mesure.ts), in the real desktop window. Printed, never asserted.
set -euo pipefail
cd "$(dirname "$0")/../../frontend"
[ -x ../build/okavix ] || { echo "build/okavix is missing: run make build"; exit 1; }
npx vitest run --config ../scripts/bench.d/fenetre.vitest.config.mts ecritureBase.mesure 2>&1 \
  | sed 's/\x1b\[[0-9;]*m//g' | grep -E "^(ecriture |  [a-z]|.*(FAIL|Error|error))" || true
