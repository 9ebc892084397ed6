#!/usr/bin/env bash
# Credential digest figures: one deriverSecretHex (600,000 PBKDF2 iterations) in Chromium, through
# Web Crypto and through the pure fallback used by pages served over plain http. Printed, never asserted.
set -euo pipefail
cd "$(dirname "$0")/../../frontend"
npx vitest run --config ../scripts/bench.d/acces.vitest.config.ts 2>&1 \
  | sed -e "s/\x1b\[[0-9;]*m//g" | grep -E "^acces " || true
