/**
 * Test support: an owner office published on the real collaboration server (build/okavix-cmd on
 * 127.0.0.1), with a colleague's account and invitation made by the owner's own team code, so the
 * formats a colleague's browser meets are the real ones.
 */
import type { Compte } from "../../access/compte.ts";
import { deriverSecretHex } from "../../access/derivation.ts";
import type { Role } from "../../access/roles.ts";
import { db } from "../../data/index.ts";
import { construireCompteCollaborateur } from "../equipe/collaborateurs.ts";
import { CLE_INVITATIONS, codeInvitation, nouvelleInvitation, type Invitation } from "../equipe/invitations.ts";
import { construireSnapshot } from "../sync/snapshot.ts";
import { HoteReel, portLibre, type OptionsHoteReel } from "../sync/test-utils.ts";

export type Deriveur = (secret: string, selHex: string) => Promise<string>;

/** A quick digest for tests that do not exercise the cost (both sides must use the same). */
export const deriverRapide: Deriveur = (secret, sel) => deriverSecretHex(secret, sel, 1000);

export interface Collegue {
  compte: Compte;
  invitation: Invitation;
  pin: string;
  motDePasse: string;
}

export interface Bureau {
  hote: HoteReel;
  port: number;
  /** The server's address, as a colleague's page origin would be. */
  base: string;
  /** Creates an account and its invitation, stored on the owner side (publish afterwards). */
  ajouterCollegue(identifiant: string, role?: Exclude<Role, "proprietaire">): Promise<Collegue>;
  /** Publishes the owner database as it stands (starts the server the first time). */
  publier(): Promise<void>;
  demarrer(): Promise<void>;
  arreter(): Promise<void>;
  /** What the owner device pulls. */
  tirer(): Promise<{ mutations: Record<string, unknown>[] }>;
  fermer(): void;
}

export async function ouvrirBureau(deriver: Deriveur = deriverSecretHex, options: OptionsHoteReel = {}): Promise<Bureau> {
  const hote = new HoteReel(undefined, undefined, options);
  const port = await portLibre();
  let actif = false;
  const bureau: Bureau = {
    hote,
    port,
    base: `http://127.0.0.1:${port}`,
    async ajouterCollegue(identifiant, role = "operateur") {
      const pin = "135790";
      const motDePasse = "initial-123";
      const compte = await construireCompteCollaborateur(
        { nomComplet: `Juriste ${identifiant}`, identifiant, pin, motDePasse, telephone: "", role },
        new Date(),
        deriver,
      );
      await db.comptes.put(compte as unknown as Record<string, unknown> & { id: string });
      const invitation = nouvelleInvitation(compte, bureau.base, codeInvitation(), new Date());
      const ligne = await db.meta.get(CLE_INVITATIONS);
      const liste = Array.isArray(ligne?.valeur) ? (ligne.valeur as Invitation[]) : [];
      await db.meta.put({ cle: CLE_INVITATIONS, valeur: [invitation, ...liste] });
      return { compte, invitation, pin, motDePasse };
    },
    async publier() {
      const snapshotJson = await construireSnapshot();
      if (actif) await hote.appel("maj_snapshot_wifi", { snapshotJson });
      else await bureau.demarrer();
    },
    async demarrer() {
      await hote.appel("demarrer_serveur_wifi", { port, snapshotJson: await construireSnapshot() });
      actif = true;
    },
    async arreter() {
      await hote.appel("arreter_serveur_wifi");
      actif = false;
    },
    /** Pulls, then confirms as the owner does once the batch is stored. */
    async tirer() {
      const tirage = (await hote.appel("tirer_mutations_wifi")) as { mutations: Record<string, unknown>[]; lot: number };
      await hote.appel("confirmer_mutations_wifi", { lot: String(tirage.lot) });
      return tirage;
    },
    fermer() {
      hote.fermer();
    },
  };
  return bureau;
}
