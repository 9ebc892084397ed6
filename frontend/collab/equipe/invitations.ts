/**
 * Invitations of collaborators: the six-digit code, the join link, the list of the 30 newest, the
 * manual check and the ready-made message. Pure rules; storage lives in stockage.ts.
 */
import { cryptoPlateforme, type SourceCrypto } from "../../commun/aleatoire.ts";
import type { StatutServeurWifi } from "../../native/index.ts";

export type StatutInvitation = "active" | "reservee" | "consommee" | "expiree" | "annulee";

export interface Invitation {
  code: string;
  collaborateur_id: string;
  identifiant: string;
  nom_complet: string;
  telephone_whatsapp: string;
  lien_local: string;
  cree_le: string;
  expire_le: string;
  expire_le_ms: number;
  statut: StatutInvitation | string;
  /** Set by the owner device's server when it cancelled the invitation itself. */
  motif_annulation?: string;
}

export const CLE_INVITATIONS = "invitations_equipe";
export const DUREE_INVITATION_MS = 15 * 60 * 1000;
export const INVITATIONS_GARDEES = 30;
export const CHEMIN_REJOINDRE = "/rejoindre-equipe?invite=";

/** Six digits: a 32-bit value of the cryptographic generator modulo 1,000,000, zero-padded. */
export function codeInvitation(source: SourceCrypto | null = cryptoPlateforme()): string {
  if (!source || typeof source.getRandomValues !== "function") throw new Error("Générateur aléatoire cryptographique indisponible.");
  const valeur = source.getRandomValues(new Uint32Array(1))[0];
  return String(valeur % 1_000_000).padStart(6, "0");
}

/**
 * The base address of join links: the collaboration server's, and nothing while it is stopped.
 * The page's own address would be the desktop window's private one, which no phone can open.
 */
export function baseLienRejoindre(statut: Pick<StatutServeurWifi, "actif" | "url_base">): string | null {
  return statut.actif && statut.url_base ? statut.url_base : null;
}

export function lienRejoindre(base: string, code: string): string {
  return `${base.replace(/\/+$/, "")}${CHEMIN_REJOINDRE}${code}`;
}

export interface DestinataireInvitation {
  id: string;
  identifiant: string;
  nom_complet: string;
  telephone_whatsapp?: string;
}

/** A new invitation; without a base address its link stays empty until the server runs. */
export function nouvelleInvitation(compte: DestinataireInvitation, base: string | null, code: string, maintenant: Date): Invitation {
  const expire = new Date(maintenant.getTime() + DUREE_INVITATION_MS);
  return {
    code,
    collaborateur_id: compte.id,
    identifiant: compte.identifiant,
    nom_complet: compte.nom_complet,
    telephone_whatsapp: compte.telephone_whatsapp ?? "",
    lien_local: base ? lienRejoindre(base, code) : "",
    cree_le: maintenant.toISOString(),
    expire_le: expire.toISOString(),
    expire_le_ms: expire.getTime(),
    statut: "active",
  };
}

/** The new invitation first, then the older ones, 30 at most. */
export function ajouterInvitation(liste: readonly Invitation[], invitation: Invitation): Invitation[] {
  return [invitation, ...liste].slice(0, INVITATIONS_GARDEES);
}

/** The stored value read as a list; anything else is an empty list. */
export function listeInvitations(valeur: unknown): Invitation[] {
  return Array.isArray(valeur) ? (valeur.filter((e) => e && typeof e === "object") as Invitation[]) : [];
}

/** The displayed invitation with its link on the server's address, once the server runs. */
export function invitationSurServeur(invitation: Invitation, base: string | null): Invitation {
  if (!base) return invitation;
  const lien = lienRejoindre(base, invitation.code);
  return lien === invitation.lien_local ? invitation : { ...invitation, lien_local: lien };
}

export const MESSAGES_VALIDITE = {
  annulee: "Cette invitation a été annulée.",
  consommee: "Cette invitation a déjà été utilisée.",
  expiree: "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.",
  incorrect: "Code d'invitation incorrect.",
} as const;

