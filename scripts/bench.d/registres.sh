#!/usr/bin/env bash
# Module screen figures with 5,000 records in one module, in the desktop window and in Chromium
# (production build): opening the module until the list shows, a search keystroke until the list
# is updated, and a column sort. Printed, never asserted.
set -euo pipefail
cd "$(dirname "$0")/../../frontend"
npx vitest run --config ../scripts/bench.d/registres.vitest.config.mts 2>&1 \
  | sed 's/\x1b\[[0-9;]*m//g' | grep -E "(^registres |^  [a-z])" || true
