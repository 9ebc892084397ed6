// The data key in the shell: made at set-up, opened at start by the system or the password, and
// made for a database written in clear by an older version once its owner signs in.
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { App, InterfacePrincipaleDifferee } from "./App.tsx";
import type { ServicesCoquille } from "./services.ts";
import type { Compte } from "../access/compte.ts";
import { cleDonneesInstallee, oublierCleDonnees } from "../data/chiffrement/cleActive.ts";
import { creerAvecProtection, MESSAGE_ECHEC_CHIFFREMENT } from "../access/protection/cycleCle.ts";
import type { ProtectionCle } from "../access/protection/enveloppeCle.ts";
import { baseMemoire, coffreMemoire, dependancesMemoire } from "../access/protection/protectionEssai.ts";

const MOT_DE_PASSE = "phrase de protection";
const deriver = async (secret: string, sel: string) => `${secret}@${sel}`;
const tid = (id: string) => screen.getByTestId(id);
const existe = (id: string) => screen.queryByTestId(id) !== null;
const taper = (id: string, valeur: string) => fireEvent.change(tid(id), { target: { value: valeur } });

function compte(identifiant: string, role: string): Compte {
  return { id: `id-${identifiant}`, identifiant, nom_affiche: identifiant, nom_complet: `Nom ${identifiant}`, role, sel_hex: "ab", pin_hash_hex: "123456@ab", actif: true, cree_le: "2026-12-01T10:00:00.000Z" };
}

/** The shell's database side in memory, with the data key's protection given. */
function servicesAvec(protection: ReturnType<typeof dependancesMemoire>, comptes: Compte[] = []) {
  const etat = { comptes: [...comptes], lectures: 0 };
  const services: ServicesCoquille = {
    chargerComptes: async () => {
      etat.lectures += 1;
      return [...etat.comptes];
    },
    chargerStructure: async () => ({}) as never,
    chargerInvitations: async () => [],
    compterFiches: async () => ({ module1: 0, module2: 0, module3: 0, module4: 0, module5: 0 }),
    creerProprietaire: vi.fn(async (c: Compte, _s: unknown, ligne?: ProtectionCle) => {
      if (ligne) await protection.base.ecrireProtection(ligne);
      etat.comptes.push(c);
    }),
    protection,
  };
  return { services, etat };
}

async function monter(services: ServicesCoquille) {
  await act(async () => {
    render(<App services={services} deriver={deriver} />);
  });
}

async function attendre(ms = 10) {
  await act(async () => {
    await new Promise((r) => setTimeout(r, ms));
  });
}

/** Retries `lire` until it stops throwing, every 25 ms, at most `essais` times (lazy screens arrive). */
async function finirPar<T>(lire: () => T, essais = 200): Promise<T> {
  for (let essai = 1; ; essai++) {
    try {
      return lire();
    } catch (erreur) {
      if (essai >= essais) throw erreur;
    }
    await attendre(25);
  }
}

/** The settings line about the data key, once the settings screen's script has arrived. */
async function ligneParametres(): Promise<string> {
  fireEvent.click(tid("entete-parametres"));
  return (await finirPar(() => tid("parametres-protection"))).textContent ?? "";
}

async function seConnecter() {
  await finirPar(() => tid("connexion-pin"));
  taper("connexion-pin", "123456");
  fireEvent.submit(tid("ecran-connexion"));
  await finirPar(() => {
    if (existe("ecran-connexion")) throw new Error("connexion en cours");
  });
}

/** Types the password and waits for its answer: the screen gives way, or says why not. */
async function saisirMotDePasse(motDePasse: string) {
  taper("protection-mot-de-passe", motDePasse);
  fireEvent.submit(tid("ecran-mot-de-passe-protection"));
  await finirPar(() => {
    if (existe("ecran-mot-de-passe-protection") && !existe("protection-erreur")) throw new Error("pas encore de réponse");
  });
}

/** A device set up on computer 1 (with or without a key store), the key forgotten as at a new start. */
async function appareilInstalle(avecCoffre = true) {
  const base = baseMemoire();
  const deps = dependancesMemoire(coffreMemoire({ disponible: avecCoffre, poste: 1 }), base);
  await creerAvecProtection(MOT_DE_PASSE, deps, (p) => deps.base.ecrireProtection(p));
  const cle = new Uint8Array(cleDonneesInstallee()!);
  oublierCleDonnees();
  // Set up with the key from the first row on: nothing in clear.
  base.etat.chiffrees = true;
  return { base, cle };
}

/** The same database started on a computer whose key store is as given. */
function demarrerSur(base: ReturnType<typeof baseMemoire>, coffre: { disponible: boolean; poste: number }) {
  return servicesAvec(dependancesMemoire(coffreMemoire(coffre), base), [compte("chef", "proprietaire")]);
}

