#!/usr/bin/env bash
# Fetches Debian's Brotli source package for the Windows build's decoder: source-brotli.sh DIR.
# Prints the unpacked source folder (DIR/brotli-VERSION). Already unpacked: nothing is fetched.
#
# apt gets it through a configuration of its own in DIR/apt (a deb-src entry for the mirror and
# suites of the system's debian.sources); the system's apt configuration is left alone. Trust: apt
# checks the suite's signed InRelease against Debian's archive keyring, the Sources index against
# InRelease, and every downloaded file (.dsc and tarballs) against the Sources index; dpkg-source
# then checks the tarballs against the .dsc's digests. The uploader's own signature on the .dsc is
# not checked (that needs the 30 MB debian-keyring); the archive's signature covers the same bytes.
set -euo pipefail
dossier="$(mkdir -p "${1:?dossier}" && cd "$1" && pwd)"

existant=$(ls -d "$dossier"/brotli-*/c/dec 2>/dev/null | head -n1 || true)
if [ -n "$existant" ]; then
  dirname "$(dirname "$existant")"
  exit 0
fi

apt_dir="$dossier/apt"
rm -rf "$apt_dir"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/telechargement"
# The system's Debian entries, turned into source entries.
systeme=/etc/apt/sources.list.d/debian.sources
[ -r "$systeme" ] || { echo "source-brotli: $systeme absent" >&2; exit 1; }
sed 's/^Types:.*/Types: deb-src/' "$systeme" >"$apt_dir/sources.list.d/debian-src.sources"
options=(-o "Dir::Etc::SourceList=$apt_dir/aucune.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root"
  -o "Acquire::AllowInsecureRepositories=false" -o "APT::Get::AllowUnauthenticated=false")
apt-get "${options[@]}" -qq update >&2

# The newest source the mirror gives; when a suite's pool does not serve it (some mirrors carry the
# security suite's indexes but not its source files), the release suite's own.
cd "$apt_dir/telechargement"
if ! apt-get "${options[@]}" -q source --download-only brotli >&2; then
  suite=$(sed -n 's/^Suites:[[:space:]]*\([^[:space:]]*\).*/\1/p' "$systeme" | head -n1)
  echo "source-brotli: newest source not served; taking brotli/$suite" >&2
  rm -f ./*
  apt-get "${options[@]}" -q source --download-only "brotli/$suite" >&2
fi
dsc=$(ls brotli_*.dsc)
version=$(sed -n 's/^Version:[[:space:]]*//p' "$dsc" | head -n1)
dpkg-source -q -x "$dsc" "$dossier/brotli-$version" >&2
echo "source-brotli: brotli $version unpacked" >&2
echo "$dossier/brotli-$version"
