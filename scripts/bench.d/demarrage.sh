#!/usr/bin/env bash
# Cold start of the desktop program against a bare WebKitGTK window showing a small static page,
# side by side in one run under Xvfb, each on a fresh profile: time from process start to the
# first screen (the set-up assistant for the program), and the memory of the process tree at that
# moment, with the processor time the tree used until then (steadier than the elapsed time when
# the machine is busy). Runs alternate between the two programs; medians are printed. Figures only.
#
# Without a GPU, WebKit draws through Mesa's software OpenGL, which compiles its shaders on first
# use and keeps them in a disk cache. A first start on this machine pays several seconds for it,
# any later start does not; so each program is started once first with an empty cache (reported
# apart), and the measured starts share that warm cache while every profile stays fresh.
#
# On a machine without a graphics processor (no DRM render node, as under Xvfb here) the program
# has WebKit draw on the processor rather than through emulated OpenGL; the bare window is timed
# with WebKit's defaults, and once more drawing on the processor too, so both comparisons show.
#
# Both are timed by the same rule (premier_ecran.c): the first frame on the display holding at
# least 2000 pixels of the accent colour #1D3F91, which the assistant's filled button and the
# bare page's button carry and the loading text does not.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${BUILD_DIR:-build}"
RUNS="${DEMARRAGE_RUNS:-7}"
PROGRAMME="${DEMARRAGE_PROGRAMME:-$BUILD_DIR/okavix}"  # another build of the program can be timed instead
AVANT="${DEMARRAGE_PROGRAMME_AVANT:-}"  # and another build beside it, its starts alternating with the program's
SORTIE="$BUILD_DIR/bench-demarrage"
COULEUR=1D3F91
MIN_PIXELS=2000
DELAI_MS=60000

./scripts/installer-paquets.sh libx11-dev libxext-dev libxdamage-dev xvfb imagemagick
[ -x "$PROGRAMME" ] || { echo "$PROGRAMME is missing: run make build"; exit 1; }
[ -z "$AVANT" ] || [ -x "$AVANT" ] || { echo "$AVANT is missing"; exit 1; }
mkdir -p "$SORTIE"
cc -O2 -Wall -Wextra -o "$SORTIE/premier_ecran" scripts/bench.d/premier_ecran.c $(pkg-config --cflags --libs x11 xext xdamage)
cc -O2 -Wall -Wextra -o "$SORTIE/fenetre_nue" scripts/bench.d/fenetre_nue.c $(pkg-config --cflags --libs gtk+-3.0 webkit2gtk-4.1)

travail=$(mktemp -d)
xvfb_pid=""
arreter() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$travail"
}
trap arreter EXIT

Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3>"$travail/affichage" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$travail/affichage" ] && break
  sleep 0.1
done
[ -s "$travail/affichage" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$travail/affichage")"

# One start on a fresh profile of a command; appends "ms rss_kib pss_kib cpu_ms" to the given results file.
mesurer() {
  local resultats=$1 home
  shift
  home=$(mktemp -d "$travail/home.XXXXXX")
  local ligne
  ligne=$(env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$home" LANG=C.UTF-8 XDG_RUNTIME_DIR="$home" \
    XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" XDG_CONFIG_HOME="$home/.config" \
    MESA_SHADER_CACHE_DIR="$travail/shaders" PREMIER_ECRAN_CAPTURE="$travail/$resultats.ppm" \
    timeout 120 "$SORTIE/premier_ecran" "$COULEUR" "$MIN_PIXELS" "$DELAI_MS" "$@" 2>>"$travail/journal" || true)
  rm -rf "$home"
  if [[ "$ligne" =~ ms=([0-9]+)\ rss_kib=([0-9]+)\ pss_kib=([0-9]+)\ cpu_ms=([0-9]+) ]]; then
    echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}" >>"$travail/$resultats"
  else
    echo "  ($*: no first screen within $((DELAI_MS / 1000)) s)"
  fi
}

