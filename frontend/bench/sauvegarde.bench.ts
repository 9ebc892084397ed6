// @vitest-environment node
// Figures for the encrypted backup: export and restore of an office of 5,000 records with a
// logo (IndexedDB emulated by fake-indexeddb), at the real cost of 600,000 PBKDF2 iterations.
// Prints timings and sizes only; nothing here asserts anything about time.
import { bench, describe } from "vitest";
import { MODULES } from "../config/index.ts";
import { db } from "../data/index.ts";
import { fusionnerStructure } from "../data/structure.ts";
import { chiffrerEnOctets, dechiffrerSauvegarde } from "../backup/chiffrement.ts";
import { construireDonneesSauvegarde } from "../backup/donnees.ts";
import { lireTexteSauvegarde, octetsFichierSauvegarde, TAILLE_MORCEAU_SAUVEGARDE } from "../backup/fichier.ts";
import { octetsEnBase64 } from "../native/base64.ts";
import { exporterSauvegarde, restaurerSauvegarde } from "../backup/operations.ts";
import { restaurerDonnees } from "../backup/restauration.ts";
import type { DemandeFichierOctets } from "../native/fichiers.ts";

const FICHES = 5000;
const OCTETS_LOGO = 48 * 1024;
const PHRASE = "phrase du banc d'essai";
const UNE_FOIS = { iterations: 1, time: 0, warmupIterations: 0, warmupTime: 0 } as const;

const logo = `data:image/png;base64,${Buffer.from(crypto.getRandomValues(new Uint8Array(OCTETS_LOGO))).toString("base64")}`;
const structure = fusionnerStructure({ nomOrganisme: "Clinique juridique de Mfoa", afficherLogo: true, logoDataUrl: logo });

function afficher(libelle: string, ms: number, detail = ""): void {
  console.log(`${libelle} : ${ms.toFixed(0)} ms${detail ? ` (${detail})` : ""}`);
}

const mo = (octets: number) => `${(octets / 1024 / 1024).toFixed(1)} Mo`;

async function chrono<T>(travail: () => Promise<T> | T): Promise<[T, number]> {
  const debut = performance.now();
  const resultat = await travail();
  return [resultat, performance.now() - debut];
}

/** 1,000 records per module, shaped like its samples, with a longer summary text. */
async function remplirBureau(): Promise<void> {
  await db.open();
  await db.transaction("rw", db.tables, async () => {
    for (const table of db.tables) await table.clear();
  });
  const maintenant = new Date().toISOString();
  for (const module of MODULES) {
    const fiches = Array.from({ length: FICHES / MODULES.length }, (_, i) => ({
      ...module.exemples[i % module.exemples.length],
      observations: `Dossier ${i} : entretien, pièces remises, orientation proposée et suivi convenu avec la personne reçue.`,
      id: crypto.randomUUID(),
      op_uuid: crypto.randomUUID(),
      version_enregistrement: (i % 4) + 1,
      cree_le: maintenant,
      modifie_le: maintenant,
      est_exemple: false,
      est_formation: false,
    }));
    await db.tableModule(module.table).bulkPut(fiches);
  }
  await db.parametres.put({ cle: "structure", valeur: structure });
}

describe(`sauvegarde chiffrée de ${FICHES} fiches avec un logo`, () => {
  let texteFichier = "";

  bench(
    "export",
    async () => {
      let octetsFichier = new Uint8Array();
      const enregistrer = async (d: DemandeFichierOctets) => {
        octetsFichier = new Uint8Array(Buffer.concat([...d.morceaux]));
        return { ok: true, message: "" };
      };
      const [, total] = await chrono(() => exporterSauvegarde(structure, PHRASE, { enregistrer }));
      afficher("Export complet (lecture, chiffrement, texte en morceaux)", total);
      texteFichier = new TextDecoder().decode(octetsFichier);

      const [donnees, lecture] = await chrono(() => construireDonneesSauvegarde(structure));
      const [enveloppe, chiffrement] = await chrono(() => chiffrerEnOctets(donnees, PHRASE));
      const [octets, serialisation] = await chrono(() => octetsFichierSauvegarde(enveloppe));
      const [, base64] = await chrono(() => octetsEnBase64(octets));
      afficher("  dont lecture des tables", lecture);
      afficher("  dont dérivation et chiffrement", chiffrement);
      afficher("  dont octets du texte JSON indenté", serialisation);
      afficher("  dont base64", base64);
      const compact = new TextEncoder().encode(JSON.stringify(donnees)).length;
      console.log(`Taille : données compactes ${mo(compact)}, fichier ${mo(texteFichier.length)} (× ${(texteFichier.length / compact).toFixed(1)}), base64 d'un morceau ${mo(Math.ceil(TAILLE_MORCEAU_SAUVEGARDE / 3) * 4)}`);
    },
    { ...UNE_FOIS, setup: remplirBureau },
  );

  bench(
    "restauration",
    async () => {
      const [issue, total] = await chrono(() => restaurerSauvegarde(texteFichier, PHRASE, "proprietaire"));
      afficher(`Restauration complète (${issue.ok ? issue.message : issue.erreur})`, total);
      const [enveloppe, analyse] = await chrono(() => lireTexteSauvegarde(texteFichier));
      const [donnees, dechiffrement] = await chrono(() => dechiffrerSauvegarde(enveloppe, PHRASE));
      const [, ecriture] = await chrono(() => restaurerDonnees(donnees, "proprietaire"));
      afficher("  dont lecture du JSON", analyse);
      afficher("  dont dérivation et déchiffrement", dechiffrement);
      afficher("  dont écriture des tables en une transaction", ecriture);
    },
    UNE_FOIS,
  );
});
