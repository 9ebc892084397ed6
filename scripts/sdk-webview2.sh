#!/usr/bin/env bash
# Fetches Microsoft's WebView2 SDK (NuGet package Microsoft.Web.WebView2) for the Windows window:
# sdk-webview2.sh DIR VERSION SHA256. Prints the unpacked package folder. The package is checked
# against the SHA-256 recorded in cmake/Windows.cmake before anything of it is used; an unpacked
# package whose archive no longer matches is fetched again.
#
# The machine's NuGet client does the fetch: `dotnet restore` of a project file that only
# references the package, with its packages folder inside DIR (nothing of the user's NuGet cache
# is written). NuGet itself checks the package's repository signature on restore.
set -euo pipefail
dossier="$(mkdir -p "${1:?dossier}" && cd "$1" && pwd)"
version="${2:?version}"
attendu="${3:?sha256}"
paquet="$dossier/paquets/microsoft.web.webview2/$version"
archive="$paquet/microsoft.web.webview2.$version.nupkg"

verifie() { [ -f "$archive" ] && [ "$(sha256sum "$archive" | cut -d' ' -f1)" = "$attendu" ]; }

if ! verifie; then
  command -v dotnet >/dev/null 2>&1 || { echo "sdk-webview2: le client dotnet est introuvable" >&2; exit 1; }
  rm -rf "$dossier/paquets" "$dossier/obj"
  cat >"$dossier/sdk-webview2.csproj" <<PROJET
<Project Sdk="Microsoft.NET.Sdk">
  <PropertyGroup>
    <TargetFramework>netstandard2.0</TargetFramework>
    <RestorePackagesPath>$dossier/paquets</RestorePackagesPath>
  </PropertyGroup>
  <ItemGroup>
    <PackageReference Include="Microsoft.Web.WebView2" Version="[$version]" />
  </ItemGroup>
</Project>
PROJET
  DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1 \
    dotnet restore "$dossier/sdk-webview2.csproj" --packages "$dossier/paquets" >&2
  if ! verifie; then
    echo "sdk-webview2: l'empreinte SHA-256 de Microsoft.Web.WebView2 $version ne correspond pas à celle enregistrée" >&2
    rm -rf "$dossier/paquets"
    exit 1
  fi
fi
for f in build/native/include/WebView2.h build/native/x64/WebView2Loader.dll; do
  [ -f "$paquet/$f" ] || { echo "sdk-webview2: $f absent du paquet" >&2; exit 1; }
done
echo "$paquet"
