#!/usr/bin/env bash
# Installs the given Debian packages when some are missing (as root through apt-get).
set -euo pipefail
manquants=()
for paquet in "$@"; do
  if ! dpkg-query -W -f='${Status}' "$paquet" 2>/dev/null | grep -q "install ok installed"; then
    manquants+=("$paquet")
  fi
done
# Node.js 20 or later builds the front end; Debian's own is only a fallback when none is present.
if ! command -v node >/dev/null 2>&1; then
  manquants+=(nodejs npm)
fi
[ ${#manquants[@]} -eq 0 ] && exit 0
echo "Paquets à installer : ${manquants[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${manquants[@]}"
