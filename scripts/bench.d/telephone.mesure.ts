// Cost on a phone: an office of 5,000 records (1,000 per module, shaped like the catalogue's
// samples) published to the real host's server, while the owner republishes it unchanged every
// two seconds as his cycle does. Two idle colleagues load the registers every four seconds for a
// minute, one as the client does (If-None-Match with the last ETag), one without validators (the
// former cost). Counts the bytes on the wire, both ways. Printed; the goal is under 50 KB a minute.
import { connect } from "node:net";
import { afterAll, expect, it } from "vitest";
import { deriverSecretHex } from "../../frontend/access/derivation.ts";
import { selAleatoireHex } from "../../frontend/commun/aleatoire.ts";
import { MODULES } from "../../frontend/config/index.ts";
import { HoteReel, portLibre } from "../../frontend/collab/sync/test-utils.ts";
import { PAR_MODULE, snapshotBureau } from "./bureauBanc.ts";

const DUREE_MS = Number(process.env.OKAVIX_BENCH_DUREE_S ?? 60) * 1000;
const PERIODE_CLIENT_MS = 4000;
const PERIODE_PROPRIETAIRE_MS = 2000;
const PIN = "482915";

const hote = new HoteReel();
afterAll(() => hote.fermer());

interface Echange {
  statut: number;
  envoyes: number;
  recus: number;
  etiquette: string;
}

/** One GET of the registers on a socket of its own, every byte counted. */
function lireRegistres(port: number, jeton: string, etiquette: string): Promise<Echange> {
  return new Promise((resolve, reject) => {
    const requete =
      `GET /api/wifi/snapshot HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nAuthorization: Bearer ${jeton}\r\nAccept: application/json\r\n` +
      (etiquette ? `If-None-Match: ${etiquette}\r\n` : "") +
      "\r\n";
    const morceaux: Buffer[] = [];
    const socket = connect(port, "127.0.0.1", () => socket.end(requete));
    socket.setTimeout(10000, () => socket.destroy(new Error("délai dépassé")));
    socket.on("data", (m: Buffer) => morceaux.push(m));
    socket.on("error", reject);
    socket.on("close", () => {
      const recu = Buffer.concat(morceaux);
      const entete = recu.subarray(0, recu.indexOf("\r\n\r\n")).toString("latin1");
      resolve({
        statut: Number(entete.slice(9, 12)),
        envoyes: Buffer.byteLength(requete),
        recus: recu.length,
        etiquette: /\r\nETag: ([^\r]*)/i.exec(entete)?.[1] ?? "",
      });
    });
  });
}

function attendre(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/** An idle colleague who already holds the registers (tagged `etiquette`): a load every four seconds until `fin`. */
async function collegueInactif(port: number, jeton: string, validateurs: boolean, etiquetteTenue: string, fin: number) {
  const bilan = { envoyes: 0, recus: 0, statuts: new Map<number, number>() };
  let etiquette = etiquetteTenue;
  for (let prochain = Date.now(); prochain < fin; prochain += PERIODE_CLIENT_MS) {
    await attendre(Math.max(0, prochain - Date.now()));
    const r = await lireRegistres(port, jeton, validateurs ? etiquette : "");
    bilan.envoyes += r.envoyes;
    bilan.recus += r.recus;
    bilan.statuts.set(r.statut, (bilan.statuts.get(r.statut) ?? 0) + 1);
    if (r.etiquette) etiquette = r.etiquette;
  }
  return bilan;
}

it("phone cost of an idle colleague", async () => {
  const sel = selAleatoireHex(16);
  const pinHash = await deriverSecretHex(PIN, sel);
  const compte = { id: "c1", identifiant: "juriste1", nom_complet: "Juriste 1", role: "operateur", actif: true, premier_acces: false, sel_hex: sel, pin_hash_hex: pinHash };
  const snapshot = snapshotBureau([compte]);
  const port = await portLibre();
  await hote.appel("demarrer_serveur_wifi", { port, snapshotJson: snapshot });
  const base = `http://127.0.0.1:${port}/api/wifi`;
  const connexion = async () => {
    const r = await fetch(`${base}/login`, { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify({ identifiant: "juriste1", pin_hash_hex: pinHash }) });
    return String(((await r.json()) as { token: string }).token);
  };
  const [avec, sans] = [await connexion(), await connexion()];
  const premiere = await lireRegistres(port, avec, "");
  expect(premiere.statut).toBe(200);
  await lireRegistres(port, sans, "");

  const fin = Date.now() + DUREE_MS;
  let republications = 0;
  const proprietaire = (async () => {
    while (Date.now() < fin) {
      await attendre(PERIODE_PROPRIETAIRE_MS);
      await hote.appel("maj_snapshot_wifi", { snapshotJson: snapshot });
      republications++;
    }
  })();
  const [bilanAvec, bilanSans] = await Promise.all([
    collegueInactif(port, avec, true, premiere.etiquette, fin),
    collegueInactif(port, sans, false, "", fin),
  ]);
  await proprietaire;

  const parMinute = (octets: number) => ((octets * 60000) / DUREE_MS / 1024).toFixed(1);
  const statuts = (m: Map<number, number>) => [...m].map(([s, n]) => `${n}×${s}`).join(", ");
  console.log(`telephone snapshot de ${MODULES.length * PAR_MODULE} fiches : ${(premiere.recus / 1024).toFixed(0)} Kio par chargement complet`);
  console.log(`telephone ${DUREE_MS / 1000} s, chargement toutes les ${PERIODE_CLIENT_MS / 1000} s, ${republications} republications identiques du propriétaire`);
  console.log(`telephone avec validateurs : ${parMinute(bilanAvec.recus)} Kio reçus + ${parMinute(bilanAvec.envoyes)} Kio envoyés par minute inactive (${statuts(bilanAvec.statuts)})`);
  console.log(`telephone sans validateurs : ${parMinute(bilanSans.recus)} Kio reçus + ${parMinute(bilanSans.envoyes)} Kio envoyés par minute inactive (${statuts(bilanSans.statuts)})`);
});
