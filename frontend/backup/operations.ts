/** The two actions of the backup modal, from the passphrase to the message shown. */
import { enregistrerOctets, type DemandeFichierOctets, type ResultatFichier } from "../native/fichiers.ts";
import type { Structure } from "../data/structure.ts";
import { TABLES_MODULES } from "../config/index.ts";
import { chiffrerEnOctets, dechiffrerDonneesSauvegarde, ITERATIONS_SAUVEGARDE } from "./chiffrement.ts";
import { construireDonneesSauvegarde } from "./donnees.ts";
import { lireFichierSauvegarde, lireFichierSauvegardeChoisi, morceauxFichierSauvegarde, nomFichierSauvegarde, TYPE_MIME_SAUVEGARDE } from "./fichier.ts";
import { ErreurCryptoIndisponible, MESSAGES_SAUVEGARDE } from "./messages.ts";
import { restaurerDonnees, type ResultatRestauration } from "./restauration.ts";

/** Done: the modal closes and the message goes to the settings screen. Failed: the modal stays open with the error. */
export type IssueSauvegarde =
  | { ok: true; message: string; restauration?: ResultatRestauration }
  | { ok: false; erreur: string };

/** The members of the backup data parsed one at a time during a restore: the registers. */
const REGISTRES: ReadonlySet<string> = new Set(TABLES_MODULES);

export interface OptionsExport {
  maintenant?: Date;
  iterations?: number;
  enregistrer?: (demande: DemandeFichierOctets) => Promise<ResultatFichier>;
}

function texteDeLErreur(erreur: unknown): string {
  return erreur instanceof Error && erreur.message !== "" ? erreur.message : MESSAGES_SAUVEGARDE.echecExport;
}

/**
 * Builds, encrypts and saves a backup under "{prefix}-sauvegarde-{ms}.okavix.json" without
 * opening it. A failed save still closes the modal, with the save routine's message.
 */
export async function exporterSauvegarde(structure: Structure, phrase: string, options: OptionsExport = {}): Promise<IssueSauvegarde> {
  const maintenant = options.maintenant ?? new Date();
  let enveloppe: Awaited<ReturnType<typeof chiffrerEnOctets>>;
  try {
    const donnees = await construireDonneesSauvegarde(structure, maintenant);
    enveloppe = await chiffrerEnOctets(donnees, phrase, options.iterations ?? ITERATIONS_SAUVEGARDE);
  } catch (erreur) {
    return { ok: false, erreur: texteDeLErreur(erreur) };
  }
  const enregistrer = options.enregistrer ?? enregistrerOctets;
  const resultat = await enregistrer({
    nomFichier: nomFichierSauvegarde(maintenant.getTime()),
    typeMime: TYPE_MIME_SAUVEGARDE,
    morceaux: morceauxFichierSauvegarde(enveloppe),
    ouvrirApres: false,
  });
  return { ok: true, message: resultat.ok ? MESSAGES_SAUVEGARDE.exportee(resultat.message) : resultat.message };
}

/**
 * Reads, decrypts and restores a backup file (its bytes, or its text). Whatever goes wrong (not JSON, wrong
 * passphrase, damaged data, storage error) gives the one invalid-file message and leaves the
 * data as it was; only a page without Web Crypto says so instead.
 */
export async function restaurerSauvegarde(fichier: Blob | Uint8Array | string, phrase: string, utilisateur: string): Promise<IssueSauvegarde> {
  try {
    // Each stage's input is let go once the next one has it: a picked file is read a slice at a time
    // into the envelope, the envelope's encrypted bytes are dropped once decrypted, and the
    // registers stay as bytes until the restore parses them one at a time.
    // (The envelope is no named variable here, so nothing holds it once decrypted.)
    const donnees = await dechiffrerDonneesSauvegarde(
      fichier instanceof Blob ? await lireFichierSauvegardeChoisi(fichier) : lireFichierSauvegarde(fichier),
      phrase,
      REGISTRES,
    );
    const restauration = await restaurerDonnees(donnees, utilisateur);
    return { ok: true, message: MESSAGES_SAUVEGARDE.restauree(restauration.tables, restauration.lignes), restauration };
  } catch (erreur) {
    if (erreur instanceof ErreurCryptoIndisponible) return { ok: false, erreur: erreur.message };
    return { ok: false, erreur: MESSAGES_SAUVEGARDE.invalide };
  }
}
