import { afterEach, describe, expect, it, vi } from "vitest";
import { cleDonneesInstallee, oublierCleDonnees } from "../../data/chiffrement/cleActive.ts";
import {
  chiffrerBaseExistante,
  creerAvecProtection,
  MESSAGE_ECHEC_CHIFFREMENT,
  nouvelleProtection,
  ouvrirCleAuDemarrage,
  ouvrirCleParMotDePasse,
  reprendreChiffrement,
} from "./cycleCle.ts";
import { lireProtection, ProtectionEndommagee, type ProtectionCle } from "./enveloppeCle.ts";
import { baseMemoire, coffreMemoire, dependancesMemoire } from "./protectionEssai.ts";

const MOT_DE_PASSE = "une phrase assez longue";

afterEach(() => oublierCleDonnees());

/** A device set up with a key kept by its store (poste 1) and the password; returns the key made. */
async function installation(disponible = true) {
  const deps = dependancesMemoire(coffreMemoire({ disponible, poste: 1 }));
  const mode = await creerAvecProtection(MOT_DE_PASSE, deps, (p) => deps.base.ecrireProtection(p));
  const cle = new Uint8Array(cleDonneesInstallee()!);
  oublierCleDonnees();
  return { deps, mode, cle };
}

describe("a new key", () => {
  it("is random, wrapped by the system when it answers, and always by the password", async () => {
    const deps = dependancesMemoire();
    const a = await nouvelleProtection(MOT_DE_PASSE, deps);
    const b = await nouvelleProtection(MOT_DE_PASSE, deps);
    expect(a.cle).toHaveLength(32);
    expect(a.cle).not.toEqual(b.cle);
    expect(a.mode).toBe("systeme");
    expect(lireProtection(a.protection)).toEqual(a.protection);
    expect(a.protection.systeme).not.toBeNull();

    const sansCoffre = await nouvelleProtection(MOT_DE_PASSE, dependancesMemoire(coffreMemoire({ disponible: false, poste: 1 })));
    expect(sansCoffre).toMatchObject({ mode: "mot_de_passe", protection: { systeme: null } });
  });

  it("is kept by the password only when the key store fails instead of answering", async () => {
    const deps = dependancesMemoire();
    vi.mocked(deps.coffre.proteger).mockRejectedValueOnce(new Error("bus indisponible"));
    expect((await nouvelleProtection(MOT_DE_PASSE, deps)).protection.systeme).toBeNull();
  });
});

describe("opening the key at start-up", () => {
  it("finds nothing to open on a database without the row", async () => {
    expect(await ouvrirCleAuDemarrage(dependancesMemoire())).toEqual({ etat: "absente" });
    expect(cleDonneesInstallee()).toBeNull();
  });

  it("installs the key when the system opens it, without asking anything", async () => {
    const { deps, cle } = await installation();
    expect(await ouvrirCleAuDemarrage(deps)).toEqual({ etat: "ouverte", mode: "systeme" });
    expect(cleDonneesInstallee()).toEqual(cle);
  });

  it.each([
    ["refused by another computer's key store", { disponible: true, poste: 2 }, true],
    ["unavailable", { disponible: false, poste: 1 }, true],
    ["absent since set-up", { disponible: false, poste: 1 }, false],
  ])("asks for the password when the system wrap is %s", async (_cas, coffre, avecSysteme) => {
    const { deps } = await installation(avecSysteme);
    const ailleurs = { ...deps, coffre: coffreMemoire(coffre).coffre };
    const etat = await ouvrirCleAuDemarrage(ailleurs);
    expect(etat.etat).toBe("mot_de_passe_requis");
    expect(cleDonneesInstallee()).toBeNull();
  });

  it("refuses a damaged row rather than making a new key", async () => {
    const deps = dependancesMemoire();
    deps.memoire.base.etat.ligne = { version: 1, systeme: null, mot_de_passe: { sel_hex: "00", iterations: 5, nonce: "", chiffre: "" } };
    await expect(ouvrirCleAuDemarrage(deps)).rejects.toThrow(ProtectionEndommagee);
    expect(cleDonneesInstallee()).toBeNull();
    expect(deps.base.ecrireProtection).not.toHaveBeenCalled();
  });
});

