/** The manifest addresses on the maker's update server (www host name), in the order they are tried. */
import { BUILD } from "../config/build.ts";

const CHEMINS_MANIFESTE = ["/wp-json/okavix/v2/update/manifest", "/index.php?rest_route=/okavix/v2/update/manifest"];

export function adressesManifeste(slug: string, version: string, plateforme: string, hote: string = BUILD.serveurMiseAJour.hotes[0]): string[] {
  const requete = `app=${encodeURIComponent(slug)}&current=${encodeURIComponent(version)}&platform=${encodeURIComponent(plateforme)}`;
  return CHEMINS_MANIFESTE.map((chemin) => {
    const base = `https://${hote}${chemin}`;
    return `${base}${base.includes("?") ? "&" : "?"}${requete}`;
  });
}