mesurer premiere-nue "$SORTIE/fenetre_nue"
mesurer premiere-okavix "$PROGRAMME"
[ -n "$AVANT" ] && mesurer premiere-avant "$AVANT"
for ((i = 0; i < RUNS; i++)); do
  mesurer nue "$SORTIE/fenetre_nue"
  mesurer okavix "$PROGRAMME"
  [ -n "$AVANT" ] && mesurer avant "$AVANT"
  mesurer nue-processeur "$SORTIE/fenetre_nue" --rendu-processeur
done

# Median of one column of a results file.
mediane() { cut -d' ' -f"$2" "$travail/$1" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
resume() {
  local nom=$1 libelle=$2
  [ -s "$travail/$nom" ] || { echo "$libelle: no measurement"; return; }
  local n min max
  n=$(wc -l <"$travail/$nom")
  min=$(cut -d' ' -f1 "$travail/$nom" | sort -n | head -n1)
  max=$(cut -d' ' -f1 "$travail/$nom" | sort -n | tail -n1)
  printf '%s: first screen median %s ms (min %s, max %s, %s runs), processor time %s ms; process tree RSS %s MiB, PSS %s MiB\n' \
    "$libelle" "$(mediane "$nom" 1)" "$min" "$max" "$n" "$(mediane "$nom" 4)" \
    "$(($(mediane "$nom" 2) / 1024))" "$(($(mediane "$nom" 3) / 1024))"
}
premiere() { [ -s "$travail/$1" ] && cut -d' ' -f1 "$travail/$1" || echo "-"; }
echo "demarrage first start with an empty shader cache: bare window $(premiere premiere-nue) ms, program $(premiere premiere-okavix) ms"
resume nue "demarrage bare WebKitGTK window (static page)"
resume nue-processeur "demarrage bare WebKitGTK window drawing on the processor"
resume okavix "demarrage desktop program (set-up assistant)"
if [ -n "$AVANT" ]; then
  resume avant "demarrage other build $AVANT (set-up assistant)"
  [ -s "$travail/avant" ] && [ -s "$travail/okavix" ] &&
    awk -v a="$(mediane okavix 1)" -v b="$(mediane avant 1)" -v c="$(mediane okavix 4)" -v d="$(mediane avant 4)" \
      'BEGIN { printf "demarrage ratio program / other build: %.2f (processor time %.2f)\n", a / b, c / d }'
fi
for reference in nue nue-processeur; do
  if [ -s "$travail/$reference" ] && [ -s "$travail/okavix" ]; then
    libelle="bare window"
    [ "$reference" = nue-processeur ] && libelle="bare window drawing on the processor"
    awk -v a="$(mediane okavix 1)" -v b="$(mediane "$reference" 1)" -v c="$(mediane okavix 4)" -v d="$(mediane "$reference" 4)" \
      -v l="$libelle" 'BEGIN { printf "demarrage ratio program / %s: %.2f (processor time %.2f)\n", l, a / b, c / d }'
  fi
done

# The display at the moment each first screen was seen, in the last run.
mkdir -p "$BUILD_DIR/screenshots"
for nom in nue okavix; do
  [ -s "$travail/$nom.ppm" ] && convert "$travail/$nom.ppm" "$BUILD_DIR/screenshots/demarrage-premier-ecran-$nom.png"
done
echo "demarrage screenshots: $BUILD_DIR/screenshots/demarrage-premier-ecran-{nue,okavix}.png"

# What the entry page makes the first screen load: its scripts and the modules they preload.
premier=0
for f in $(grep -oE '(src|href)="\./assets/[^"]+\.js"' dist/index.html | sed -E 's/.*"\.\/(.*)"/\1/' | sort -u); do
  premier=$((premier + $(stat -c %s "dist/$f")))
done
total=$(find dist/assets -name '*.js' -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
echo "demarrage scripts loaded by the entry page: $((premier / 1024)) KiB of $((total / 1024)) KiB in dist/assets"
