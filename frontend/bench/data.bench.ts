// @vitest-environment node
// Figures for the data layer: record writes, journal verification, in-memory list filtering.
// Prints timings only; nothing here asserts anything about time.
import { beforeAll, bench, describe } from "vitest";
import { empreinteEntree, verifierEntrees } from "../data/journal.ts";
import { db, enregistrerFiche, verifierChaineJournal } from "../data/index.ts";
import type { EntreeJournal, FicheModule } from "../data/index.ts";

const TABLE = "permanences_ecoute_juridique";
const ECRITURES = 5000;
const ENTREES_JOURNAL = 20000;
const FICHES_EN_MEMOIRE = 20000;
const UNE_FOIS = { iterations: 1, time: 0, warmupIterations: 0, warmupTime: 0 } as const;

const STATUTS = ["Conseil délivré", "En médiation", "Orienté Barreau/Juge", "Urgence sociale", "Résolu"];
const PROFILS = ["Veuve / Mère isolée", "Enfant sans acte", "Travailleur informel", "Locataire modeste"];

function ficheExemple(i: number): Record<string, unknown> {
  const jour = String((i % 28) + 1).padStart(2, "0");
  const mois = String((i % 12) + 1).padStart(2, "0");
  return {
    code_dossier: `DOS-2026-${String(i).padStart(4, "0")}`,
    date_accueil: `${jour}/${mois}/2026`,
    beneficiaire_nom: `Usager ${i} ${i % 7 === 0 ? "Ndzalé" : "Mpandzou"}`,
    telephone_usager: `+242 06 ${String(100000 + i).slice(-6)}`,
    profil_usager: PROFILS[i % PROFILS.length],
    domaine_droit: "Spoliation successorale",
    juriste_referent: "Juriste Firmin Ibalou",
    statut: STATUTS[i % STATUTS.length],
    observations: "Tentative d'éviction de la maison familiale par des proches.",
  };
}

function afficher(libelle: string, ms: number, detail = ""): void {
  console.log(`${libelle} : ${ms.toFixed(0)} ms${detail ? ` (${detail})` : ""}`);
}

/** Processor time of this process in ms: unlike wall time, barely affected by other loads on the machine. */
function tempsProcesseurMs(): number {
  const { user, system } = process.cpuUsage();
  return (user + system) / 1000;
}

async function viderBase(): Promise<void> {
  await db.open();
  await db.transaction("rw", db.tables, async () => {
    for (const table of db.tables) await table.clear();
  });
}

/** Extends the journal to `total` entries, chained like real ones. */
async function completerJournal(total: number): Promise<void> {
  const existantes = await db.journal.orderBy("horodatage").toArray();
  let precedente = existantes.at(-1);
  let ms = Date.parse(precedente?.horodatage ?? "2026-01-01T00:00:00.000Z");
  const ajout: EntreeJournal[] = [];
  for (let i = existantes.length; i < total; i++) {
    ms += 1;
    const contenu = {
      hash_precedent: precedente?.hash_courant ?? "",
      horodatage: new Date(ms).toISOString(),
      utilisateur: "proprietaire",
      action: "MODIFICATION",
      cible: `${TABLE}:${crypto.randomUUID()}`,
      details: `version=${(i % 9) + 1}`,
    };
    precedente = { id: crypto.randomUUID(), ...contenu, hash_courant: empreinteEntree(contenu as EntreeJournal) };
    ajout.push(precedente);
  }
  await db.journal.bulkAdd(ajout);
}

/** Replaces the module's records by FICHES_EN_MEMOIRE realistic ones (2 % in training mode). */
async function remplirModule(): Promise<void> {
  const maintenant = new Date().toISOString();
  const fiches: FicheModule[] = Array.from({ length: FICHES_EN_MEMOIRE }, (_, i) => ({
    ...ficheExemple(i),
    id: `bench-${i}`,
    op_uuid: `op-${i}`,
    version_enregistrement: 1,
    cree_le: maintenant,
    modifie_le: maintenant,
    est_exemple: false,
    est_formation: i % 50 === 0,
  }));
  await db.tableModule(TABLE).clear();
  await db.tableModule(TABLE).bulkPut(fiches);
}

describe("données locales", () => {
  beforeAll(viderBase);

  bench(
    `${ECRITURES} enregistrerFiche dans un module`,
    async () => {
      const debut = performance.now();
      const debutProcesseur = tempsProcesseurMs();
      for (let i = 0; i < ECRITURES; i++) await enregistrerFiche(TABLE, ficheExemple(i), "proprietaire");
      const ms = performance.now() - debut;
      afficher(`${ECRITURES} écritures de fiche`, ms, `${((ms * 1000) / ECRITURES).toFixed(0)} µs par écriture`);
      afficher("  temps processeur", tempsProcesseurMs() - debutProcesseur);
    },
    UNE_FOIS,
  );

  bench(
    `verifierChaineJournal sur ${ENTREES_JOURNAL} entrées`,
    async () => {
      const debut = performance.now();
      const debutProcesseur = tempsProcesseurMs();
      const resultat = await verifierChaineJournal();
      const ms = performance.now() - debut;
      afficher(`Vérification du journal (${resultat.total} entrées, intact=${resultat.intact})`, ms);
      afficher("  temps processeur", tempsProcesseurMs() - debutProcesseur);
      // The same check split into its two halves: reading the entries and hashing them.
      const debutLecture = performance.now();
      const entrees = await db.journal.orderBy("horodatage").toArray();
      const lecture = performance.now() - debutLecture;
      const debutHachage = performance.now();
      verifierEntrees(entrees);
      afficher("  dont lecture des entrées", lecture);
      afficher("  dont recalcul des empreintes", performance.now() - debutHachage);
    },
    { ...UNE_FOIS, setup: () => completerJournal(ENTREES_JOURNAL) },
  );

  bench(
    `chargement et filtrage de ${FICHES_EN_MEMOIRE} fiches en mémoire`,
    async () => {
      const debut = performance.now();
      const chargees = await db.tableModule(TABLE).toArray();
      const chargement = performance.now() - debut;
      const recherche = "ndzal";
      const debutFiltre = performance.now();
      const retenues = chargees
        .filter((f) => f.est_formation === false && f.statut === "En médiation")
        .filter((f) =>
          ["code_dossier", "beneficiaire_nom", "telephone_usager", "profil_usager"].some((cle) =>
            String(f[cle] ?? "").toLowerCase().normalize("NFD").replace(/[\u0300-\u036f]/g, "").includes(recherche),
          ),
        )
        .sort((a, b) => {
          const cle = (f: FicheModule) => String(f.date_accueil).split("/").reverse().join("");
          return cle(b).localeCompare(cle(a));
        });
      const filtrage = performance.now() - debutFiltre;
      afficher(`Chargement de ${chargees.length} fiches`, chargement);
      afficher(`Filtrage, recherche et tri en mémoire (${retenues.length} retenues)`, filtrage);
    },
    { ...UNE_FOIS, setup: remplirModule },
  );
});