/** `motif_annulation` of invitations the server cancelled after too many wrong codes from the network. */
export const MOTIF_CODES_ERRONES = "codes_errones";

export const AVIS_CODES_ERRONES =
  "Invitation annulée par sécurité : trop de codes d'invitation erronés ont été essayés sur le réseau local. Générez une nouvelle invitation.";

/** Why the server cancelled this invitation, for the team screen; null when it did not. */
export function avisAnnulation(invitation: Invitation): string | null {
  return invitation.statut === "annulee" && invitation.motif_annulation === MOTIF_CODES_ERRONES ? AVIS_CODES_ERRONES : null;
}

function instantExpiration(invitation: Invitation): number {
  const ms = Number(invitation.expire_le_ms);
  return Number.isFinite(ms) && ms > 0 ? ms : Date.parse(invitation.expire_le);
}

/** The validity rules, in their order; null when the invitation is valid for the typed code. */
export function raisonInvalidite(invitation: Invitation, codeSaisi: string, maintenantMs: number): string | null {
  if (invitation.statut === "annulee") return MESSAGES_VALIDITE.annulee;
  if (invitation.statut === "consommee") return MESSAGES_VALIDITE.consommee;
  if (maintenantMs > instantExpiration(invitation)) return MESSAGES_VALIDITE.expiree;
  if (invitation.code !== codeSaisi.trim()) return MESSAGES_VALIDITE.incorrect;
  return null;
}

export type ResultatVerification =
  | { ok: true; invitation: Invitation; liste: Invitation[]; message: string }
  | { ok: false; message: string };

/** The manual check of a typed code against the stored list. */
export function verifierCode(liste: readonly Invitation[], saisie: string, maintenantMs: number): ResultatVerification {
  const code = saisie.trim();
  if (!/^\d{6}$/.test(code)) return { ok: false, message: "Saisissez le code d'invitation à 6 chiffres." };
  const invitation = liste.find((i) => i.code === code);
  if (!invitation) return { ok: false, message: "Aucun code d'invitation correspondant trouvé sur cet appareil maître." };
  const raison = raisonInvalidite(invitation, code, maintenantMs);
  if (raison) return { ok: false, message: raison };
  return {
    ok: true,
    invitation,
    liste: liste.map((i) => (i.code === code ? { ...i, statut: "consommee" } : i)),
    message: `Invitation ${code} vérifiée et validée pour ${invitation.nom_complet} (${invitation.identifiant}). Ce collaborateur peut se connecter.`,
  };
}

const deuxChiffres = (n: number) => String(n).padStart(2, "0");

/** The WhatsApp-ready invitation text (asterisks are WhatsApp's bold markers). */
export function messageInvitation(invitation: Invitation, contexte: { nomApplication: string; nomWifi: string; nomProprietaire: string }): string {
  const expire = new Date(invitation.expire_le);
  const heure = `${deuxChiffres(expire.getHours())}:${deuxChiffres(expire.getMinutes())}`;
  const reseau = contexte.nomWifi.trim() || "le réseau Wi-Fi de l'équipe";
  return [
    "*OKAVIX | Invitation à rejoindre l'équipe*",
    "",
    `Bonjour *${invitation.nom_complet}*,`,
    "",
    `Votre accès collaborateur à *${contexte.nomApplication}* est prêt.`,
    "",
    "*1. Rejoignez le Wi-Fi de l'équipe*",
    `Connectez votre appareil à ${reseau}. L'appareil maître doit être allumé et le partage local actif.`,
    "",
    "*2. Ouvrez votre invitation*",
    invitation.lien_local,
    `Code d'invitation : *${invitation.code}*`,
    `Valable jusqu'à *${heure}*, soit 15 minutes après sa génération.`,
    "",
    "*3. Connectez-vous à votre compte*",
    `Sur « Rejoindre l'équipe », saisissez le code d'invitation. Sur « Connexion collaborateur », utilisez votre identifiant *${invitation.identifiant}*, votre mot de passe et votre PIN personnel à six chiffres.`,
    "",
    `Si votre invitation a expiré, demandez-en une nouvelle à ${contexte.nomProprietaire}.`,
  ].join("\n");
}
