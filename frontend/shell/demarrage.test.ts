import { afterEach, describe, expect, it, vi } from "vitest";
import type { Compte } from "../access/compte.ts";
import { creerAvecProtection } from "../access/protection/cycleCle.ts";
import { baseMemoire, coffreMemoire, dependancesMemoire } from "../access/protection/protectionEssai.ts";
import { oublierCleDonnees } from "../data/chiffrement/cleActive.ts";
import { lecturesAuChargement, lireDemarrage, RAISON_DEMARRAGE, type Demarrage } from "./demarrage.ts";
import type { ServicesCoquille } from "./services.ts";

const chef: Compte = { id: "a-1", identifiant: "chef", nom_affiche: "chef", nom_complet: "Chef", role: "proprietaire", sel_hex: "ab", pin_hash_hex: "cd", actif: true, cree_le: "2026-12-01T10:00:00.000Z" };
const COMPTES_MODULES = { module1: 4, module2: 0, module3: 1, module4: 0, module5: 2 };

/** A read that must not happen in this case: it fails the start-up if it does. */
const interdit = (quoi: string) => () => Promise.reject(new Error(`${quoi} read`));

function services(cas: { baseAbsente?: boolean; comptes?: Compte[]; compter?: boolean }): ServicesCoquille {
  const lire = <T,>(valeur: T) => () => Promise.resolve(valeur);
  const base = !cas.baseAbsente;
  return {
    baseAbsente: cas.baseAbsente === undefined ? undefined : lire(cas.baseAbsente),
    chargerComptes: base ? lire(cas.comptes ?? []) : interdit("accounts"),
    chargerStructure: base ? lire({ nomOrganisme: "Clinique juridique" } as never) : interdit("identity"),
    chargerInvitations: base ? lire([]) : interdit("invitations"),
    compterFiches: cas.compter ? lire(COMPTES_MODULES) : interdit("counts"),
    creerProprietaire: interdit("creation"),
  };
}

afterEach(() => sessionStorage.clear());

describe("start-up reads", () => {
  it.each([
    {
      cas: "a first start reads nothing and leads to the set-up assistant",
      services: services({ baseAbsente: true }),
      marque: null,
      attendu: { comptes: [], compteCourant: null, verrouille: false, raison: "", comptesModules: null },
    },
    {
      cas: "a session named by the marker resumes, with its counts",
      services: services({ baseAbsente: false, comptes: [chef], compter: true }),
      marque: "a-1",
      attendu: { comptes: [chef], compteCourant: chef, verrouille: false, raison: "", comptesModules: COMPTES_MODULES },
    },
    {
      cas: "without the marker the sign-in screen comes first, before any count",
      services: services({ comptes: [chef] }),
      marque: null,
      attendu: { comptes: [chef], compteCourant: chef, verrouille: true, raison: RAISON_DEMARRAGE, comptesModules: null },
    },
  ])("$cas", async ({ services, marque, attendu }) => {
    if (marque) sessionStorage.setItem("okavix-session-uid", marque);
    expect(await lireDemarrage(services)).toMatchObject(attendu);
  });
});