// The main interface's script is large: on a busy machine it takes a while to load.
beforeAll(() => InterfacePrincipaleDifferee.precharger(), 60_000);
// Several start-ups and derivations per case: room for a busy machine (a bound, not a measure).
vi.setConfig({ testTimeout: 60_000 });
beforeEach(() => {
  window.scrollTo = () => {};
  localStorage.clear();
  sessionStorage.clear();
});
afterEach(() => {
  cleanup();
  oublierCleDonnees();
});

describe("set-up", () => {
  it("makes and installs the key, hands its wraps to the creation and says how it is kept in the settings", async () => {
    const deps = dependancesMemoire();
    const { services } = servicesAvec(deps);
    await monter(services);
    taper("assistant-pin", "123456");
    taper("assistant-mot-de-passe", MOT_DE_PASSE);
    taper("assistant-confirmation", MOT_DE_PASSE);
    fireEvent.click(tid("assistant-creer"));
    await finirPar(() => tid("ecran-accueil"));
    const ligne = vi.mocked(services.creerProprietaire).mock.calls[0][2]!;
    expect(ligne).toMatchObject({ version: 1, mot_de_passe: { iterations: 600_000 } });
    expect(ligne.systeme).not.toBeNull();
    expect(cleDonneesInstallee()).toHaveLength(32);
    expect(await ligneParametres()).toBe(
      "Vos fiches sont chiffrées sur cet ordinateur : leur clé est gardée par votre compte système et par votre mot de passe de protection des données.",
    );
  });
});

describe("start-up", () => {
  it("opens the key through the system and goes straight to the PIN", async () => {
    const { base, cle } = await appareilInstalle();
    await monter(demarrerSur(base, { disponible: true, poste: 1 }).services);
    await finirPar(() => tid("ecran-connexion"));
    expect(existe("ecran-mot-de-passe-protection")).toBe(false);
    expect(cleDonneesInstallee()).toEqual(cle);
  });

  it("on another computer asks for the password, refuses a wrong one, then wraps the key for this computer", async () => {
    const { base, cle } = await appareilInstalle();
    const { services, etat } = demarrerSur(base, { disponible: true, poste: 2 });
    await monter(services);
    await finirPar(() => tid("ecran-mot-de-passe-protection"));
    // Nothing is read before the key is open.
    expect(etat.lectures).toBe(0);
    const ligneAvant = structuredClone(base.etat.ligne) as ProtectionCle;

    await saisirMotDePasse("pas le bon mot de passe");
    expect(tid("protection-erreur").textContent).toBe("Mot de passe incorrect.");
    expect(tid("protection-mot-de-passe").getAttribute("aria-invalid")).toBe("true");
    expect(cleDonneesInstallee()).toBeNull();
    expect(etat.lectures).toBe(0);

    await saisirMotDePasse(MOT_DE_PASSE);
    await finirPar(() => tid("ecran-connexion"));
    expect(cleDonneesInstallee()).toEqual(cle);
    expect((base.etat.ligne as ProtectionCle).systeme).not.toBe(ligneAvant.systeme);

    // The next start on this computer does not ask.
    cleanup();
    oublierCleDonnees();
    await monter(demarrerSur(base, { disponible: true, poste: 2 }).services);
    await finirPar(() => tid("ecran-connexion"));
  });

  it("without a key store asks for the password at every start and says so in the settings", async () => {
    const { base } = await appareilInstalle(false);
    for (let demarrage = 0; demarrage < 2; demarrage += 1) {
      cleanup();
      oublierCleDonnees();
      sessionStorage.clear();
      await monter(demarrerSur(base, { disponible: false, poste: 1 }).services);
      await finirPar(() => tid("ecran-mot-de-passe-protection"));
      await saisirMotDePasse(MOT_DE_PASSE);
      await seConnecter();
      await finirPar(() => tid("ecran-accueil"));
    }
    expect(await ligneParametres()).toContain("gardée par votre seul mot de passe de protection des données");
  });

  it("shows a damaged row as an error and makes no new key", async () => {
    const base = baseMemoire();
    base.etat.ligne = { version: 1, systeme: null, mot_de_passe: { sel_hex: "zz", iterations: 600_000, nonce: "", chiffre: "" } };
    await monter(demarrerSur(base, { disponible: true, poste: 1 }).services);
    expect((await finirPar(() => screen.getByRole("alert"))).textContent).toContain("La protection de la clé des données est illisible");
    expect(existe("assistant-installation")).toBe(false);
    expect(base.base.ecrireProtection).not.toHaveBeenCalled();
    expect(cleDonneesInstallee()).toBeNull();
  });
});

