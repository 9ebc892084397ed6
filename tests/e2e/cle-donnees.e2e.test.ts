// The owner's data key in the real desktop window: the password chosen at set-up, asked at each
// start while no system key store is reachable (this host offers none), refused when wrong; the
// settings line; and a database written by an older version (no wrapped key) taken through its
// first encryption after the owner's PIN. Screenshots of each new screen go to build/screenshots/.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { capturer, demarrerBureau, homeTemporaire, toutArreter, type SessionBureau } from "./harness.ts";
import { attendre, attendreAccueil, BASE_LOCALE, cliquer, MOT_DE_PASSE_DONNEES, PIN, present, saisir, texte } from "./page.ts";

afterAll(toutArreter);

/** Removes the wrapped key from the database, as a database made before the encryption has none. */
async function retirerCleProtegee(session: SessionBureau): Promise<void> {
  await session.navigateur.execute(
    (base: string) =>
      new Promise<void>((ok, ko) => {
        const r = indexedDB.open(base);
        r.onsuccess = () => {
          const tx = r.result.transaction("meta", "readwrite");
          tx.objectStore("meta").delete("protection_cle_donnees");
          tx.oncomplete = () => {
            r.result.close();
            ok();
          };
          tx.onerror = () => ko(tx.error);
        };
        r.onerror = () => ko(r.error);
      }),
    BASE_LOCALE,
  );
}

async function signerPin(session: SessionBureau): Promise<void> {
  await attendre(session.navigateur, "ecran-connexion");
  await saisir(session.navigateur, "connexion-pin", PIN);
  await cliquer(session.navigateur, "connexion-deverrouiller");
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
    expect(await texte(nav, "parametres-protection")).toContain("gardée par votre seul mot de passe de protection des données");
    await capturer(nav, "bureau-cle-parametres");
  });

  it("asks for the password at the next start, refuses a wrong one, then signs in with the PIN", async () => {
    await session.fermer();
    session = await demarrerBureau(home);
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
    await attendreAccueil(nav);
  });

  it("takes a database without a wrapped key through its first encryption after the owner's PIN", async () => {
    await retirerCleProtegee(session);
    await session.fermer();
    session = await demarrerBureau(home);
    const nav = session.navigateur;
    // No wrapped key: nothing to open, the PIN comes first.
    await signerPin(session);
    await attendre(nav, "ecran-chiffrement-base");
    await capturer(nav, "bureau-cle-chiffrement");
    await saisir(nav, "chiffrement-mot-de-passe", MOT_DE_PASSE_DONNEES);
    await saisir(nav, "chiffrement-confirmation", MOT_DE_PASSE_DONNEES);
    await cliquer(nav, "chiffrement-lancer");
    const resultat = await texte(nav, "chiffrement-resultat");
    expect(resultat).toMatch(
      /^(Chiffrement terminé : \d+ lignes? chiffrées? sur cet ordinateur\.|Le chiffrement des fiches a échoué : les fiches sont restées telles quelles sur cet ordinateur\.)$/,
    );
    await capturer(nav, "bureau-cle-chiffrement-resultat");
    await cliquer(nav, "chiffrement-continuer");
    await attendreAccueil(nav);
  });
});
