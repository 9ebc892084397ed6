#!/usr/bin/env bash
# Encrypted backup figures: export and restore of 5,000 records with a logo at 600,000 PBKDF2
# iterations, with the file size: in Node (IndexedDB emulated by fake-indexeddb), then in the real
# desktop window (sauvegarde.mesure.ts). Printed, never asserted.
set -euo pipefail
cd "$(dirname "$0")/../../frontend"
[ -x ../build/okavix ] || { echo "build/okavix is missing: run make build"; exit 1; }
npx vitest bench --run bench/sauvegarde.bench.ts 2>&1 | grep -v "experimental feature\|Breaking changes might not follow"
npx vitest run --config ../scripts/bench.d/fenetre.vitest.config.mts sauvegarde.mesure 2>&1 \
  | sed 's/\x1b\[[0-9;]*m//g' | grep -E "^(sauvegarde |  [a-z]|.*(FAIL|Error|error))" || true
