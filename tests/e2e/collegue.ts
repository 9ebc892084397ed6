// A colleague's steps in a browser on the office network: the join screen opened by the join link,
// the invitation code, the first access that replaces the initial credentials, the banner, and
// the queue kept in the browser's local storage.
import { attendrePage, type Navigateur } from "./harness.ts";
import { attendre, cliquer, present, saisir, texte } from "./page.ts";
import type { Collaborateur } from "./proprietaire.ts";

/** The credentials the colleague chooses at first access. */
export interface AccesPersonnels {
  motDePasse: string;
  pin: string;
}

/** Opens the join link and gives the join screen's code field value. */
export async function ouvrirLien(nav: Navigateur, lien: string): Promise<string> {
  await nav.url(lien);
  await attendrePage(nav);
  await attendre(nav, "ecran-rejoindre");
  return (await nav.$('[data-testid="rejoindre-code"]')).getValue();
}

/** Sends the code on the first tab and gives the information shown on the second tab. */
export async function validerCode(nav: Navigateur): Promise<string> {
  await cliquer(nav, "rejoindre-valider-code");
  return texte(nav, "rejoindre-information", 20000);
}

/** Fills the second tab at first access (initial credentials, then the new ones twice) and submits. */
export async function soumettrePremierAcces(nav: Navigateur, initial: Collaborateur, nouveaux: AccesPersonnels, confirmationPin = nouveaux.pin): Promise<void> {
  await attendre(nav, "rejoindre-premier-acces");
  await saisir(nav, "rejoindre-mot-de-passe", initial.motDePasse);
  await saisir(nav, "rejoindre-pin", initial.pin);
  await saisir(nav, "rejoindre-nouveau-mot-de-passe", nouveaux.motDePasse);
  await saisir(nav, "rejoindre-confirmation-mot-de-passe", nouveaux.motDePasse);
  await saisir(nav, "rejoindre-nouveau-pin", nouveaux.pin);
  await saisir(nav, "rejoindre-confirmation-pin", confirmationPin);
  await cliquer(nav, "rejoindre-se-connecter");
}

/** The join screen's error once shown. */
export async function erreurRejoindre(nav: Navigateur): Promise<string> {
  return texte(nav, "rejoindre-erreur", 20000);
}

/** Waits for the signed-in banner (digests take a few seconds on a plain-http page). */
export async function attendreConnecte(nav: Navigateur): Promise<string> {
  await attendre(nav, "banniere-collaborateur", 90000);
  return texteBanniere(nav);
}

export async function texteBanniere(nav: Navigateur): Promise<string> {
  return texte(nav, "banniere-collaborateur-texte");
}

/** Waits a bounded time for the banner to read `attendu`. */
export async function attendreBanniere(nav: Navigateur, attendu: string, delai = 20000): Promise<void> {
  let dernier = "";
  await nav.waitUntil(
    async () => {
      dernier = (await present(nav, "banniere-collaborateur")) ? await texteBanniere(nav) : "(no banner)";
      return dernier === attendu;
    },
    { timeout: delai, interval: 250, timeoutMsg: `banner never read "${attendu}" (last: "${dernier}")` },
  );
}

/** The queue the browser keeps for the owner device, as stored. */
export async function fileStockee(nav: Navigateur): Promise<{ type: string; table: string; record?: Record<string, unknown>; id?: string }[]> {
  return nav.execute(() => JSON.parse(localStorage.getItem("okavix-wifi-offline-queue") ?? "[]"));
}

/** Where the page stands: its secure-context flag and what it holds of the session. */
export async function etatPage(nav: Navigateur): Promise<{ securise: boolean; jeton: boolean }> {
  return nav.execute(() => ({ securise: isSecureContext, jeton: sessionStorage.getItem("okavix-wifi-secondary-token") !== null }));
}

/** The join screen's reason line once shown. */
export async function raisonRejoindre(nav: Navigateur, delai = 20000): Promise<string> {
  await attendre(nav, "ecran-rejoindre", delai);
  return texte(nav, "rejoindre-raison", delai);
}

export function banniereAttendue(enLigne: boolean, c: Collaborateur, libelleRole: string, enAttente = 0): string {
  const etat = enLigne ? "Connecté au Wi-Fi équipe" : "Hors ligne (brouillons locaux actifs)";
  return `${etat} · ${c.nomComplet} (${libelleRole})${enAttente > 0 ? ` · ${enAttente} opération(s) en attente` : ""}`;
}
