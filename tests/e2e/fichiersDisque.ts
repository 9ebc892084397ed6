// What the program left on disk, searched the way someone holding a copy of the user's folders would.
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join, relative } from "node:path";

/** Every file under `dossier` holding `aiguille` in UTF-8, UTF-16 or Latin-1 (WebKit keeps short strings in Latin-1). */
export function fichiersContenant(dossier: string, aiguille: string): string[] {
  const formes = [Buffer.from(aiguille, "utf8"), Buffer.from(aiguille, "utf16le"), Buffer.from(aiguille, "latin1")];
  const trouves: string[] = [];
  const parcourir = (chemin: string) => {
    for (const nom of readdirSync(chemin)) {
      const complet = join(chemin, nom);
      const info = statSync(complet, { throwIfNoEntry: false });
      if (!info) continue;
      if (info.isDirectory()) parcourir(complet);
      else if (info.isFile() && info.size < 512 * 1024 * 1024) {
        const octets = readFileSync(complet);
        if (formes.some((forme) => octets.includes(forme))) trouves.push(relative(dossier, complet));
      }
    }
  };
  parcourir(dossier);
  return trouves;
}