describe("opening the key with the password", () => {
  async function demanderMotDePasse(coffreAilleurs: { disponible: boolean; poste: number }) {
    const { deps, cle } = await installation();
    const ailleurs = { ...deps, coffre: coffreMemoire(coffreAilleurs).coffre };
    const etat = await ouvrirCleAuDemarrage(ailleurs);
    if (etat.etat !== "mot_de_passe_requis") throw new Error("mot de passe attendu");
    return { ailleurs, protection: etat.protection, cle, ligne: deps.memoire.base.etat };
  }

  it("opens nothing with a wrong password", async () => {
    const { ailleurs, protection, ligne } = await demanderMotDePasse({ disponible: true, poste: 2 });
    const avant = structuredClone(ligne.ligne);
    expect(await ouvrirCleParMotDePasse(protection, "une phrase assez longuE", ailleurs)).toBeNull();
    expect(cleDonneesInstallee()).toBeNull();
    expect(ligne.ligne).toEqual(avant);
  });

  it("on another computer, installs the key and wraps it again by that computer's key store", async () => {
    const { ailleurs, protection, cle, ligne } = await demanderMotDePasse({ disponible: true, poste: 2 });
    expect(await ouvrirCleParMotDePasse(protection, MOT_DE_PASSE, ailleurs)).toBe("systeme");
    expect(cleDonneesInstallee()).toEqual(cle);
    const nouvelle = ligne.ligne as ProtectionCle;
    expect(nouvelle.systeme).not.toBe(protection.systeme);
    expect(nouvelle.mot_de_passe).toEqual(protection.mot_de_passe);
    // The next start on this computer opens it without asking.
    oublierCleDonnees();
    expect(await ouvrirCleAuDemarrage(ailleurs)).toEqual({ etat: "ouverte", mode: "systeme" });
    expect(cleDonneesInstallee()).toEqual(cle);
  });

  it("without a key store, keeps the row as it was and asks again at the next start", async () => {
    const { ailleurs, protection, cle, ligne } = await demanderMotDePasse({ disponible: false, poste: 1 });
    const avant = structuredClone(ligne.ligne);
    expect(await ouvrirCleParMotDePasse(protection, MOT_DE_PASSE, ailleurs)).toBe("mot_de_passe");
    expect(cleDonneesInstallee()).toEqual(cle);
    expect(ligne.ligne).toEqual(avant);
    oublierCleDonnees();
    expect((await ouvrirCleAuDemarrage(ailleurs)).etat).toBe("mot_de_passe_requis");
  });

  it("keeps the key open for the session when the new wrap cannot be stored", async () => {
    const { ailleurs, protection, cle } = await demanderMotDePasse({ disponible: true, poste: 2 });
    vi.mocked(ailleurs.base.ecrireProtection).mockRejectedValueOnce(new Error("disque plein"));
    expect(await ouvrirCleParMotDePasse(protection, MOT_DE_PASSE, ailleurs)).toBe("mot_de_passe");
    expect(cleDonneesInstallee()).toEqual(cle);
  });
});

describe("set-up", () => {
  it("installs the key before handing the row to the creation", async () => {
    const deps = dependancesMemoire();
    const vu: Array<Uint8Array | null> = [];
    const mode = await creerAvecProtection(MOT_DE_PASSE, deps, async (protection) => {
      vu.push(cleDonneesInstallee() && new Uint8Array(cleDonneesInstallee()!));
      expect(lireProtection(protection)).toEqual(protection);
    });
    expect(mode).toBe("systeme");
    expect(vu[0]).toHaveLength(32);
    expect(cleDonneesInstallee()).toEqual(vu[0]);
  });

  it("forgets the key when the creation fails", async () => {
    const deps = dependancesMemoire();
    await expect(creerAvecProtection(MOT_DE_PASSE, deps, async () => Promise.reject(new Error("quota")))).rejects.toThrow("quota");
    expect(cleDonneesInstallee()).toBeNull();
  });
});

