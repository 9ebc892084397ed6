#!/usr/bin/env bash
# Document figures: the first PDF (library and fonts loaded) and a 1,000-row landscape list
# statement rendered to PDF with pdfmake in Node.
set -euo pipefail
cd "$(dirname "$0")/../../frontend"
npx vitest bench --run bench/documents.bench.ts 2>&1 | grep -v "experimental feature\|Breaking changes might not follow"
