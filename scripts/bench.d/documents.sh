#!/usr/bin/env bash
# Document figures: the first PDF (library and fonts loaded) and a 1,000-row landscape list
# statement rendered to PDF with pdfmake in Node; then the same statement saved from the viewer in
# the real desktop window and in Chromium (documents.mesure.ts), with the asset store's size and
# the first screen's script size. Printed, never asserted.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -x build/okavix ] || { echo "build/okavix is missing: run make build"; exit 1; }
echo "asset store (pdfmake and its fonts included):"
sortie=$(mktemp --suffix=.cpp)
trap 'rm -f "$sortie"' EXIT
build/okavix-empaqueter dist "$sortie" | sed 's/^/  /'
cd frontend
npx vitest bench --run bench/documents.bench.ts 2>&1 | grep -v "experimental feature\|Breaking changes might not follow"
npx vitest run --config ../scripts/bench.d/fenetre.vitest.config.mts documents.mesure 2>&1 \
  | sed 's/\x1b\[[0-9;]*m//g' | grep -E "^(documents |  [a-z]|.*(FAIL|Error|error))" || true
