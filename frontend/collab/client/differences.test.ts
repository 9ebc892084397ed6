import { beforeEach, describe, expect, it, vi } from "vitest";
import type { ApiCollaborateur, ReponseSnapshot, RevisionTenue } from "./apiCollaborateur.ts";
import { creerClientCollaborateur } from "./clientCollaborateur.ts";
import type { DemandeConnexion, InfoProprietaire } from "./contrat.ts";

const T = "permanences_ecoute_juridique";
const M = "mediations_communautaires";
const INFO: InfoProprietaire = { app_nom: "Registre", app_version: "2.1.0", structure_nom: "Clinique", revision: 1, code_invitation: "" };
const DEMANDE: DemandeConnexion = { identifiant: "juriste1", sel_hex: "aa", pin: "135790", mot_de_passe: "", code_invite: "", nouveau_pin: "", nouveau_mot_de_passe: "" };
type Fiche = Record<string, unknown> & { id: string };

/**
 * A stand-in for the owner device that keeps its changes by revision: a phone naming a revision of
 * its history gets what changed since, any other gets everything.
 */
function proprietaireFactice() {
  const serveur = {
    lignee: "aaaa000011112222",
    revision: 1,
    tables: { [T]: [{ id: "f1", nom: "A" }, { id: "f2", nom: "B" }], [M]: [{ id: "m1", nom: "M" }] } as Record<string, Fiche[]>,
    compte: { id: "c1", identifiant: "juriste1", role: "operateur", nom_complet: "A. Juriste" } as Record<string, unknown>,
    revisionCompte: 1,
    journal: [] as { revision: number; table: string; id: string; retiree: boolean }[],
    /** A record written (or removed, with null) by the owner. */
    ecrire(table: string, id: string, fiche: Fiche | null) {
      this.revision++;
      const liste = (this.tables[table] ??= []).filter((f) => f.id !== id || fiche !== null);
      if (fiche) {
        const i = liste.findIndex((f) => f.id === id);
        if (i >= 0) liste[i] = fiche;
        else liste.push(fiche);
      }
      this.tables[table] = liste;
      this.journal.push({ revision: this.revision, table, id, retiree: fiche === null });
    },
    changerCompte(champs: Record<string, unknown>) {
      this.revision++;
      this.compte = { ...this.compte, ...champs };
      this.revisionCompte = this.revision;
    },
  };
  const snapshot = vi.fn(async (_token: string, _etag = "", depuis?: RevisionTenue | null): Promise<ReponseSnapshot> => {
    const commun = { ok: true, revision: serveur.revision, lignee: serveur.lignee };
    if (!depuis || depuis.lignee !== serveur.lignee || depuis.revision > serveur.revision) {
      return { ...commun, nature: "complet", compte: serveur.compte, structure: { nomOrganisme: "Clinique" }, tables: structuredClone(serveur.tables) };
    }
    const recents = serveur.journal.filter((e) => e.revision > depuis.revision);
    const tables: Record<string, Fiche[]> = {};
    const supprimees: Record<string, string[]> = {};
    for (const e of recents) {
      if (e.retiree) (supprimees[e.table] ??= []).push(e.id);
    }
    for (const [table, liste] of Object.entries(serveur.tables)) {
      for (const fiche of liste) if (recents.some((e) => !e.retiree && e.table === table && e.id === fiche.id)) (tables[table] ??= []).push(structuredClone(fiche));
    }
    return { ...commun, nature: "difference", tables, supprimees, ...(serveur.revisionCompte > depuis.revision ? { compte: serveur.compte } : {}) };
  });
  const api = {
    rejoindre: vi.fn(),
    sel: vi.fn(),
    connexion: vi.fn(async () => ({ ok: true, token: "jeton-1", compte: serveur.compte, structure: { nomOrganisme: "Clinique" } })),
    snapshot,
    mutation: vi.fn(),
    deconnexion: vi.fn(async () => undefined),
  };
  return { serveur, api: api as unknown as ApiCollaborateur & typeof api };
}

