#!/usr/bin/env bash
# Asset store size: raw and stored (Brotli) totals of the embedded front end.
set -euo pipefail
sortie=$(mktemp --suffix=.cpp)
trap 'rm -f "$sortie"' EXIT
build/okavix-empaqueter dist "$sortie"