describe("a database written in clear by an older version", () => {
  function ancienneBase(comptes: Compte[]) {
    const base = baseMemoire();
    return { base, ...servicesAvec(dependancesMemoire(coffreMemoire(), base), comptes) };
  }

  it("asks the owner for the password after the PIN, encrypts and says how many rows", async () => {
    const { base, services } = ancienneBase([compte("chef", "proprietaire")]);
    await monter(services);
    await seConnecter();
    await finirPar(() => tid("ecran-chiffrement-base"));
    for (const [motDePasse, confirmation, message] of [
      ["court", "court", "Le mot de passe doit comporter au moins 10 caractères."],
      [MOT_DE_PASSE, `${MOT_DE_PASSE}!`, "Les deux mots de passe ne correspondent pas."],
    ]) {
      taper("chiffrement-mot-de-passe", motDePasse);
      taper("chiffrement-confirmation", confirmation);
      fireEvent.submit(tid("ecran-chiffrement-base"));
      await attendre();
      expect(tid("chiffrement-erreur").textContent).toBe(message);
    }
    expect(base.base.ecrireProtection).not.toHaveBeenCalled();
    taper("chiffrement-mot-de-passe", MOT_DE_PASSE);
    taper("chiffrement-confirmation", MOT_DE_PASSE);
    fireEvent.submit(tid("ecran-chiffrement-base"));
    await finirPar(() => tid("chiffrement-resultat"));
    expect(tid("chiffrement-resultat").textContent).toBe("Chiffrement terminé : 42 lignes chiffrées sur cet ordinateur.");
    expect(base.base.chiffrerBaseEnPlace).toHaveBeenCalledWith("chef");
    expect(base.etat.ligne).toBeDefined();
    fireEvent.click(tid("chiffrement-continuer"));
    await finirPar(() => tid("ecran-accueil"));
    expect(await ligneParametres()).toContain("gardée par votre compte système");
  });

  it("on failure says so, leaves no row and lets the owner work on the database as it is", async () => {
    const { base, services } = ancienneBase([compte("chef", "proprietaire")]);
    base.etat.echecChiffrement = true;
    await monter(services);
    await seConnecter();
    taper("chiffrement-mot-de-passe", MOT_DE_PASSE);
    taper("chiffrement-confirmation", MOT_DE_PASSE);
    fireEvent.submit(tid("ecran-chiffrement-base"));
    await finirPar(() => tid("chiffrement-resultat"));
    expect(tid("chiffrement-resultat").textContent).toBe(MESSAGE_ECHEC_CHIFFREMENT);
    expect(base.etat.ligne).toBeUndefined();
    expect(cleDonneesInstallee()).toBeNull();
    fireEvent.click(tid("chiffrement-continuer"));
    await finirPar(() => tid("ecran-accueil"));
  });

  it("takes up rows left in clear beside the key after the owner's PIN, without asking a password", async () => {
    const { base, cle } = await appareilInstalle();
    base.etat.chiffrees = false;
    await monter(demarrerSur(base, { disponible: true, poste: 1 }).services);
    await seConnecter();
    await finirPar(() => tid("ecran-chiffrement-base"));
    expect(existe("chiffrement-mot-de-passe")).toBe(false);
    fireEvent.submit(tid("ecran-chiffrement-base"));
    await finirPar(() => tid("chiffrement-resultat"));
    expect(tid("chiffrement-resultat").textContent).toBe("Chiffrement terminé : 42 lignes chiffrées sur cet ordinateur.");
    expect(cleDonneesInstallee()).toEqual(cle);
    fireEvent.click(tid("chiffrement-continuer"));
    await finirPar(() => tid("ecran-accueil"));
  });

  it("shows the sign-in screen before the look for rows in clear answers, and offers to seal them before any dashboard", async () => {
    const { base } = await appareilInstalle();
    base.etat.chiffrees = false;
    let repondre: (enClair: boolean) => void = () => undefined;
    vi.mocked(base.base.resteDesLignesASceller).mockImplementation(() => new Promise<boolean>((r) => (repondre = r)));
    await monter(demarrerSur(base, { disponible: true, poste: 1 }).services);
    await finirPar(() => tid("connexion-pin"));
    taper("connexion-pin", "123456");
    fireEvent.submit(tid("ecran-connexion"));
    await attendre(100);
    expect(existe("ecran-accueil")).toBe(false);
    expect(existe("ecran-chiffrement-base")).toBe(false);
    await act(async () => repondre(true));
    await finirPar(() => tid("ecran-chiffrement-base"));
    expect(existe("ecran-accueil")).toBe(false);
  });

  it("lets another role in as today, without asking anything", async () => {
    const { base, services } = ancienneBase([compte("chef", "proprietaire"), compte("agent", "operateur")]);
    await monter(services);
    await finirPar(() => tid("connexion-compte"));
    fireEvent.change(tid("connexion-compte"), { target: { value: "agent" } });
    await seConnecter();
    await finirPar(() => tid("ecran-accueil"));
    expect(base.base.chiffrerBaseEnPlace).not.toHaveBeenCalled();
    expect(base.etat.ligne).toBeUndefined();
  });
});
