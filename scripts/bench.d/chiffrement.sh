#!/usr/bin/env bash
# Encryption at rest: the cipher alone on 5,000 realistic module records, and loading a 5,000-record
# module in clear, sealed and cold, sealed and already opened (IndexedDB emulated by fake-indexeddb).
set -euo pipefail
cd "$(dirname "$0")/../../frontend"
npx vitest bench --run bench/chiffrement.bench.ts 2>&1 | grep -v "experimental feature\|Breaking changes might not follow"
