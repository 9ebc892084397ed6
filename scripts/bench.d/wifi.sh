#!/usr/bin/env bash
# Collaboration server: requests per second and p50/p99 latency on 127.0.0.1 (figures only).
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" --target okavix-bench-wifi >/dev/null 2>&1 || cmake --build "$BUILD_DIR" --target okavix-bench-wifi
"./$BUILD_DIR/okavix-bench-wifi"
