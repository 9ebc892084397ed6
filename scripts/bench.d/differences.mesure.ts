// Cost on a phone while the office changes: an office of 5,000 records on the real host, three
// colleagues each saving a record every six seconds (one save every two seconds in all), the owner's
// two-second cycle pulling their changes and publishing what changed. Two phones run the real
// collaborator client side by side for the same minute, loading every four seconds: one asks for the
// differences since the revision it holds, the other never names one (the former behaviour: the whole
// registers at every change). Counted for each: bytes received (headers and bodies), time spent
// parsing the answers' JSON, and time spent in its loads. Printed; the goal is under 1 MB a minute.
import { afterAll, expect, it } from "vitest";
import { deriverSecretHex } from "../../frontend/access/derivation.ts";
import { nouvelUuid, selAleatoireHex } from "../../frontend/commun/aleatoire.ts";
import { MODULES } from "../../frontend/config/index.ts";
import { creerApiCollaborateur } from "../../frontend/collab/client/apiCollaborateur.ts";
import { creerClientCollaborateur } from "../../frontend/collab/client/clientCollaborateur.ts";
import type { Stockage } from "../../frontend/collab/client/fileHorsLigne.ts";
import { HoteReel, portLibre } from "../../frontend/collab/sync/test-utils.ts";
import { fichesBureau, PAR_MODULE, snapshotBureau, type Fiche } from "./bureauBanc.ts";

const DUREE_MS = Number(process.env.OKAVIX_BENCH_DUREE_S ?? 60) * 1000;
const PERIODE_TELEPHONE_MS = 4000;
const PERIODE_PROPRIETAIRE_MS = 2000;
const PERIODE_COLLEGUE_MS = 6000;
const PIN = "482915";

const hote = new HoteReel();
afterAll(() => hote.fermer());

