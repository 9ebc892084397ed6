#!/usr/bin/env bash
# Credential digest figures: one deriverSecretHex (600,000 PBKDF2 iterations) in Chromium, through
# Web Crypto and without it, as on pages served over plain http (WebAssembly). Printed, never asserted.
set -euo pipefail
cd "$(dirname "$0")/../../frontend"
npx vitest run --config ../scripts/bench.d/acces.vitest.config.ts 2>&1 \
  | sed -e "s/\x1b\[[0-9;]*m//g" | grep -E "^acces " || true
