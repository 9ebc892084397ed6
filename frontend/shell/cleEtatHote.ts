/**
 * Hands the collaboration host the key of its state file, derived from the data key, each time a
 * data key is installed: colleagues' pending changes are then kept sealed on disk. A host that
 * cannot open what it kept says so; its sealed changes stay in its file, so the page only notes it.
 */
import { surInstallationCle } from "../data/chiffrement/cleActive.ts";
import { deriverCleEtatWifi } from "../data/chiffrement/cleEtatWifi.ts";
import { definirCleEtatWifi } from "../native/index.ts";

let abonne = false;

export function transmettreCleEtatAuHote(): void {
  if (abonne) return;
  abonne = true;
  surInstallationCle((cle) => {
    const cleEtat = deriverCleEtatWifi(cle);
    cle.fill(0);
    definirCleEtatWifi(cleEtat)
      .catch((erreur: unknown) => console.warn("Clé de l'état de collaboration refusée par l'hôte :", erreur))
      .finally(() => cleEtat.fill(0));
  });
}
