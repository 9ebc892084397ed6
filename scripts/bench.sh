#!/usr/bin/env bash
# Benchmarks: each prints its figures; none asserts anything about time.
set -uo pipefail
cd "$(dirname "$0")/.."
echec=0
for b in scripts/bench.d/*.sh; do
  [ -e "$b" ] || continue
  echo "== $(basename "$b" .sh)"
  if ! bash "$b"; then
    echo "(benchmark $(basename "$b" .sh) failed)"
    echec=1
  fi
done
exit $echec
