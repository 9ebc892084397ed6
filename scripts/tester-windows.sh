#!/usr/bin/env bash
# Runs the Windows build's tests under Wine: tester-windows.sh BUILD_DIR. The host tests, the command
# tool, the data key's wrap, then okavix.exe and its setup program (scripts/essai-okavix-windows.py), then an update from
# end to end (scripts/essai-maj-windows.py).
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
# The update commands start curl.exe from the system folder: in this prefix, the tests' stand-in.
cp "$dossier/essais/curl-essai.exe" "$WINEPREFIX/drive_c/windows/system32/curl.exe"
# A run in a freshly made prefix has hung once under Wine (a clean clone, while the same tests then
# passed in 45 s): once more if it did not finish, naming each test this time so a second hang shows where.
statut=0
timeout 600 wine "$dossier/essais/okavix-tests.exe" --gtest_brief=1 || statut=$?
if [ "$statut" -eq 124 ]; then
  echo "okavix-tests.exe n'a pas fini en 600 s sous Wine : seconde exécution, chaque test nommé."
  wineserver -k 2>/dev/null || true
  timeout 600 wine "$dossier/essais/okavix-tests.exe"
elif [ "$statut" -ne 0 ]; then
  exit "$statut"
fi
timeout 180 python3 "$(dirname "$0")/essai-okavix-cmd-windows.py" "$dossier"
wineserver -k 2>/dev/null || true
# The data key's wrap by DPAPI, in two prefixes of its own (two Windows users).
timeout 900 python3 "$(dirname "$0")/essai-cle-windows.py" "$dossier"
# The window program and its setup, in prefixes of their own.
# Debian's python3, which has python3-pefile (another python3 may come first on PATH).
timeout 900 /usr/bin/python3 "$(dirname "$0")/essai-okavix-windows.py" "$dossier"
timeout 900 /usr/bin/python3 "$(dirname "$0")/essai-maj-windows.py" "$dossier"
