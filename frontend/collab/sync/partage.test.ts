import "fake-indexeddb/auto";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { db, enregistrerFiche, verifierChaineJournal } from "../../data/index.ts";
import { viderBase } from "../../data/test-utils.ts";
import type { StatutServeurWifi } from "../../native/index.ts";
import type { Invitation } from "../equipe/invitations.ts";
import { SynchroProprietaire } from "./cycleSynchro.ts";
import { api, HoteReel, portLibre } from "./test-utils.ts";
import { basculerPartage, MESSAGE_ARRET, MESSAGE_SANS_HOTE_NATIF, reprendrePartage, type HotePartage } from "./partage.ts";

const TABLE = "permanences_ecoute_juridique";

let hote: HoteReel;

beforeEach(async () => {
  await viderBase();
  // The two-second timer is not let run: each pull in these scenarios is the one under test.
  vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
  hote = new HoteReel();
});
afterEach(() => {
  hote.fermer();
  vi.useRealTimers();
});

describe("sharing with the real host", () => {
  it("starts, takes a colleague's accepted changes, and stopping pulls once more so none is lost", async () => {
    await db.comptes.put({ id: "c1", identifiant: "juriste1", nom_complet: "A. Juriste", role: "operateur", actif: true, sel_hex: "aa", pin_hash_hex: "11", mot_de_passe_hash_hex: "22", premier_acces: false });
    const fiche = await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "Mme A" }, "chef");
    const invitation = { code: "123456", lien_local: "" } as Invitation;
    const synchro = new SynchroProprietaire(hote.synchro());
    const port = await portLibre();

    const demarre = await basculerPartage({ statut: { actif: false } as StatutServeurWifi, utilisateur: "chef", invitationAffichee: invitation }, synchro, hote.partage(port));
    expect(demarre.statut.actif).toBe(true);
    expect(demarre.message).toBe(`Partage Wi-Fi local actif sur ${demarre.statut.url_base}. Vos collaborateurs peuvent scanner le QR Code ou ouvrir le lien d'invitation.`);
    expect(demarre.invitationAffichee?.lien_local).toBe(`${demarre.statut.url_base.replace(/\/$/, "")}/rejoindre-equipe?invite=123456`);
    expect(synchro.arme).toBe(true);

    const base = `http://127.0.0.1:${port}/api/wifi`;
    const session = await api(base, "/login", { identifiant: "juriste1", pin_hash_hex: "11", mot_de_passe_hash_hex: "22" });
    const token = String(session.token);
    const modifie = await api(base, "/mutate", { op_uuid: "op-a", type: "upsert", table: TABLE, record: { ...fiche, beneficiaire_nom: "Mme A. Diallo" }, base_version: 1 }, token);
    const cree = await api(base, "/mutate", { op_uuid: "op-b", type: "upsert", table: TABLE, record: { id: "f2", beneficiaire_nom: "M. B" } }, token);
    expect([modifie.ok, cree.ok]).toEqual([true, true]);

    const arrete = await basculerPartage({ statut: demarre.statut, utilisateur: "chef" }, synchro, hote.partage(port));
    expect(arrete).toMatchObject({ statut: { actif: false, url_base: "" }, message: MESSAGE_ARRET });
    expect(synchro.arme).toBe(false);
    expect(await db.tableModule(TABLE).get("f1")).toMatchObject({ beneficiaire_nom: "Mme A. Diallo", version_enregistrement: 2, op_uuid: "op-a" });
    expect(await db.tableModule(TABLE).get("f2")).toMatchObject({ beneficiaire_nom: "M. B", version_enregistrement: 1 });
    const journal = await db.journal.orderBy("horodatage").toArray();
    expect(journal.slice(1).map((e) => [e.utilisateur, e.action, e.cible])).toEqual([
      ["chef", "DEMARRAGE_WIFI_LOCAL", demarre.statut.url_base],
      ["chef", "ARRET_WIFI_LOCAL", "serveur_lan"],
      ["juriste1", "MODIFICATION", `${TABLE}:f1`],
      ["juriste1", "CREATION", `${TABLE}:f2`],
    ]);
    expect((await verifierChaineJournal()).intact).toBe(true);
  });

  it("a running server found at start-up gets its cycle back and its kept changes pulled and republished", async () => {
    const port = await portLibre();
    const synchro = new SynchroProprietaire(hote.synchro());
    await db.comptes.put({ id: "c1", identifiant: "juriste1", role: "operateur", actif: true, sel_hex: "aa", pin_hash_hex: "11", premier_acces: false });
    await basculerPartage({ statut: { actif: false } as StatutServeurWifi }, synchro, hote.partage(port));
    const base = `http://127.0.0.1:${port}/api/wifi`;
    const token = String((await api(base, "/login", { identifiant: "juriste1", pin_hash_hex: "11" })).token);
    await api(base, "/mutate", { op_uuid: "op-c", type: "upsert", table: TABLE, record: { id: "f9", beneficiaire_nom: "C" } }, token);

    // A page reload: a new cycle object, the server still running in the host.
    synchro.desarmer();
    const apresRechargement = new SynchroProprietaire(hote.synchro());
    const statut = await reprendrePartage(apresRechargement, hote.partage(port));
    expect(statut.actif).toBe(true);
    expect(apresRechargement.arme).toBe(true);
    expect(await db.tableModule(TABLE).get("f9")).toMatchObject({ beneficiaire_nom: "C" });
    apresRechargement.desarmer();
  });

  it("at start-up with the server stopped, what the host still holds for the owner is pulled without restarting it", async () => {
    const port = await portLibre();
    await db.comptes.put({ id: "c1", identifiant: "juriste1", role: "operateur", actif: true, sel_hex: "aa", pin_hash_hex: "11", premier_acces: false });
    await hote.appel("demarrer_serveur_wifi", { port, snapshotJson: JSON.stringify({ comptes: await db.comptes.toArray() }) });
    const base = `http://127.0.0.1:${port}/api/wifi`;
    const token = String((await api(base, "/login", { identifiant: "juriste1", pin_hash_hex: "11" })).token);
    await api(base, "/mutate", { op_uuid: "op-e", type: "upsert", table: TABLE, record: { id: "f7", beneficiaire_nom: "E" } }, token);
    // The window closed before its cycle pulled, then the server was stopped.
    await hote.appel("arreter_serveur_wifi");

    const synchro = new SynchroProprietaire(hote.synchro());
    const statut = await reprendrePartage(synchro, hote.partage(port));
    expect(statut.actif).toBe(false);
    expect(synchro.arme).toBe(false);
    expect(await db.tableModule(TABLE).get("f7")).toMatchObject({ beneficiaire_nom: "E" });
  });

  it("reports a start failure with the host's error and leaves the status; without a native host it only explains", async () => {
    const synchro = new SynchroProprietaire(hote.synchro());
    const statut = { actif: false } as StatutServeurWifi;
    const refus: HotePartage = { ...hote.partage(0), demarrer: () => Promise.reject(new Error("Adresse déjà utilisée")) };
    const resultat = await basculerPartage({ statut }, synchro, refus);
    expect(resultat).toMatchObject({ statut, message: "Impossible de basculer le serveur Wi-Fi local : Adresse déjà utilisée" });
    expect(synchro.arme).toBe(false);
    const sansHote = await basculerPartage({ statut }, synchro, { ...hote.partage(0), natif: () => false });
    expect(sansHote.message).toBe(MESSAGE_SANS_HOTE_NATIF);
    expect(await db.journal.count()).toBe(0);
  });
});
