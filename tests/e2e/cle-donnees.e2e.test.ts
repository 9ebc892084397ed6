// The owner's data key in the real desktop window: the password chosen at set-up with its rules;
// records typed in the window readable nowhere on disk; the next start opened by the system's key
// store (a keyring of this HOME) without asking; the profile copied to another account (another
// keyring) opened only by the right password; the settings line. Screenshots go to build/screenshots/.
import { cpSync, lstatSync } from "node:fs";
import { join, relative } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { creerFiche, ouvrirModule, rechercher } from "./ecranModule.ts";
import { fichiersContenant } from "./fichiersDisque.ts";
import { capturer, demarrerBureau, homeTemporaire, toutArreter, type SessionBureau } from "./harness.ts";
import { attendre, attendreAccueil, chargerExemples, cliquer, ecrireLignes, MOT_DE_PASSE_DONNEES, PIN, present, saisir, texte } from "./page.ts";

afterAll(toutArreter);

const NOM = "Zérbinette Ouédraogo-Kaboré";
const TELEPHONE = "+226 70 77 31 99";

async function signerPin(session: SessionBureau): Promise<void> {
  await attendre(session.navigateur, "ecran-connexion");
  await saisir(session.navigateur, "connexion-pin", PIN);
  await cliquer(session.navigateur, "connexion-deverrouiller");
  await attendreAccueil(session.navigateur);
}

async function ficheVisible(session: SessionBureau): Promise<string> {
  await ouvrirModule(session.navigateur, "module1");
  await rechercher(session.navigateur, "module1", "Ouédraogo");
  return texte(session.navigateur, "liste-module1");
}

describe("the owner's data key in the desktop window", () => {
  let session: SessionBureau;
  let home: string;

  beforeAll(async () => {
    home = homeTemporaire();
    session = await demarrerBureau(home);
  });

  it("asks for the data password at set-up, with its rules, and says in the settings how the key is kept", async () => {
    const nav = session.navigateur;
    await attendre(nav, "assistant-installation");
    expect(await texte(nav, "assistant-explication")).toBe(
      "Ce mot de passe ouvre vos fiches sur un autre ordinateur ; il ne peut pas être retrouvé : notez-le en lieu sûr.",
    );
    await saisir(nav, "assistant-pin", PIN);
    await saisir(nav, "assistant-mot-de-passe", "court");
    await cliquer(nav, "assistant-creer");
    expect(await texte(nav, "assistant-erreur")).toBe("Le mot de passe doit comporter au moins 10 caractères.");
    await saisir(nav, "assistant-mot-de-passe", MOT_DE_PASSE_DONNEES);
    await saisir(nav, "assistant-confirmation", `${MOT_DE_PASSE_DONNEES}x`);
    await cliquer(nav, "assistant-creer");
    expect(await texte(nav, "assistant-erreur")).toBe("Les deux mots de passe ne correspondent pas.");
    await capturer(nav, "bureau-cle-assistant-mot-de-passe");
    await saisir(nav, "assistant-confirmation", MOT_DE_PASSE_DONNEES);
    await cliquer(nav, "assistant-creer");
    await attendreAccueil(nav);

    await cliquer(nav, "entete-parametres");
    expect(await texte(nav, "parametres-protection")).toBe(
      "Vos fiches sont chiffrées sur cet ordinateur : leur clé est gardée par votre compte système et par votre mot de passe de protection des données.",
    );
    await capturer(nav, "bureau-cle-parametres");
  });

  it("leaves no typed name or telephone readable in any file of the user's folders", async () => {
    const nav = session.navigateur;
    await cliquer(nav, "lateral-accueil");
    await chargerExemples(nav);
    await creerFiche(nav, "module1", { beneficiaire_nom: NOM, telephone_usager: TELEPHONE, juriste_referent: "Juriste Awa" });
    expect(await ficheVisible(session)).toContain(NOM);
    // Closed, so that the web view has written everything it keeps.
    await session.fermer();
    for (const aiguille of [NOM, TELEPHONE, "Ouédraogo"]) expect(fichiersContenant(home, aiguille), aiguille).toEqual([]);
  });

  it("opens at the next start through the system's key store, without asking the password", async () => {
    session = await demarrerBureau(home);
    await signerPin(session);
    expect(await present(session.navigateur, "ecran-mot-de-passe-protection")).toBe(false);
    expect(await ficheVisible(session)).toContain(NOM);
    await session.fermer();
  });

  it("copied to another account, opens only with the right password, then with that account's key store", async () => {
    const autre = homeTemporaire();
    // Everything but the first account's keyring: another system account has its own.
    // Sockets (the accessibility bus's, under the runtime folder) are not files to copy.
    cpSync(home, autre, {
      recursive: true,
      filter: (source) => !relative(home, source).startsWith(join(".local", "share", "keyrings")) && !lstatSync(source).isSocket(),
    });
    session = await demarrerBureau(autre);
    const nav = session.navigateur;
    await attendre(nav, "ecran-mot-de-passe-protection");
    expect(await present(nav, "ecran-connexion")).toBe(false);
    await capturer(nav, "bureau-cle-mot-de-passe");
    await saisir(nav, "protection-mot-de-passe", "pas le bon mot de passe");
    await cliquer(nav, "protection-ouvrir");
    expect(await texte(nav, "protection-erreur")).toBe("Mot de passe incorrect.");
    expect(await present(nav, "ecran-connexion")).toBe(false);
    await capturer(nav, "bureau-cle-mot-de-passe-incorrect");
    await saisir(nav, "protection-mot-de-passe", MOT_DE_PASSE_DONNEES);
    await cliquer(nav, "protection-ouvrir");
    await signerPin(session);
    expect(await ficheVisible(session)).toContain(NOM);
    await session.fermer();

    // The key is now wrapped by this account's key store too: the next start does not ask.
    session = await demarrerBureau(autre);
    await signerPin(session);
    expect(await present(session.navigateur, "ecran-mot-de-passe-protection")).toBe(false);

    // The search itself finds a row stored in clear, as a version without encryption stored them.
    const temoin = "Témoin Clairvoyant-Sanogo";
    await ecrireLignes(session.navigateur, "permanences_ecoute_juridique", [{ id: "temoin-clair", beneficiaire_nom: temoin }]);
    await session.fermer();
    expect(fichiersContenant(autre, temoin).length).toBeGreaterThan(0);
  });
});
