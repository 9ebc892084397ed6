#!/usr/bin/env bash
# Data layer figures: 5,000 record writes, journal verification over 20,000 entries,
# loading and filtering 20,000 records in memory (IndexedDB emulated by fake-indexeddb).
set -euo pipefail
cd "$(dirname "$0")/../../frontend"
npx vitest bench --run bench/data.bench.ts 2>&1 | grep -v "experimental feature\|Breaking changes might not follow"
