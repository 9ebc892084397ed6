#!/usr/bin/env bash
# Collaboration server under attack from many loopback addresses, before and after the hardening:
# the same scenarios (scripts/bench.d/attaques_wifi.cpp) run against the server as it was at
# ${REFERENCE:-d8bee0a} and as it is in this tree. Figures only.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${BUILD_DIR:-build}"
REFERENCE="${REFERENCE:-d8bee0a}"
BANC="$BUILD_DIR/bench-attaques"
mkdir -p "$BANC"

# Builds the server library of a source tree and the scenario program over it: $1 tree, $2 name.
construire() {
  local arbre="$1" nom="$2" sortie="$BANC/$2"
  cmake -S "$arbre" -B "$sortie" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOKAVIX_TESTS=OFF -DOKAVIX_WITH_WINDOW=OFF \
    -DOKAVIX_DIST_DIR="$sortie/sans-front" >/dev/null
  cmake --build "$sortie" --target okavix-wifi -j2 >/dev/null
  g++ -std=c++20 -O2 -pthread -I"$arbre/src" -I"$sortie/generated" scripts/bench.d/attaques_wifi.cpp \
    "$sortie/libokavix-wifi.a" "$sortie/libokavix-fichiers.a" "$sortie/libokavix-plateforme.a" -lcrypto -o "$sortie/attaques"
}

if [ ! -d "$BANC/source-$REFERENCE" ]; then
  mkdir -p "$BANC/source-$REFERENCE"
  git archive "$REFERENCE" | tar -x -C "$BANC/source-$REFERENCE"
fi
construire "$BANC/source-$REFERENCE" "avant"
construire "$PWD" "apres"

for scenario in repos codes pin sel verrouillage role creneaux16 creneaux500 lecteurs corps sessions; do
  for version in avant apres; do
    printf '%-6s %-13s ' "$version" "$scenario"
    "$BANC/$version/attaques" "$scenario"
  done
done
