/**
 * Starting and stopping the local-network sharing from the server card, with its journal
 * entries and messages. Stopping pulls once more, so changes accepted just before the stop
 * reach the owner's database; at start-up the host's kept changes are pulled too.
 */
import { journaliser } from "../../data/index.ts";
import {
  arreterServeurWifi,
  demarrerServeurWifi,
  etatServeurWifi,
  PORT_WIFI_PAR_DEFAUT,
  statutParDefaut,
  supportNatif,
  texteErreur,
  type StatutServeurWifi,
} from "../../native/index.ts";
import { lienRejoindre, type Invitation } from "../equipe/invitations.ts";
import type { SynchroProprietaire } from "./cycleSynchro.ts";
import { construireSnapshot, type SecoursEcran } from "./snapshot.ts";

export const MESSAGE_SANS_HOTE_NATIF =
  "Le serveur Wi-Fi local intégré s'exécute nativement sur l'application Windows (.exe) et Android (.apk). En aperçu navigateur, utilisez les paquets de synchronisation (.json) ou lancez l'application installée.";
export const MESSAGE_ARRET = "Partage Wi-Fi local arrêté. Aucun appareil secondaire ne peut plus se connecter.";
export const PREFIXE_ERREUR_BASCULE = "Impossible de basculer le serveur Wi-Fi local : ";

export function messageDemarrage(urlBase: string): string {
  return `Partage Wi-Fi local actif sur ${urlBase}. Vos collaborateurs peuvent scanner le QR Code ou ouvrir le lien d'invitation.`;
}

export interface HotePartage {
  natif(): boolean;
  demarrer(snapshotJson: string, port: number): Promise<StatutServeurWifi>;
  arreter(): Promise<unknown>;
  etat(): Promise<StatutServeurWifi>;
}

export const HOTE_PARTAGE_NATIF: HotePartage = {
  natif: supportNatif,
  demarrer: demarrerServeurWifi,
  arreter: arreterServeurWifi,
  etat: etatServeurWifi,
};

export interface DemandeBascule {
  statut: StatutServeurWifi;
  /** The signed-in owner's identifiant, for the journal. */
  utilisateur?: string;
  /** The invitation on screen, whose link is rebuilt on the server's address. */
  invitationAffichee?: Invitation | null;
  secours?: SecoursEcran;
}

export interface ResultatBascule {
  statut: StatutServeurWifi;
  message: string;
  /** The displayed invitation with its link on the server's address (only the displayed copy). */
  invitationAffichee?: Invitation | null;
}

export async function basculerPartage(
  demande: DemandeBascule,
  synchro: SynchroProprietaire,
  hote: HotePartage = HOTE_PARTAGE_NATIF,
): Promise<ResultatBascule> {
  const utilisateur = demande.utilisateur || "proprietaire";
  if (!hote.natif()) return { statut: demande.statut, message: MESSAGE_SANS_HOTE_NATIF, invitationAffichee: demande.invitationAffichee };
  try {
    if (demande.statut.actif) {
      await hote.arreter();
      synchro.desarmer();
      await journaliser(utilisateur, "ARRET_WIFI_LOCAL", "serveur_lan", "arrete");
      await synchro.tirerSansPublier();
      return { statut: statutParDefaut(), message: MESSAGE_ARRET, invitationAffichee: demande.invitationAffichee };
    }
    const statut = await hote.demarrer(await construireSnapshot(demande.secours), PORT_WIFI_PAR_DEFAUT);
    // The start took a whole snapshot: the cycle's next publish is a whole one too, its base is gone.
    synchro.oublierPublication();
    const invitation = demande.invitationAffichee;
    const invitationAffichee = invitation && statut.url_base ? { ...invitation, lien_local: lienRejoindre(statut.url_base, invitation.code) } : invitation;
    await journaliser(utilisateur, "DEMARRAGE_WIFI_LOCAL", statut.url_base, "actif");
    if (statut.actif) synchro.armer();
    return { statut, message: messageDemarrage(statut.url_base), invitationAffichee };
  } catch (erreur) {
    return { statut: demande.statut, message: PREFIXE_ERREUR_BASCULE + texteErreur(erreur), invitationAffichee: demande.invitationAffichee };
  }
}

/**
 * At the owner's start-up: asks the host's state once; a running server gets its cycle back,
 * and in every case what the host kept for the owner (across a restart too) is pulled.
 */
export async function reprendrePartage(synchro: SynchroProprietaire, hote: HotePartage = HOTE_PARTAGE_NATIF): Promise<StatutServeurWifi> {
  if (!hote.natif()) return statutParDefaut();
  const statut = await hote.etat();
  if (statut.actif) {
    synchro.armer();
    await synchro.cycle();
  } else {
    await synchro.tirerSansPublier();
  }
  return statut;
}