function attendre(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

function stockageMemoire(): Stockage {
  const valeurs = new Map<string, string>();
  return { getItem: (c) => valeurs.get(c) ?? null, setItem: (c, v) => void valeurs.set(c, v), removeItem: (c) => void valeurs.delete(c) };
}

interface Compteurs {
  octets: number;
  analyseMs: number;
  chargementMs: number;
  statuts: Map<number, number>;
  natures: Map<string, number>;
}

/** fetch as the phone's browser would do it, with what it receives counted and its parsing timed. */
function fetchCompte(compteurs: Compteurs): typeof fetch {
  return (async (adresse: string, init: RequestInit) => {
    const reponse = await fetch(adresse, init);
    if (new URL(adresse).pathname !== "/api/wifi/snapshot") return reponse;
    const texte = await reponse.text();
    let entetes = 0;
    reponse.headers.forEach((valeur, cle) => (entetes += cle.length + valeur.length + 4));
    compteurs.octets += Buffer.byteLength(texte) + entetes + 20;
    compteurs.statuts.set(reponse.status, (compteurs.statuts.get(reponse.status) ?? 0) + 1);
    if (texte) {
      const debut = performance.now();
      const corps = JSON.parse(texte) as { nature?: string };
      compteurs.analyseMs += performance.now() - debut;
      const nature = corps.nature ?? "?";
      compteurs.natures.set(nature, (compteurs.natures.get(nature) ?? 0) + 1);
    }
    return new Response(reponse.status === 304 ? null : texte, { status: reponse.status, headers: reponse.headers });
  }) as typeof fetch;
}

it("phone cost while three colleagues save, with and without differences", async () => {
  const sel = selAleatoireHex(16);
  const pinHash = await deriverSecretHex(PIN, sel);
  const compte = (n: number) => ({ id: `c${n}`, identifiant: `juriste${n}`, nom_complet: `Juriste ${n}`, role: "gestionnaire", actif: true, premier_acces: false, sel_hex: sel, pin_hash_hex: pinHash });
  const comptes = [1, 2, 3, 4, 5].map(compte);
  const tables = fichesBureau();
  const port = await portLibre();
  const snapshot = snapshotBureau(comptes, tables);
  await hote.appel("demarrer_serveur_wifi", { port, snapshotJson: snapshot });
  const base = `http://127.0.0.1:${port}`;

  // The owner: his office in memory, a whole publish first, then what each pulled batch changed.
  let publication = String(((await hote.appel("maj_difference_wifi", { base: "", differenceJson: snapshot })) as { publication: string }).publication);
  const octetsPublies = { difference: 0, complet: 0, publications: 0 };
  const tombstones: Record<string, unknown>[] = [];
  async function cycleProprietaire(): Promise<void> {
    const tirage = (await hote.appel("tirer_mutations_wifi")) as { mutations: Record<string, unknown>[]; lot: number };
    const changees: Record<string, Fiche[]> = {};
    const supprimees: Record<string, string[]> = {};
    for (const m of tirage.mutations) {
      const liste = tables[String(m.table)];
      if (!liste) continue;
      if (m.type === "upsert") {
        const recu = m.record as Fiche;
        const i = liste.findIndex((f) => f.id === recu.id);
        const stockee = { ...recu, version_enregistrement: Number(liste[i]?.version_enregistrement ?? 0) + 1, modifie_le: new Date().toISOString() };
        if (i >= 0) liste[i] = stockee;
        else liste.push(stockee);
        (changees[String(m.table)] ??= []).push(stockee);
      } else {
        tables[String(m.table)] = liste.filter((f) => f.id !== m.id);
        (supprimees[String(m.table)] ??= []).push(String(m.id));
        tombstones.push({ table: m.table, id: m.id, deleted_at: new Date().toISOString(), deleted_by: m.utilisateur });
      }
    }
    await hote.appel("confirmer_mutations_wifi", { lot: String(tirage.lot) });
    const difference = JSON.stringify({ tables: changees, supprimees, ...(Object.keys(supprimees).length ? { tombstones } : {}) });
    const reponse = (await hote.appel("maj_difference_wifi", { base: publication, differenceJson: difference })) as { publication?: string };
    expect(reponse.publication).toBeTruthy();
    publication = String(reponse.publication);
    octetsPublies.difference += Buffer.byteLength(difference);
    octetsPublies.complet += Buffer.byteLength(snapshotBureau(comptes, tables, tombstones));
    octetsPublies.publications++;
  }

  // Two phones with the real client, one asking for differences, one not.
  const telephone = async (differences: boolean, identifiant: string) => {
    const compteurs: Compteurs = { octets: 0, analyseMs: 0, chargementMs: 0, statuts: new Map(), natures: new Map() };
    const client = creerClientCollaborateur(
      { app_nom: "OKAVIX Jurivex Pro", app_version: "2.1.0", structure_nom: "", revision: 0, code_invitation: "" },
      {
        api: creerApiCollaborateur({ base, fetch: fetchCompte(compteurs) }),
        stockageLocal: stockageMemoire(),
        stockageSession: stockageMemoire(),
        document: null,
        differences,
        ajouterConflits: () => undefined,
      },
    );
    expect(await client.connecter({ identifiant, sel_hex: sel, pin: PIN, mot_de_passe: "", code_invite: "", nouveau_pin: "", nouveau_mot_de_passe: "" })).toBeNull();
    return { client, compteurs };
  };
  const avec = await telephone(true, "juriste4");
  const sans = await telephone(false, "juriste5");
  for (const t of [avec, sans]) {
    t.compteurs.octets = 0;
    t.compteurs.analyseMs = 0;
    t.compteurs.statuts.clear();
    t.compteurs.natures.clear();
  }

  // Three colleagues saving through the API, each a record of his own register every six seconds.
  const jetons = await Promise.all(
    [1, 2, 3].map(async (n) => {
      const r = await fetch(`${base}/api/wifi/login`, { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify({ identifiant: `juriste${n}`, pin_hash_hex: pinHash }) });
      return String(((await r.json()) as { token: string }).token);
    }),
  );
  const fin = Date.now() + DUREE_MS;
  let enregistrements = 0;
  const collegue = async (n: number) => {
    const table = MODULES[n].table;
    await attendre(n * (PERIODE_COLLEGUE_MS / 3));
    for (let prochain = Date.now(); prochain < fin; prochain += PERIODE_COLLEGUE_MS) {
      await attendre(Math.max(0, prochain - Date.now()));
      const fiche = tables[table][Math.floor(Math.random() * tables[table].length)];
      const r = await fetch(`${base}/api/wifi/mutate`, {
        method: "POST",
        headers: { "Content-Type": "application/json", Authorization: `Bearer ${jetons[n]}` },
        body: JSON.stringify({ op_uuid: nouvelUuid(), type: "upsert", table, record: { ...fiche, observations: `Relu ${Date.now()}` }, cree_le: new Date().toISOString(), force: false }),
      });
      expect(r.status).toBe(200);
      enregistrements++;
    }
  };
  const proprietaire = (async () => {
    while (Date.now() < fin) {
      await attendre(PERIODE_PROPRIETAIRE_MS);
      await cycleProprietaire();
    }
  })();
  const charger = async (t: Awaited<ReturnType<typeof telephone>>) => {
    for (let prochain = Date.now(); prochain < fin; prochain += PERIODE_TELEPHONE_MS) {
      await attendre(Math.max(0, prochain - Date.now()));
      const debut = performance.now();
      await t.client.synchroniser();
      t.compteurs.chargementMs += performance.now() - debut;
    }
  };
  await Promise.all([0, 1, 2].map(collegue).concat([proprietaire, charger(avec), charger(sans)]));

  // Both phones end with the same registers as the owner.
  const ids = (registres: Readonly<Record<string, readonly { id: string }[]>>) => MODULES.map((m) => registres[m.table].map((f) => f.id).sort().join());
  await avec.client.synchroniser();
  await sans.client.synchroniser();
  expect(ids(avec.client.etat().registres)).toEqual(ids(sans.client.etat().registres));
  expect(JSON.stringify(avec.client.etat().registres[MODULES[1].table].slice().sort((a, b) => a.id.localeCompare(b.id)))).toBe(
    JSON.stringify(sans.client.etat().registres[MODULES[1].table].slice().sort((a, b) => a.id.localeCompare(b.id))),
  );

  const parMinute = (valeur: number) => (valeur * 60000) / DUREE_MS;
  const decrire = (c: Compteurs) =>
    `${(parMinute(c.octets) / 1024).toFixed(1)} Kio reçus par minute, analyse JSON ${parMinute(c.analyseMs).toFixed(0)} ms par minute, chargements ${parMinute(c.chargementMs).toFixed(0)} ms par minute ` +
    `(${[...c.statuts].map(([s, n]) => `${n}×${s}`).join(", ")} ; ${[...c.natures].map(([s, n]) => `${n}×${s}`).join(", ")})`;
  console.log(`differences ${DUREE_MS / 1000} s, ${MODULES.length * PAR_MODULE} fiches, 3 collègues (${enregistrements} enregistrements), cycle du propriétaire toutes les ${PERIODE_PROPRIETAIRE_MS / 1000} s, chargement du téléphone toutes les ${PERIODE_TELEPHONE_MS / 1000} s`);
  console.log(`differences téléphone avec différences : ${decrire(avec.compteurs)}`);
  console.log(`differences téléphone sans différences (avant) : ${decrire(sans.compteurs)}`);
  console.log(
    `differences propriétaire : ${(parMinute(octetsPublies.difference) / 1024).toFixed(1)} Kio publiés par minute en différences, ` +
      `${(parMinute(octetsPublies.complet) / 1024 / 1024).toFixed(1)} Mio par minute en snapshots complets (${octetsPublies.publications} publications)`,
  );
});

it("a phone's first full load of an office after ten years (50,000 records)", async () => {
  const parModule = 10000;
  const sel = selAleatoireHex(16);
  const comptes = [{ id: "c1", identifiant: "juriste1", nom_complet: "Juriste 1", role: "gestionnaire", actif: true, premier_acces: false, sel_hex: sel, pin_hash_hex: await deriverSecretHex(PIN, sel) }];
  const port = await portLibre();
  await hote.appel("arreter_serveur_wifi");
  await hote.appel("demarrer_serveur_wifi", { port, snapshotJson: snapshotBureau(comptes, fichesBureau(parModule)) });
  const compteurs: Compteurs = { octets: 0, analyseMs: 0, chargementMs: 0, statuts: new Map(), natures: new Map() };
  const client = creerClientCollaborateur(
    { app_nom: "OKAVIX Jurivex Pro", app_version: "2.1.0", structure_nom: "", revision: 0, code_invitation: "" },
    {
      api: creerApiCollaborateur({ base: `http://127.0.0.1:${port}`, fetch: fetchCompte(compteurs) }),
      stockageLocal: stockageMemoire(),
      stockageSession: stockageMemoire(),
      document: null,
      differences: true,
      ajouterConflits: () => undefined,
    },
  );
  // Collected before and after (the runner gives the test --expose-gc): what the loaded registers keep, not garbage.
  const ramasser = (globalThis as { gc?: () => void }).gc ?? (() => undefined);
  ramasser();
  const tasAvant = process.memoryUsage().heapUsed;
  const debut = performance.now();
  expect(await client.connecter({ identifiant: "juriste1", sel_hex: sel, pin: PIN, mot_de_passe: "", code_invite: "", nouveau_pin: "", nouveau_mot_de_passe: "" })).toBeNull();
  const ms = performance.now() - debut;
  ramasser();
  const tasApres = process.memoryUsage().heapUsed;
  expect(MODULES.reduce((n, m) => n + client.etat().registres[m.table].length, 0)).toBe(parModule * MODULES.length);
  console.log(
    `differences premier chargement complet de ${parModule * MODULES.length} fiches (client réel dans Node) : ${(ms / 1000).toFixed(2)} s (connexion comprise), ` +
      `${(compteurs.octets / 1024 / 1024).toFixed(1)} Mio reçus, analyse JSON ${compteurs.analyseMs.toFixed(0)} ms, tas JavaScript gardé +${((tasApres - tasAvant) / 1024 / 1024).toFixed(0)} Mio${(globalThis as { gc?: unknown }).gc ? "" : " (sans ramasse-miettes forcé)"}`,
  );
  await hote.appel("arreter_serveur_wifi");
});