function client(api: ApiCollaborateur, differences = true) {
  return creerClientCollaborateur(INFO, {
    api,
    deriver: async (secret, sel) => `${secret}@${sel}`,
    document: null,
    ajouterConflits: () => undefined,
    differences,
  });
}

const natures = (api: { snapshot: { mock: { results: { value: unknown }[] } } }) =>
  Promise.all(api.snapshot.mock.results.map(async (r) => ((await r.value) as ReponseSnapshot).nature));

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
});

describe("a phone that holds the registers asks only for what changed", () => {
  it("applies a record deleted, a record changed twice, a record added and an account view changed, and ends where a whole load would", async () => {
    const { serveur, api } = proprietaireFactice();
    const c = client(api);
    expect(await c.connecter(DEMANDE)).toBeNull();
    const listeM = c.etat().registres[M];

    serveur.ecrire(T, "f1", null);
    serveur.ecrire(T, "f2", { id: "f2", nom: "B2" });
    await c.synchroniser();
    serveur.ecrire(T, "f2", { id: "f2", nom: "B3" });
    serveur.ecrire(T, "f3", { id: "f3", nom: "C" });
    serveur.changerCompte({ nom_complet: "Awa Juriste" });
    await c.synchroniser();

    expect(api.snapshot.mock.calls.map((appel) => appel[2])).toEqual([undefined, { revision: 1, lignee: serveur.lignee }, { revision: 3, lignee: serveur.lignee }]);
    expect(await natures(api)).toEqual(["complet", "difference", "difference"]);
    expect(c.etat().registres[T]).toEqual([{ id: "f2", nom: "B3" }, { id: "f3", nom: "C" }]);
    expect(c.etat().compte?.nom_complet).toBe("Awa Juriste");
    // The register nothing touched is still the same list for the screens.
    expect(c.etat().registres[M]).toBe(listeM);

    const temoin = client(proprietaireFactice().api);
    await temoin.connecter(DEMANDE);
    expect(temoin.etat().registres[M]).toEqual(c.etat().registres[M]);
  });

  it("takes the whole registers when the owner device answers with them (another history, after its restart)", async () => {
    const { serveur, api } = proprietaireFactice();
    const c = client(api);
    await c.connecter(DEMANDE);
    serveur.lignee = "bbbb000011112222";
    serveur.tables = { [T]: [{ id: "n1", nom: "Neuf" }] };
    serveur.revision = 7;
    await c.synchroniser();
    expect(await natures(api)).toEqual(["complet", "complet"]);
    expect(c.etat().registres[T]).toEqual([{ id: "n1", nom: "Neuf" }]);
    expect(c.etat().registres[M]).toEqual([]);
    // And from its revision in the new history, differences again.
    serveur.ecrire(T, "n2", { id: "n2", nom: "Deux" });
    await c.synchroniser();
    expect(api.snapshot.mock.calls[2][2]).toEqual({ revision: 7, lignee: "bbbb000011112222" });
    expect(c.etat().registres[T]).toEqual([{ id: "n1", nom: "Neuf" }, { id: "n2", nom: "Deux" }]);
  });

  it("never names a revision when differences are turned off (the former behaviour)", async () => {
    const { serveur, api } = proprietaireFactice();
    const c = client(api, false);
    await c.connecter(DEMANDE);
    serveur.ecrire(T, "f1", null);
    await c.synchroniser();
    expect(api.snapshot.mock.calls.map((appel) => appel.length)).toEqual([2, 2]);
    expect(c.etat().registres[T]).toEqual([{ id: "f2", nom: "B" }]);
  });

  it("forgets its revision at sign-out: the next session starts from the whole registers", async () => {
    const { api } = proprietaireFactice();
    const c = client(api);
    await c.connecter(DEMANDE);
    await c.deconnecter("Vous avez été déconnecté de l'équipe.");
    await c.connecter(DEMANDE);
    expect(api.snapshot.mock.calls.map((appel) => appel[2])).toEqual([undefined, undefined]);
  });
});
