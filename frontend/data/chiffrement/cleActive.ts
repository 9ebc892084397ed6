/**
 * The data key of this installation, held in memory only while the program runs: the database
 * encrypts and decrypts the records with it. Nothing here writes it anywhere.
 */

import { viderOuvertures } from "./cacheOuvertures.ts";
import { oublierEtatsCles } from "./chiffreur.ts";

/** Length of the data key in bytes (AES-256). */
export const LONGUEUR_CLE_DONNEES = 32;

let cleDonnees: Uint8Array | null = null;
const ecouteurs = new Set<(cle: Uint8Array) => void>();

/** Called with a copy of each key installed (the host keeps its own derived key); gives the unsubscription. */
export function surInstallationCle(ecouteur: (cle: Uint8Array) => void): () => void {
  ecouteurs.add(ecouteur);
  return () => ecouteurs.delete(ecouteur);
}

/** Makes the key the one the database uses from now on (a copy is kept). */
export function installerCleDonnees(cle: Uint8Array): void {
  if (cle.length !== LONGUEUR_CLE_DONNEES) throw new Error("Clé de données invalide.");
  cleDonnees = new Uint8Array(cle);
  viderOuvertures();
  for (const ecouteur of ecouteurs) ecouteur(new Uint8Array(cle));
}

/** Forgets the key (tests, and a database erased on this computer). */
export function oublierCleDonnees(): void {
  cleDonnees?.fill(0);
  cleDonnees = null;
  viderOuvertures();
  oublierEtatsCles();
}

/** The key in use, or null when the database runs without one (a colleague's browser, before set-up). */
export function cleDonneesInstallee(): Uint8Array | null {
  return cleDonnees;
}
