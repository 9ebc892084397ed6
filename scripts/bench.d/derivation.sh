#!/usr/bin/env bash
# Credential digest engines: one deriverSecretHex (600,000 PBKDF2 iterations) in Chromium and in
# WebKitGTK's MiniBrowser, on a secure page (Web Crypto) and on a plain-http page reached by this
# machine's host name (WebAssembly, then the pure-script path). Printed, never asserted.
set -euo pipefail
cd "$(dirname "$0")/../../frontend"
npx vitest run --config ../scripts/bench.d/derivation.vitest.config.ts 2>&1 \
  | sed -e "s/\x1b\[[0-9;]*m//g" | grep -E "^derivation " || true
