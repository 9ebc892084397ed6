// Produces the interface icon files and the page icons into public/ before a build.
// Interface icons come from the lucide-static set (see icones.mjs); the page icons and
// logos are rendered from our one source logo.
import { mkdirSync, readFileSync, writeFileSync, existsSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { Resvg } from "@resvg/resvg-js";
import { fichierIcone, ICONES } from "./icones.mjs";

const racine = join(dirname(fileURLToPath(import.meta.url)), "..");
const publicDir = join(racine, "public");

function ecrire(chemin, contenu) {
  mkdirSync(dirname(chemin), { recursive: true });
  writeFileSync(chemin, contenu);
}

function png(svg, taille) {
  return new Resvg(svg, { fitTo: { mode: "width", value: taille } }).render().asPng();
}

/** An ICO file holding PNG images (supported by every current system). */
function ico(images) {
  const entete = Buffer.alloc(6 + 16 * images.length);
  entete.writeUInt16LE(0, 0);
  entete.writeUInt16LE(1, 2);
  entete.writeUInt16LE(images.length, 4);
  let decalage = entete.length;
  images.forEach(({ taille, donnees }, i) => {
    const e = 6 + 16 * i;
    entete.writeUInt8(taille >= 256 ? 0 : taille, e);
    entete.writeUInt8(taille >= 256 ? 0 : taille, e + 1);
    entete.writeUInt16LE(1, e + 4);
    entete.writeUInt16LE(32, e + 6);
    entete.writeUInt32LE(donnees.length, e + 8);
    entete.writeUInt32LE(decalage, e + 12);
    decalage += donnees.length;
  });
  return Buffer.concat([entete, ...images.map((i) => i.donnees)]);
}

for (const nom of Object.keys(ICONES)) {
  ecrire(join(publicDir, "icones", `${nom}.svg`), fichierIcone(nom));
}

const logo = readFileSync(join(racine, "src-assets", "logo.svg"), "utf8");
ecrire(join(publicDir, "favicon.svg"), logo);
ecrire(join(publicDir, "medias", "logos", "favicon.svg"), logo);
ecrire(join(publicDir, "medias", "logos", "logo-jurivex-hdr.svg"), logo);
ecrire(join(publicDir, "medias", "logos", "logo-jurivex-512.png"), png(logo, 512));
for (const taille of [16, 32, 48]) {
  ecrire(join(publicDir, `favicon-${taille}x${taille}.png`), png(logo, taille));
}
ecrire(join(publicDir, "apple-touch-icon.png"), png(logo, 180));
for (const taille of [192, 256, 512]) {
  ecrire(join(publicDir, `icon-${taille}.png`), png(logo, taille));
}
ecrire(
  join(publicDir, "favicon.ico"),
  ico([16, 32, 48, 64, 128, 256].map((taille) => ({ taille, donnees: png(logo, taille) }))),
);

if (!existsSync(join(publicDir, "icones", "recherche.svg"))) process.exit(1);
console.log(`icônes : ${Object.keys(ICONES).length} icônes d'interface et icônes de page générées`);
