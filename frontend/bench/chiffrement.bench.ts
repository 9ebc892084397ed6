// @vitest-environment node
// Figures for encryption at rest: the cipher alone on realistic module records, and loading a
// 5,000-record module in clear, sealed with nothing opened yet, and sealed once opened (the cache).
// Prints timings only; nothing here asserts anything about time.
import { bench, describe } from "vitest";
import { db } from "../data/index.ts";
import { tailleOuvertures, viderOuvertures } from "../data/chiffrement/cacheOuvertures.ts";
import { ouvrir, sceller } from "../data/chiffrement/chiffreur.ts";
import { installerCleDonnees, oublierCleDonnees } from "../data/chiffrement/cleActive.ts";
import type { FicheModule } from "../data/index.ts";

const TABLE = "permanences_ecoute_juridique";
const NOMBRE = 5000;
const TOURS = 5;
const UNE_FOIS = { iterations: 1, time: 0, warmupIterations: 0, warmupTime: 0 } as const;
const CLE = new Uint8Array(32).fill(0x2a);

/** A module record as the registers hold them: ~20 fields, about 1 KB of JSON. */
function fiche(i: number): FicheModule {
  const instant = new Date(Date.UTC(2026, 0, 1) + i * 60000).toISOString();
  return {
    id: `bench-${i}`,
    op_uuid: `op-bench-${i}-${"0".repeat(24)}`,
    version_enregistrement: 1 + (i % 4),
    cree_le: instant,
    modifie_le: instant,
    est_exemple: false,
    est_formation: false,
    code_dossier: `DOS-2026-${String(i).padStart(4, "0")}`,
    date_accueil: `${String((i % 28) + 1).padStart(2, "0")}/${String((i % 12) + 1).padStart(2, "0")}/2026`,
    beneficiaire_nom: `Mme Clémentine Ndzalé ${i}`,
    telephone_usager: `+242 06 ${String(100000 + i)}`,
    profil_usager: "Veuve / Mère isolée",
    domaine_droit: "Spoliation successorale",
    juriste_referent: `Juriste ${i % 17}`,
    statut: "En médiation",
    quartier: "Poto-Poto, avenue de la Paix",
    orientation: "Tribunal de grande instance de Brazzaville",
    prochaine_etape: "Convocation amiable des héritiers et des voisins témoins",
    observations: `Récit résumé numéro ${i} : la requérante, veuve depuis deux ans, est menacée d'éviction de la maison familiale par des proches du défunt ; information sur les droits successoraux, pièces à réunir et convocation amiable.`,
  };
}

function mediane(valeurs: number[]): number {
  const t = [...valeurs].sort((a, b) => a - b);
  return t[Math.floor(t.length / 2)];
}

function tempsProcesseurMs(): number {
  const { user, system } = process.cpuUsage();
  return (user + system) / 1000;
}

/** Median wall and processor time of `tours` runs of `action`, after `avant` each time. */
async function mesurer(libelle: string, action: () => Promise<unknown> | unknown, avant: () => void = () => {}): Promise<void> {
  const murs: number[] = [];
  const processeur: number[] = [];
  for (let t = 0; t < TOURS; t++) {
    avant();
    const debut = performance.now();
    const debutProcesseur = tempsProcesseurMs();
    await action();
    murs.push(performance.now() - debut);
    processeur.push(tempsProcesseurMs() - debutProcesseur);
  }
  console.log(`${libelle} : ${mediane(murs).toFixed(0)} ms (processeur ${mediane(processeur).toFixed(0)} ms, médianes de ${TOURS})`);
}

describe("chiffrement au repos", () => {
  const fiches = Array.from({ length: NOMBRE }, (_, i) => fiche(i));
  const octets = fiches.map((f) => new TextEncoder().encode(JSON.stringify(f)));

  bench(
    `AES-256-GCM seul sur ${NOMBRE} fiches`,
    async () => {
      const moyenne = octets.reduce((s, o) => s + o.length, 0) / NOMBRE;
      console.log(`Fiche moyenne : ${moyenne.toFixed(0)} octets de JSON`);
      let scelles: Uint8Array[] = [];
      await mesurer(`Scellement de ${NOMBRE} fiches`, () => (scelles = octets.map((o) => sceller(CLE, o))));
      await mesurer(`Ouverture de ${NOMBRE} fiches`, () => scelles.map((s) => ouvrir(CLE, s)));
      await mesurer(`JSON.parse seul de ${NOMBRE} fiches (repère)`, () => octets.map((o) => JSON.parse(new TextDecoder().decode(o))));
    },
    UNE_FOIS,
  );

  bench(
    `chargement d'un module de ${NOMBRE} fiches`,
    async () => {
      const table = db.tableModule(TABLE);
      oublierCleDonnees();
      await table.clear();
      await table.bulkPut(fiches);
      await mesurer("En clair (sans clé)", () => table.toArray());

      installerCleDonnees(CLE);
      await table.clear();
      await table.bulkPut(fiches);
      await mesurer("Chiffrées, rien d'ouvert encore", () => table.toArray(), viderOuvertures);
      await table.toArray();
      await mesurer("Chiffrées, déjà ouvertes (cache)", () => table.toArray());
      const { valeurs, caracteres } = tailleOuvertures();
      console.log(`Cache des valeurs ouvertes : ${valeurs} valeurs, ${(caracteres / 1e6).toFixed(1)} M caractères`);
      oublierCleDonnees();
    },
    UNE_FOIS,
  );
});
