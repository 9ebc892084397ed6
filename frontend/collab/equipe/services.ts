/** What the team screen asks of storage, the host and the browser; tests hand in stand-ins. */
import type { Compte } from "../../access/compte.ts";
import { imprimerDocumentModule, type OptionsDocument } from "../../documents/index.ts";
import { etatServeurWifi, ouvrirWhatsApp, revoquerSessionWifi, type StatutServeurWifi } from "../../native/index.ts";
import {
  abonnerApplications,
  abonnerStatutPartage,
  basculerPartageProprietaire,
  synchroniserMaintenant,
  type BilanApplication,
  type DemandeBascule,
  type ResultatBascule,
} from "../sync/index.ts";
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
  /** Starts or stops the sharing through the owner's sync, which arms or removes its cycle. */
  basculerPartage(demande: Omit<DemandeBascule, "statut">): Promise<ResultatBascule>;
  /** Publishes a local account or invitation change at once while sharing runs. */
  synchroniserMaintenant(): Promise<unknown>;
  abonnerStatutPartage(abonne: (statut: StatutServeurWifi) => void): () => void;
  abonnerApplications(abonne: (bilan: BilanApplication) => void): () => void;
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
  basculerPartage: basculerPartageProprietaire,
  synchroniserMaintenant,
  abonnerStatutPartage,
  abonnerApplications,
};
