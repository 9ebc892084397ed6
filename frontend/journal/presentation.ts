/** How the audit journal reads on screen and in its A4 document. */
import { APPLICATION, aujourdhui } from "../config/index.ts";
import type { EntreeJournal, VerificationJournal } from "../data/index.ts";
import type { OptionsDocument, StructureDocument } from "../documents/index.ts";

/** Entries listed on screen and printed. */
export const ENTREES_LISTEES = 80;

export const NOM_BASE_DOCUMENT_JOURNAL = `Journal-Audit-SHA256-${APPLICATION.prefixeHwid.toLowerCase()}`;

/** "2026-03-05T14:07:09.123Z" → "2026-03-05 14:07:09". */
export function horodatageAffiche(horodatage: string): string {
  return horodatage.replace("T", " ").slice(0, 19);
}

export function messageVerification(verification: VerificationJournal): string {
  return verification.intact
    ? `Chaîne SHA-256 intacte (${verification.total} entrées).`
    : `Anomalie détectée à l'index ${verification.anomalieIndex}.`;
}

/** A verification's message, with what the journal held when it ran. */
export interface VerificationDatee {
  message: string;
  total: number;
  /** Digest of the newest entry then; empty for an empty journal. */
  dernierHash: string;
}

/** What the journal holds now: its size and its newest digest. */
export interface EtatJournal {
  total: number;
  dernierHash: string;
}

/** A verification still describes the journal while it has the same size and newest digest. */
export function verificationAJour(verification: VerificationDatee | null, etat: EtatJournal): verification is VerificationDatee {
  return verification !== null && verification.total === etat.total && verification.dernierHash === etat.dernierHash;
}

export function sousTitreSansVerification(nombreListees: number): string {
  return `${nombreListees} opération(s) horodatées et scellées`;
}

export function composerDocumentJournal(entrees: readonly EntreeJournal[], sousTitre: string, structure: StructureDocument, date: string = aujourdhui()): OptionsDocument {
  return {
    titre: "Journal d'audit chaîné SHA-256",
    sousTitre,
    reference: `AUD-${APPLICATION.prefixeHwid}`,
    dateDocument: date,
    structure,
    entetes: ["Horodatage UTC", "Utilisateur", "Action", "Cible", "Empreinte SHA-256"],
    alignements: ["left", "left", "left", "left", "left"],
    lignes: entrees.map((e) => [horodatageAffiche(e.horodatage), e.utilisateur, e.action, e.cible, e.hash_courant.slice(0, 16)]),
    signable: true,
  };
}
