/**
 * The life of the data key on the owner device: made at set-up (or at the first encryption of a
 * database written by an older version), opened at each start by the system's key store or by
 * the owner's password, and installed in memory for the database.
 */
import { cleDonneesInstallee, installerCleDonnees, LONGUEUR_CLE_DONNEES, oublierCleDonnees } from "../../data/chiffrement/cleActive.ts";
import type { BaseProtegee, BilanChiffrement } from "./baseChiffree.ts";
import type { CoffreSysteme } from "./coffreSysteme.ts";
import {
  base64EnOctets,
  envelopperParMotDePasse,
  lireProtection,
  octetsEnBase64,
  ouvrirParMotDePasse,
  VERSION_PROTECTION,
  type DeriveurCle,
  type ProtectionCle,
} from "./enveloppeCle.ts";

/** How the key is kept: by the system account and the password, or by the password only. */
export type ModeProtection = "systeme" | "mot_de_passe";

export interface DependancesProtection {
  base: BaseProtegee;
  coffre: CoffreSysteme;
  /** PBKDF2 of the password; tests pass a cheap one. */
  deriver?: DeriveurCle;
}

export type EtatCle =
  /** No protection row: a database made before the encryption (or none yet). */
  | { etat: "absente" }
  | { etat: "ouverte"; mode: ModeProtection }
  | { etat: "mot_de_passe_requis"; protection: ProtectionCle };

export const MESSAGE_ECHEC_CHIFFREMENT = "Le chiffrement des fiches a échoué : les fiches sont restées telles quelles sur cet ordinateur.";

/** The system's wrap, or null when no key store answers (an error counts as no key store). */
async function protegerParSysteme(coffre: CoffreSysteme, cle: Uint8Array): Promise<string | null> {
  try {
    const enveloppe = await coffre.proteger(cle);
    return enveloppe && enveloppe.length > 0 ? octetsEnBase64(enveloppe) : null;
  } catch {
    return null;
  }
}

async function ouvrirParSysteme(coffre: CoffreSysteme, systeme: string): Promise<Uint8Array | null> {
  try {
    const reponse = await coffre.ouvrir(base64EnOctets(systeme));
    return reponse.ok && reponse.cle.length === LONGUEUR_CLE_DONNEES ? reponse.cle : null;
  } catch {
    return null;
  }
}

/** A new random key with its two wraps; nothing is stored or installed. */
export async function nouvelleProtection(
  motDePasse: string,
  deps: DependancesProtection,
): Promise<{ cle: Uint8Array; protection: ProtectionCle; mode: ModeProtection }> {
  const cle = crypto.getRandomValues(new Uint8Array(LONGUEUR_CLE_DONNEES));
  const systeme = await protegerParSysteme(deps.coffre, cle);
  const mot_de_passe = await envelopperParMotDePasse(cle, motDePasse, deps.deriver);
  return { cle, protection: { version: VERSION_PROTECTION, systeme, mot_de_passe }, mode: systeme ? "systeme" : "mot_de_passe" };
}

/**
 * At start-up, before any other read: the stored row opened by the system when it can. A damaged
 * row is thrown as `ProtectionEndommagee`, never replaced.
 */
export async function ouvrirCleAuDemarrage(deps: DependancesProtection): Promise<EtatCle> {
  const valeur = await deps.base.lireProtection();
  if (valeur === undefined || valeur === null) return { etat: "absente" };
  const protection = lireProtection(valeur);
  // Opened already by the password in this page: the reads that follow only need it installed.
  if (cleDonneesInstallee()) return { etat: "ouverte", mode: protection.systeme ? "systeme" : "mot_de_passe" };
  if (protection.systeme) {
    const cle = await ouvrirParSysteme(deps.coffre, protection.systeme);
    if (cle) {
      installerCleDonnees(cle);
      cle.fill(0);
      return { etat: "ouverte", mode: "systeme" };
    }
  }
  return { etat: "mot_de_passe_requis", protection };
}

/**
 * Opens the key with the owner's password: null when it is wrong. Once open, the key is wrapped
 * again by this computer's key store when one answers (another computer or account), so the
 * next start does not ask.
 */
export async function ouvrirCleParMotDePasse(
  protection: ProtectionCle,
  motDePasse: string,
  deps: DependancesProtection,
): Promise<ModeProtection | null> {
  const cle = await ouvrirParMotDePasse(protection.mot_de_passe, motDePasse, deps.deriver);
  if (!cle) return null;
  installerCleDonnees(cle);
  const systeme = await protegerParSysteme(deps.coffre, cle);
  cle.fill(0);
  if (!systeme) return "mot_de_passe";
  try {
    await deps.base.ecrireProtection({ ...protection, systeme });
    return "systeme";
  } catch {
    // The key is open for this session; the password is simply asked again next time.
    return "mot_de_passe";
  }
}

/**
 * Set-up: the key is made and installed before the first account, identity or journal write,
 * and the row is handed to the creation, which stores it first in the same transaction.
 */
export async function creerAvecProtection(
  motDePasse: string,
  deps: DependancesProtection,
  creer: (protection: ProtectionCle) => Promise<void>,
): Promise<ModeProtection> {
  const { cle, protection, mode } = await nouvelleProtection(motDePasse, deps);
  installerCleDonnees(cle);
  cle.fill(0);
  try {
    await creer(protection);
  } catch (cause) {
    oublierCleDonnees();
    throw cause;
  }
  return mode;
}

/**
 * Rows still in clear beside an existing key (the program stopped during an encryption, or rows
 * written before this version encrypted them): encrypted with the key installed, nothing asked.
 * On failure the rows stay as they are and the key stays open.
 */
export async function reprendreChiffrement(utilisateur: string, mode: ModeProtection, deps: DependancesProtection): Promise<ResultatChiffrementBase> {
  if (!cleDonneesInstallee()) return { ok: false, message: MESSAGE_ECHEC_CHIFFREMENT };
  try {
    const bilan = await deps.base.chiffrerBaseEnPlace(utilisateur);
    return { ok: true, mode, tables: bilan.tables, lignes: bilan.lignes };
  } catch {
    return { ok: false, message: MESSAGE_ECHEC_CHIFFREMENT };
  }
}

export type ResultatChiffrementBase = ({ ok: true; mode: ModeProtection } & BilanChiffrement) | { ok: false; message: string };

/**
 * First encryption of a database written in clear by an older version. The row is stored before
 * the rows are encrypted: were the program stopped in between, the key that encrypted them can
 * still be opened. On failure the row is removed and the key forgotten, so the database is left
 * as it was, in clear and usable.
 */
export async function chiffrerBaseExistante(
  utilisateur: string,
  motDePasse: string,
  deps: DependancesProtection,
): Promise<ResultatChiffrementBase> {
  const { cle, protection, mode } = await nouvelleProtection(motDePasse, deps);
  try {
    await deps.base.ecrireProtection(protection);
  } catch {
    cle.fill(0);
    return { ok: false, message: MESSAGE_ECHEC_CHIFFREMENT };
  }
  installerCleDonnees(cle);
  cle.fill(0);
  try {
    const bilan = await deps.base.chiffrerBaseEnPlace(utilisateur);
    return { ok: true, mode, tables: bilan.tables, lignes: bilan.lignes };
  } catch {
    oublierCleDonnees();
    try {
      await deps.base.effacerProtection();
    } catch {
      // Left behind over clear rows: the next start opens the key and the rows read as they are.
    }
    return { ok: false, message: MESSAGE_ECHEC_CHIFFREMENT };
  }
}
