/** What the team screen asks of storage, the host and the browser; tests hand in stand-ins. */
import type { Compte } from "../../access/compte.ts";
import { imprimerDocumentModule, type OptionsDocument } from "../../documents/index.ts";
import { etatServeurWifi, ouvrirWhatsApp, revoquerSessionWifi, type StatutServeurWifi } from "../../native/index.ts";
import { construireCompteCollaborateur, type SaisieCollaborateur } from "./collaborateurs.ts";
import { codeInvitation, type Invitation } from "./invitations.ts";
import {
  basculerActivation,
  journaliserRevocationAppareil,
  lireComptes,
  lireInvitations,
  stockerInvitations,
  stockerInvitationValidee,
  stockerNouveauCollaborateur,
} from "./stockage.ts";

export interface ServicesEquipe {
  lireComptes(): Promise<Compte[]>;
  lireInvitations(): Promise<Invitation[]>;
  stockerInvitations(liste: readonly Invitation[]): Promise<void>;
  stockerNouveauCollaborateur(compte: Compte, invitations: readonly Invitation[], utilisateur: string): Promise<boolean>;
  basculerActivation(id: string, utilisateur: string): Promise<Compte | null>;
  stockerInvitationValidee(liste: readonly Invitation[], invitation: Invitation): Promise<void>;
  journaliserRevocationAppareil(utilisateur: string, appareil: string, token: string): Promise<void>;
  construireCompte(saisie: SaisieCollaborateur): Promise<Compte>;
  etatServeur(): Promise<StatutServeurWifi>;
  revoquerSession(token: string): Promise<unknown>;
  copier(texte: string): Promise<void>;
  ouvrirWhatsApp(message: string, numero: string): Promise<unknown>;
  imprimer(options: OptionsDocument): Promise<string>;
  codeInvitation(): string;
  maintenant(): Date;
}

export const SERVICES_EQUIPE: ServicesEquipe = {
  lireComptes,
  lireInvitations,
  stockerInvitations,
  stockerNouveauCollaborateur,
  basculerActivation,
  stockerInvitationValidee,
  journaliserRevocationAppareil,
  construireCompte: (saisie) => construireCompteCollaborateur(saisie),
  etatServeur: etatServeurWifi,
  revoquerSession: revoquerSessionWifi,
  copier: (texte) => navigator.clipboard.writeText(texte),
  ouvrirWhatsApp,
  imprimer: imprimerDocumentModule,
  codeInvitation: () => codeInvitation(),
  maintenant: () => new Date(),
};
