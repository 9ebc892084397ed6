// Page helpers shared by the end-to-end flows and the browser benchmarks: elements by their
// `data-testid`, waiting, clicking, typing, the common steps of the shell (set-up, samples,
// changing account), and rows written straight into the local database.
import { pbkdf2Sync, randomBytes, randomUUID } from "node:crypto";
import { existsSync, readdirSync } from "node:fs";
import type { Navigateur } from "./harness.ts";

export const PIN = "246810";
/** The owner's data-protection password chosen at set-up. */
export const MOT_DE_PASSE_DONNEES = "phrase de protection e2e";
const ECRAN_MOT_DE_PASSE = "ecran-mot-de-passe-protection";
export const BASE_LOCALE = "okavix_com_okavix_jurivex";

export const sel = (id: string) => `[data-testid="${id}"]`;

export async function present(nav: Navigateur, id: string): Promise<boolean> {
  return nav.execute((s: string) => document.querySelector(s) !== null, sel(id));
}

/**
 * Waits for the element. A start on a computer without a system key store asks for the data
 * password first (after a restart or a reload): it is typed on the way, whatever is awaited.
 */
export async function attendre(nav: Navigateur, id: string, delai = 30000): Promise<void> {
  await nav.waitUntil(
    async () => {
      if (await present(nav, id)) return true;
      if (!id.startsWith("protection-") && id !== ECRAN_MOT_DE_PASSE) await ouvrirDonneesSiDemande(nav);
      if (!id.startsWith("chiffrement-") && id !== ECRAN_CHIFFREMENT) await scellerLignesClairesSiDemande(nav);
      return false;
    },
    { timeout: delai, timeoutMsg: `${id} not shown` },
  );
}

/** Types the data password when the start asks for it and no check is running; true when it did. */
export async function ouvrirDonneesSiDemande(nav: Navigateur): Promise<boolean> {
  const libre = await nav.execute(
    (s: string) => {
      const ecran = document.querySelector(s);
      return ecran !== null && ecran.getAttribute("aria-busy") !== "true";
    },
    sel(ECRAN_MOT_DE_PASSE),
  );
  if (!libre) return false;
  await saisir(nav, "protection-mot-de-passe", MOT_DE_PASSE_DONNEES);
  await cliquer(nav, "protection-ouvrir");
  return true;
}

const ECRAN_CHIFFREMENT = "ecran-chiffrement-base";

/**
 * Rows a test wrote straight into the database are clear beside sealed ones: the owner's sign-in
 * then offers to seal them, as after an interrupted first encryption. Accepted on the way.
 */
export async function scellerLignesClairesSiDemande(nav: Navigateur): Promise<void> {
  if (await present(nav, "chiffrement-continuer")) {
    await cliquer(nav, "chiffrement-continuer");
    return;
  }
  const libre = await nav.execute(
    (s: string) => {
      const ecran = document.querySelector(s);
      return ecran !== null && ecran.getAttribute("aria-busy") !== "true" && ecran.querySelector('[data-testid="chiffrement-mot-de-passe"]') === null;
    },
    sel(ECRAN_CHIFFREMENT),
  );
  if (libre) await cliquer(nav, "chiffrement-lancer");
}

export async function cliquer(nav: Navigateur, id: string): Promise<void> {
  const element = await nav.$(sel(id));
  await element.waitForClickable({ timeout: 20000 });
  await element.click();
}

/** The element's text once it is there (read from the DOM: drivers differ on rendered text). */
export async function texte(nav: Navigateur, id: string, delai?: number): Promise<string> {
  await attendre(nav, id, delai);
  return nav.execute((s: string) => (document.querySelector(s)?.textContent ?? "").trim(), sel(id));
}

/** Empties a React-controlled box the way typing would (WebDriver's clear fires no input event). */
export async function vider(nav: Navigateur, id: string): Promise<void> {
  await nav.execute((s: string) => {
    const e = document.querySelector(s) as HTMLInputElement | HTMLTextAreaElement;
    const proto = e instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
    Object.getOwnPropertyDescriptor(proto, "value")!.set!.call(e, "");
    e.dispatchEvent(new Event("input", { bubbles: true }));
  }, sel(id));
}

/** Replaces the content of a box with the given text, typed. */
export async function saisir(nav: Navigateur, id: string, valeur: string): Promise<void> {
  const e = await nav.$(sel(id));
  await e.waitForDisplayed({ timeout: 20000 });
  await vider(nav, id);
  await e.addValue(valeur);
}

/** Waits for the dashboard and gives its title. */
export async function attendreAccueil(nav: Navigateur): Promise<string> {
  await attendre(nav, "ecran-accueil");
  return texte(nav, "accueil-titre");
}

/** Waits for the sign-in screen and gives the reason it shows. */
export async function attendreConnexion(nav: Navigateur): Promise<string> {
  await attendre(nav, "ecran-connexion");
  return texte(nav, "connexion-raison");
}

/** First run: the owner account with every default of the set-up assistant, then the dashboard. */
export async function creerProprietaire(nav: Navigateur): Promise<string> {
  await attendre(nav, "assistant-installation");
  await saisir(nav, "assistant-pin", PIN);
  await saisir(nav, "assistant-mot-de-passe", MOT_DE_PASSE_DONNEES);
  await saisir(nav, "assistant-confirmation", MOT_DE_PASSE_DONNEES);
  await cliquer(nav, "assistant-creer");
  return attendreAccueil(nav);
}

