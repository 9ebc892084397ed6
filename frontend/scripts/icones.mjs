// The interface icons: their names, their lucide-static source, and the two ways they reach the
// page. Each name is a file "icones/{nom}.svg" of the build output (the asset store's keys), and
// the same drawings are compiled into the script as element lists, so icons are drawn with the
// first frame instead of arriving one request at a time.
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const lucide = join(dirname(fileURLToPath(import.meta.url)), "..", "node_modules", "lucide-static", "icons");

/** Interface icon name → lucide icon name. */
export const ICONES = {
  accueil: "house", aide: "circle-help", ajouter: "plus", alerte: "triangle-alert",
  annuler: "undo-2", apercu: "eye", archive: "archive", balance: "scale", banque: "landmark",
  billet: "banknote", "bouton-plus": "circle-plus", cadenas: "lock", calendrier: "calendar",
  camion: "truck", carte: "credit-card", categorie: "tag", certificat: "award", check: "check",
  "chevron-bas": "chevron-down", "chevron-droite": "chevron-right", "chevron-gauche": "chevron-left",
  cle: "key", client: "user", cloche: "bell", "code-qr": "qr-code", colis: "package",
  compte: "user-circle", copier: "copy", corbeille: "trash-2", crayon: "pencil",
  dashboard: "layout-dashboard", deconnexion: "log-out", diplome: "graduation-cap",
  document: "file-text", dossier: "folder", entrepot: "warehouse", equipe: "users",
  exporter: "upload", facture: "receipt", fermer: "x", filtre: "filter",
  formation: "book-open", horloge: "clock", importer: "download", imprimer: "printer",
  info: "info", inventaire: "boxes", journal: "notebook-text", liste: "list", menu: "menu",
  "mode-clair": "sun", "mode-sombre": "moon", paiement: "wallet", parametres: "settings",
  partage: "share-2", rafraichir: "refresh-cw", recherche: "search",
};

/** The SVG file of an icon: lucide's own, licence comment kept, without lucide's CSS class. */
export function fichierIcone(nom) {
  const source = readFileSync(join(lucide, `${ICONES[nom]}.svg`), "utf8");
  return source.replace(/\s*class="[^"]*"/, "");
}

/** The drawing of an icon as [element, attributes] pairs (paths, circles, lines...). */
export function elementsIcone(nom) {
  const svg = fichierIcone(nom);
  const corps = svg.slice(svg.indexOf(">", svg.indexOf("<svg")) + 1, svg.lastIndexOf("</svg>"));
  const elements = [];
  for (const [, balise, attributs] of corps.matchAll(/<([a-z]+)\b([^>]*?)\/?>/g)) {
    elements.push([balise, Object.fromEntries([...attributs.matchAll(/([a-zA-Z][\w-]*)="([^"]*)"/g)].map(([, cle, valeur]) => [cle, valeur]))]);
  }
  if (elements.length === 0) throw new Error(`icône ${nom} : aucun élément de dessin`);
  return elements;
}

const MODULE_VIRTUEL = "virtual:okavix-icones";

/** Vite plugin: the module "virtual:okavix-icones" exports every icon's drawing by name. */
export function iconesInterface() {
  return {
    name: "okavix-icones",
    resolveId(id) {
      return id === MODULE_VIRTUEL ? `\0${MODULE_VIRTUEL}` : null;
    },
    load(id) {
      if (id !== `\0${MODULE_VIRTUEL}`) return null;
      const dessins = Object.fromEntries(Object.keys(ICONES).map((nom) => [nom, elementsIcone(nom)]));
      return `/*! Icons from lucide-static (ISC licence). */\nexport const DESSINS_ICONES = ${JSON.stringify(dessins)};\n`;
    },
  };
}
