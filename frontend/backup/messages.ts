// Every text the backup shows or raises, in one place.

export const MESSAGES_SAUVEGARDE = {
  /** Raised by the encryption itself when its caller skipped the check. */
  phraseCourteChiffrement: "La phrase de sauvegarde doit contenir au moins 6 caractères.",
  /** Shown by the modal before any work. */
  phraseCourte: "La phrase secrète doit contenir au moins 6 caractères.",
  /** Wrong passphrase, damaged file and storage failure of a restore look the same to the user. */
  invalide: "Phrase secrète incorrecte ou fichier de sauvegarde invalide.",
  echecExport: "Échec de la sauvegarde.",
  /**
   * Pages served over plain http (a collaborator's browser) have no Web Crypto. Backups are an
   * owner's action on the desktop program, so there is no slower fallback, only this sentence.
   */
  cryptoIndisponible:
    "Chiffrement indisponible sur cette page : les sauvegardes se font depuis le programme installé sur l'ordinateur du propriétaire.",
  exportee: (messageEnregistrement: string) => `Sauvegarde chiffrée AES-256-GCM créée. ${messageEnregistrement}`,
  restauree: (tables: number, lignes: number) => `Sauvegarde restaurée : ${tables} module(s), ${lignes} fiche(s).`,
} as const;

/** A backup that cannot be read: not JSON, not an envelope, wrong passphrase, damaged bytes, unusable content. */
export class ErreurSauvegardeInvalide extends Error {
  constructor(detail: string) {
    super(MESSAGES_SAUVEGARDE.invalide, { cause: detail });
    this.name = "ErreurSauvegardeInvalide";
  }
}

/** The page has no Web Crypto: nothing can be encrypted or decrypted here. */
export class ErreurCryptoIndisponible extends Error {
  constructor() {
    super(MESSAGES_SAUVEGARDE.cryptoIndisponible);
    this.name = "ErreurCryptoIndisponible";
  }
}
