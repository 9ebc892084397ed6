#!/usr/bin/env bash
# Encrypted backup figures: export and restore of 5,000 records with a logo at 600,000 PBKDF2
# iterations, with the file size (IndexedDB emulated by fake-indexeddb).
set -euo pipefail
cd "$(dirname "$0")/../../frontend"
npx vitest bench --run bench/sauvegarde.bench.ts 2>&1 | grep -v "experimental feature\|Breaking changes might not follow"
