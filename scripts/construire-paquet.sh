#!/usr/bin/env bash
# Builds the Debian package of the desktop program from a release build directory, with Debian's
# own tools (cmake --install into a staging tree, dpkg-shlibdeps for the dependencies, dpkg-deb).
#   scripts/construire-paquet.sh [BUILD_DIR [OUTPUT_DIR]]
# VERSION=x.y.z overrides the package version (config/build.json's by default), to build the
# package of a later version from the same program. Prints the path of the .deb on its last line.
set -euo pipefail
racine="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$racine/build-paquet}" && pwd)"
sortie="${2:-$build}"
mkdir -p "$sortie"
sortie="$(cd "$sortie" && pwd)"

lire() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["application"][sys.argv[2]])' \
  "$racine/config/build.json" "$1"; }
paquet="$(lire nomPaquet)"
identifiant="$(lire identifiantApplication)"
nom="$(lire nom)"
version_construite="$(lire version)"
version="${VERSION:-$version_construite}"
architecture="$(dpkg --print-architecture)"
mainteneur="$(lire auteur) <contact@okavix.app>"

[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "version invalide : $version" >&2; exit 1; }
grep -q '^OKAVIX_AUTOMATION:BOOL=OFF$' "$build/CMakeCache.txt" || {
  echo "$build n'est pas une construction de publication (OKAVIX_AUTOMATION doit être OFF)" >&2; exit 1; }

travail="$(mktemp -d)"
trap 'rm -rf "$travail"' EXIT
arbre="$travail/$paquet"
umask 022
DESTDIR="$arbre" cmake --install "$build" --prefix /usr >/dev/null
programme="$arbre/usr/bin/$paquet"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$programme"

metainfo="$arbre/usr/share/metainfo/$identifiant.metainfo.xml"
sed -i "s/<release version=\"[^\"]*\"/<release version=\"$version\"/" "$metainfo"

gzip -9n "$arbre/usr/share/man/man1/$paquet.1"

# Documents every package carries: copyright and changelog, dated by the last commit.
date_version="$(git -C "$racine" log -1 --format=%ct 2>/dev/null || date +%s)"
doc="$arbre/usr/share/doc/$paquet"
mkdir -p "$doc"
sed -e "s/@NOM@/$nom/g" -e "s/@AUTEUR@/$(lire auteur)/g" -e "s/@ANNEE@/$(date -u -d "@$date_version" +%Y)/g" \
  "$racine/paquet/copyright" > "$doc/copyright"
{
  printf '%s (%s) stable; urgency=medium\n\n' "$paquet" "$version"
  printf '  * Version %s de %s.\n\n' "$version" "$nom"
  printf ' -- %s  %s\n' "$mainteneur" "$(date -u -R -d "@$date_version")"
} | gzip -9n > "$doc/changelog.gz"

# Dependencies from the libraries the program links (dpkg-shlibdeps wants a debian/control).
mkdir -p "$travail/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$paquet" "$paquet" > "$travail/debian/control"
dependances="$(cd "$travail" && dpkg-shlibdeps -O "$arbre/usr/bin/$paquet" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')"
[ -n "$dependances" ] || { echo "dpkg-shlibdeps n'a trouvé aucune dépendance" >&2; exit 1; }

mkdir -p "$arbre/DEBIAN"
taille="$(du -sk --exclude=DEBIAN "$arbre" | cut -f1)"
sed -e "s/@PAQUET@/$paquet/g" -e "s/@VERSION@/$version/g" -e "s/@ARCHITECTURE@/$architecture/g" \
    -e "s/@MAINTENEUR@/$mainteneur/g" -e "s/@TAILLE@/$taille/g" -e "s/@DEPENDANCES@/$dependances/g" \
    "$racine/paquet/control" > "$arbre/DEBIAN/control"
(cd "$arbre" && find usr -type f -print0 | sort -z | xargs -0 md5sum > DEBIAN/md5sums)
find "$arbre" -type d -exec chmod 0755 {} +
find "$arbre" -type f -exec chmod 0644 {} +
chmod 0755 "$programme"

deb="$sortie/${paquet}_${version}_${architecture}.deb"
dpkg-deb --root-owner-group -Zxz --build "$arbre" "$deb" >/dev/null
echo "$deb"