describe("start-up reads with the data key", () => {
  afterEach(() => oublierCleDonnees());

  async function avecProtection(cas: { comptes: Compte[]; ligne?: "systeme" | "ailleurs"; enClair?: boolean; compter?: boolean }) {
    const base = baseMemoire();
    base.etat.chiffrees = !cas.enClair;
    if (cas.ligne) {
      const installation = dependancesMemoire(coffreMemoire({ disponible: true, poste: 1 }), base);
      await creerAvecProtection("phrase de protection", installation, (p) => installation.base.ecrireProtection(p));
      oublierCleDonnees();
    }
    const poste = cas.ligne === "ailleurs" ? 2 : 1;
    return { ...services({ comptes: cas.comptes, compter: cas.compter }), protection: dependancesMemoire(coffreMemoire({ disponible: true, poste }), base) };
  }

  it.each([
    { cas: "a key the system opens leads to the reads", comptes: [chef], ligne: "systeme" as const, attendu: { comptes: [chef], cle: { etat: "ouverte", mode: "systeme" }, chiffrementRequis: false }, reprise: false },
    { cas: "rows left in clear beside an open key are taken up again", comptes: [chef], ligne: "systeme" as const, enClair: true, attendu: { cle: { etat: "ouverte" }, chiffrementRequis: false }, reprise: true },
    { cas: "rows in clear beside an open key wait for an owner", comptes: [{ ...chef, role: "lecteur" }], ligne: "systeme" as const, enClair: true, attendu: {}, reprise: false },
    { cas: "a key the system cannot open reads nothing else", comptes: [chef], ligne: "ailleurs" as const, attendu: { comptes: [], compteCourant: null, cle: { etat: "mot_de_passe_requis" }, chiffrementRequis: false } },
    { cas: "an owner without the row asks for the first encryption", comptes: [chef], ligne: undefined, enClair: true, attendu: { comptes: [chef], cle: { etat: "absente" }, chiffrementRequis: true }, reprise: false },
    { cas: "accounts without an owner ask for nothing", comptes: [{ ...chef, role: "operateur" }], ligne: undefined, attendu: { cle: { etat: "absente" }, chiffrementRequis: false } },
    { cas: "no account yet asks for nothing", comptes: [], ligne: undefined, attendu: { comptes: [], cle: { etat: "absente" }, chiffrementRequis: false } },
  ])("$cas", async ({ comptes, ligne, enClair, attendu, reprise }: { comptes: Compte[]; ligne?: "systeme" | "ailleurs"; enClair?: boolean; attendu: object; reprise?: boolean }) => {
    const lu = await lireDemarrage(await avecProtection({ comptes, ligne, enClair }));
    expect(lu).toMatchObject(attendu);
    // Without a session to resume the sign-in screen comes first: it does not wait for the look for rows in clear.
    expect(lu.repriseChiffrement).toBe(false);
    if (reprise !== undefined) expect(lu.repriseChiffrement || (await lu.repriseEnAttente) === true).toBe(reprise);
  });

  it.each([
    ["rows in clear", true],
    ["every row sealed", false],
  ])("a resumed owner's session answers at once whether rows in clear wait, with %s", async (_, enClair) => {
    sessionStorage.setItem("okavix-session-uid", chef.id);
    const lu = await lireDemarrage(await avecProtection({ comptes: [chef], ligne: "systeme", enClair, compter: true }));
    expect(lu).toMatchObject({ verrouille: false, repriseChiffrement: enClair });
    expect(lu.repriseEnAttente).toBeUndefined();
  });
});

describe("reads begun at load", () => {
  const lu = { comptes: [chef] } as unknown as Demarrage;
  /** A read answered by hand, counted at each call. */
  function lecture() {
    const appels: Array<(valeur: Demarrage) => void> = [];
    const lire = vi.fn(() => new Promise<Demarrage>((resoudre) => appels.push(resoudre)));
    return { lire, repondre: (i: number) => appels[i](lu) };
  }

  it("keeps the answer for the first mount only, and a later mount reads afresh", async () => {
    const { lire, repondre } = lecture();
    const lectures = lecturesAuChargement(lire);
    expect(lectures.dejaLu()).toBeUndefined();
    repondre(0);
    await lectures.attendre(1000);
    expect(lectures.dejaLu()).toBe(lu);
    await expect(lectures.prendre()).resolves.toBe(lu);
    expect(lectures.dejaLu()).toBeUndefined();
    void lectures.prendre();
    expect(lire).toHaveBeenCalledTimes(2);
  });

  it("gives nothing to show when the mount took the reads before they answered", async () => {
    const { lire, repondre } = lecture();
    const lectures = lecturesAuChargement(lire);
    const prises = lectures.prendre();
    repondre(0);
    await expect(prises).resolves.toBe(lu);
    expect(lectures.dejaLu()).toBeUndefined();
  });

  it("waits no longer than asked for slow reads, and ends the wait on a failure", async () => {
    vi.useFakeTimers();
    try {
      const lentes = lecturesAuChargement(() => new Promise<Demarrage>(() => undefined));
      let fini = false;
      void lentes.attendre(400).then(() => (fini = true));
      await vi.advanceTimersByTimeAsync(399);
      expect(fini).toBe(false);
      await vi.advanceTimersByTimeAsync(1);
      expect(fini).toBe(true);

      const echec = lecturesAuChargement(() => Promise.reject(new Error("base illisible")));
      await expect(echec.attendre(60_000)).resolves.toBeUndefined();
      expect(echec.dejaLu()).toBeUndefined();
      await expect(echec.prendre()).rejects.toThrow("base illisible");
    } finally {
      vi.useRealTimers();
    }
  });
});
