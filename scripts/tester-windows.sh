#!/usr/bin/env bash
# Runs the Windows build's host tests under Wine: tester-windows.sh BUILD_DIR.
# Wine's own messages are silenced; its prefix (a fresh Windows user profile) lives in BUILD_DIR/wine.
set -euo pipefail
dossier="$(cd "${1:?dossier de construction Windows}" && pwd)"
export WINEDEBUG=-all WINEPREFIX="$dossier/wine" WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
# The display is not needed (no window is opened).
unset DISPLAY WAYLAND_DISPLAY
# Make the prefix first and wait until Wine has finished with it: tests started while a first
# prefix is still being set up can hang (seen with the socket tests).
timeout 300 wineboot --init >/dev/null 2>&1 || true
timeout 120 wineserver -w || true
timeout 600 wine "$dossier/essais/okavix-tests.exe" --gtest_brief=1
timeout 180 python3 "$(dirname "$0")/essai-okavix-cmd-windows.py" "$dossier"
wineserver -k 2>/dev/null || true
