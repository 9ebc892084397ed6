#!/usr/bin/env bash
# Runs the Windows build's host tests under Wine: tester-windows.sh BUILD_DIR.
# Wine's own messages are silenced; its prefix (a fresh Windows user profile) lives in BUILD_DIR/wine.
set -euo pipefail
dossier="$(cd "${1:?dossier de construction Windows}" && pwd)"
export WINEDEBUG=-all WINEPREFIX="$dossier/wine" WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
# A first run creates the prefix; the display is not needed (no window is opened).
unset DISPLAY WAYLAND_DISPLAY
timeout 300 wine "$dossier/okavix-tests.exe" --gtest_brief=1
timeout 180 python3 "$(dirname "$0")/essai-okavix-cmd-windows.py" "$dossier"
wineserver -k 2>/dev/null || true