describe("rows left in clear beside the key", () => {
  it("are encrypted with the key already open, the row untouched", async () => {
    const { deps } = await installation();
    await ouvrirCleAuDemarrage(deps);
    const ligne = structuredClone(deps.memoire.base.etat.ligne);
    expect(await reprendreChiffrement("chef", "systeme", deps)).toEqual({ ok: true, mode: "systeme", tables: 9, lignes: 42 });
    expect(deps.memoire.base.etat.ligne).toEqual(ligne);
    expect(deps.base.ecrireProtection).toHaveBeenCalledTimes(1);
  });

  it("stay as they are on failure, the key still open and the row kept", async () => {
    const { deps, cle } = await installation();
    await ouvrirCleAuDemarrage(deps);
    deps.memoire.base.etat.echecChiffrement = true;
    expect(await reprendreChiffrement("chef", "systeme", deps)).toEqual({ ok: false, message: MESSAGE_ECHEC_CHIFFREMENT });
    expect(cleDonneesInstallee()).toEqual(cle);
    expect(deps.memoire.base.etat.ligne).toBeDefined();
  });

  it("are not touched without an open key", async () => {
    const { deps } = await installation();
    expect((await reprendreChiffrement("chef", "systeme", deps)).ok).toBe(false);
    expect(deps.base.chiffrerBaseEnPlace).not.toHaveBeenCalled();
  });
});

describe("first encryption of a database written in clear", () => {
  it("stores the row first, then encrypts with the key installed, and reports the rows", async () => {
    const base = baseMemoire();
    const deps = dependancesMemoire(coffreMemoire(), base);
    vi.mocked(deps.base.chiffrerBaseEnPlace).mockImplementationOnce(async (utilisateur) => {
      // The key that encrypts the rows can already be opened from the stored row.
      expect(utilisateur).toBe("chef");
      expect(base.etat.ligne).toBeDefined();
      expect(cleDonneesInstallee()).not.toBeNull();
      return { tables: 9, lignes: 42 };
    });
    expect(await chiffrerBaseExistante("chef", MOT_DE_PASSE, deps)).toEqual({ ok: true, mode: "systeme", tables: 9, lignes: 42 });
    const cle = new Uint8Array(cleDonneesInstallee()!);
    oublierCleDonnees();
    expect(await ouvrirCleAuDemarrage(deps)).toEqual({ etat: "ouverte", mode: "systeme" });
    expect(cleDonneesInstallee()).toEqual(cle);
  });

  it.each([
    ["the encryption fails", (d: ReturnType<typeof dependancesMemoire>) => vi.mocked(d.base.chiffrerBaseEnPlace).mockRejectedValueOnce(new Error("annulée"))],
    ["the row cannot be stored", (d: ReturnType<typeof dependancesMemoire>) => vi.mocked(d.base.ecrireProtection).mockRejectedValueOnce(new Error("disque plein"))],
  ])("leaves the database as it was when %s", async (_cas, saboter) => {
    const deps = dependancesMemoire();
    saboter(deps);
    expect(await chiffrerBaseExistante("chef", MOT_DE_PASSE, deps)).toEqual({ ok: false, message: MESSAGE_ECHEC_CHIFFREMENT });
    expect(deps.memoire.base.etat.ligne).toBeUndefined();
    expect(cleDonneesInstallee()).toBeNull();
    expect(await ouvrirCleAuDemarrage(deps)).toEqual({ etat: "absente" });
  });
});