/** After a restart of the program: the owner signs in with the PIN, then the dashboard. */
export async function connecterProprietaire(nav: Navigateur): Promise<string> {
  await attendre(nav, "ecran-connexion");
  await saisir(nav, "connexion-pin", PIN);
  await cliquer(nav, "connexion-deverrouiller");
  return attendreAccueil(nav);
}

/** Loads the sample records from the dashboard (three per module). */
export async function chargerExemples(nav: Navigateur): Promise<void> {
  await cliquer(nav, "charger-exemples-accueil");
  await nav.waitUntil(async () => (await texte(nav, "accueil-total")) === "15", { timeout: 20000, timeoutMsg: "samples not counted" });
}

/** Locks from the header and signs in again as another account, by its identifiant and PIN. */
export async function changerDeCompte(nav: Navigateur, identifiant: string): Promise<void> {
  await cliquer(nav, "entete-verrouiller");
  await attendreConnexion(nav);
  await (await nav.$(sel("connexion-compte"))).selectByAttribute("value", identifiant);
  await saisir(nav, "connexion-pin", PIN);
  await cliquer(nav, "connexion-deverrouiller");
  await attendreAccueil(nav);
}

/**
 * Rows of one table of the owner's database as the application reads them (opened with the page's
 * data key: on disk they are sealed), in primary-key order or in the given index's order.
 */
export async function lireTable<T = Record<string, unknown>>(nav: Navigateur, table: string, index?: string): Promise<T[]> {
  return nav.execute(
    (t: string, i: string | null) => {
      const lire = (globalThis as unknown as { __okavixLireTable?: (t: string, i?: string) => Promise<unknown[]> }).__okavixLireTable;
      if (!lire) throw new Error("this build cannot read the database for tests: run make build");
      return lire(t, i ?? undefined);
    },
    table,
    index ?? null,
  ) as Promise<T[]>;
}

/** Puts rows into one table of the local database, in one transaction. */
export async function ecrireLignes(nav: Navigateur, table: string, lignes: Record<string, unknown>[]): Promise<void> {
  await nav.execute(
    (base: string, t: string, l: Record<string, unknown>[]) =>
      new Promise<void>((ok, ko) => {
        const r = indexedDB.open(base);
        r.onsuccess = () => {
          const tx = r.result.transaction(t, "readwrite");
          for (const ligne of l) tx.objectStore(t).put(ligne);
          tx.oncomplete = () => {
            r.result.close();
            ok();
          };
          tx.onerror = () => ko(tx.error);
        };
        r.onerror = () => ko(r.error);
      }),
    BASE_LOCALE,
    table,
    lignes,
  );
}

/** A reader account written straight into the local database, as the team screen would. */
export async function ajouterLecteur(nav: Navigateur, identifiant = "lecteur1"): Promise<void> {
  const selHex = randomBytes(16).toString("hex");
  await ecrireLignes(nav, "comptes", [
    {
      id: randomUUID(),
      identifiant,
      nom_affiche: identifiant,
      nom_complet: "Awa Lecteur",
      role: "lecteur",
      sel_hex: selHex,
      pin_hash_hex: pbkdf2Sync(PIN, Buffer.from(selHex, "hex"), 600_000, 32, "sha256").toString("hex"),
      mot_de_passe_hash_hex: "",
      actif: true,
      premier_acces: false,
      cree_le: new Date().toISOString(),
    },
  ]);
}

/** Waits a bounded time for the viewer's status line to match, and gives its text. */
export async function statutVisualiseur(nav: Navigateur, attendu: RegExp): Promise<string> {
  let dernier = "";
  await nav.waitUntil(
    async () => {
      dernier = await nav.execute(() => document.querySelector('[data-testid="barre-doc-inferieure"] [role="status"]')?.textContent ?? "");
      return attendu.test(dernier);
    },
    { timeout: 30000, timeoutMsg: `viewer status never matched ${attendu} (last: ${dernier})` },
  );
  return dernier;
}

/**
 * Records every print call (the page's own, and a hidden frame's) instead of opening the system's
 * print dialog; `impressionsEnregistrees` gives them as "fenetre:{title}" or "cadre:{title}".
 */
export async function intercepterImpressions(nav: Navigateur): Promise<void> {
  await nav.execute(() => {
    const w = window as unknown as { __impressions: string[] };
    w.__impressions = [];
    window.print = () => void w.__impressions.push(`fenetre:${document.title}`);
    new MutationObserver((changements) => {
      for (const c of changements) {
        for (const n of c.addedNodes) {
          if (!(n instanceof HTMLIFrameElement) || !n.contentWindow) continue;
          const cadre = n;
          cadre.contentWindow!.print = () => void w.__impressions.push(`cadre:${cadre.contentDocument?.title ?? ""}`);
        }
      }
    }).observe(document.body, { childList: true });
  });
}

export async function impressionsEnregistrees(nav: Navigateur): Promise<string[]> {
  return nav.execute(() => (window as unknown as { __impressions: string[] }).__impressions);
}

/** Waits up to 30 s for a file named by `motif` in `dossier`, other than those in `deja`. */
export async function nouveauFichier(dossier: string, motif: RegExp, deja: readonly string[] = []): Promise<string> {
  for (let i = 0; i < 150; i++) {
    const trouve = existsSync(dossier) ? readdirSync(dossier).find((f) => motif.test(f) && !deja.includes(f)) : undefined;
    if (trouve) return trouve;
    await new Promise((r) => setTimeout(r, 200));
  }
  throw new Error(`no file matching ${motif} in ${dossier}`);
}
