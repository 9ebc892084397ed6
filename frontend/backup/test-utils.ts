// Shared by the backup tests: an office with records in every register, a picture of the whole
// database, and a stand-in for the file save routine that keeps what it was given.
import { MODULES } from "../config/index.ts";
import { db, enregistrerFiche, genererExemples, supprimerFiches } from "../data/index.ts";
import { fusionnerStructure, type Structure } from "../data/structure.ts";
import type { DemandeFichierOctets, ResultatFichier } from "../native/fichiers.ts";

/** A small PNG as a data URL, standing for the imported logo. */
export const LOGO = `data:image/png;base64,${"iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=="}`;

export const STRUCTURE_BUREAU: Structure = fusionnerStructure({
  nomOrganisme: "Clinique juridique de Mfoa",
  villeSignature: "Pointe-Noire",
  signataireNom: "Maître Élodie Mabiala",
  afficherLogo: true,
  logoDataUrl: LOGO,
});

/**
 * Samples in every module, real records (one edited twice, one deleted), a training record and
 * the stored identity with its logo. The deletion leaves a tombstone.
 */
export async function remplirBureau(): Promise<void> {
  await genererExemples("chef");
  for (const module of MODULES) {
    await enregistrerFiche(module.table, { id: `${module.id}-reel`, observations: `Dossier réel de ${module.nom} — « accents »` }, "chef");
  }
  await enregistrerFiche("permanences_ecoute_juridique", { id: "module1-reel", statut: "Résolu" }, "juriste1");
  await enregistrerFiche("mediations_communautaires", { id: "module2-efface", partie_invitee: "M. Okemba" }, "chef");
  await supprimerFiches("mediations_communautaires", ["module2-efface"], "chef");
  await enregistrerFiche("fonds_aide_juridique", { id: "formation-1", libelle_source: "Exercice" }, "apprenant", true);
  await db.parametres.put({ cle: "structure", valeur: STRUCTURE_BUREAU });
}

/** Every table of the database, each sorted by its key, so two pictures compare with toEqual. */
export async function etatBase(): Promise<Record<string, unknown[]>> {
  const etat: Record<string, unknown[]> = {};
  for (const table of db.tables) etat[table.name] = await table.toCollection().sortBy(table.schema.primKey.name);
  return etat;
}

/** A save request as captured: its pieces joined. */
export type DemandeCapturee = Omit<DemandeFichierOctets, "morceaux"> & { octets: Uint8Array };

/** A file save routine that succeeds and keeps each request. */
export function enregistreurCapture() {
  const demandes: DemandeCapturee[] = [];
  const enregistrer = async ({ morceaux, ...demande }: DemandeFichierOctets): Promise<ResultatFichier> => {
    demandes.push({ ...demande, octets: new Uint8Array(Buffer.concat([...morceaux])) });
    const chemin = `C:\\Users\\juriste\\Documents\\OKAVIX\\${demande.nomFichier}`;
    return { ok: true, chemin, message: `Fichier enregistré dans : ${chemin}` };
  };
  return { demandes, enregistrer };
}

/** The text of a saved file. */
export function texteEnregistre(demande: DemandeCapturee): string {
  return new TextDecoder("utf-8", { fatal: true }).decode(demande.octets);
}
