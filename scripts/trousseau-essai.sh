#!/usr/bin/env bash
# Runs a command inside a private D-Bus session bus with a throwaway, unlocked gnome-keyring, so
# that the program finds a working secret service in tests (the end-to-end window, the host tests).
#
#   scripts/trousseau-essai.sh [--home DOSSIER] COMMANDE [ARGUMENT...]
#
# Without --home, a temporary HOME (with its XDG folders) is made for the run and removed after it.
# With --home, the keyring lives in that folder (the caller's own throwaway HOME), and the caller's
# HOME and XDG variables are kept as they are. The command's exit code is the script's.
set -euo pipefail

if [ "${1:-}" = "--dans-session" ]; then
  shift
  # Inside the private bus: the keyring daemon, unlocked. The password is the same every run, so a
  # HOME given with --home opens its keyring again in a later session.
  mot_de_passe="okavix-essai"
  printf '%s' "$mot_de_passe" | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
  demon=$!
  arreter() { kill "$demon" 2>/dev/null || true; wait "$demon" 2>/dev/null || true; }
  trap arreter EXIT
  # Ready when it owns the secret service's name (bounded: 100 tries, 10 seconds at most).
  pret=0
  for _ in $(seq 100); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
         org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; then
      pret=1
      break
    fi
    kill -0 "$demon" 2>/dev/null || break
    sleep 0.1
  done
  if [ "$pret" -ne 1 ]; then
    echo "trousseau-essai : le trousseau gnome-keyring n'a pas démarré" >&2
    exit 70
  fi
  # The command runs in the background so that a stop request reaches it (bash would wait first);
  # its standard input stays ours (bash gives a background command /dev/null otherwise).
  "$@" <&0 &
  commande=$!
  trap 'kill -TERM "$commande" 2>/dev/null || true' TERM INT HUP
  set +e
  while true; do
    wait "$commande"
    code=$?
    kill -0 "$commande" 2>/dev/null || break
  done
  set -e
  exit "$code"
fi

for outil in dbus-run-session gnome-keyring-daemon dbus-send; do
  if ! command -v "$outil" >/dev/null 2>&1; then
    echo "trousseau-essai : $outil est introuvable (make deps-system installe gnome-keyring et dbus)" >&2
    exit 69
  fi
done

if [ "${1:-}" = "--home" ]; then
  home="$2"
  shift 2
  mkdir -p "${XDG_DATA_HOME:-$home/.local/share}" "${XDG_RUNTIME_DIR:-$home}"
  export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$home}"
else
  home="$(mktemp -d "${TMPDIR:-/tmp}/okavix-trousseau-XXXXXX")"
  trap 'rm -rf "$home"' EXIT
  export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run"
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
fi
[ $# -gt 0 ] || { echo "usage : $0 [--home DOSSIER] COMMANDE [ARGUMENT...]" >&2; exit 2; }

set +e
dbus-run-session -- "$0" --dans-session "$@"
code=$?
set -e
exit "$code"
