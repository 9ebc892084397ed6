// The owner's steps in the desktop window for the flows with colleagues: a collaborator and its
// invitation on the team screen, sharing switched on and off with the server card's button, the
// join link read from the screen, the registers and the journal as the owner sees them.
import { expect } from "vitest";
import { NOM_MACHINE, type Navigateur } from "./harness.ts";
import { attendre, cliquer, lireTable, present, saisir, sel, texte } from "./page.ts";

export interface Collaborateur {
  nomComplet: string;
  identifiant: string;
  pin: string;
  motDePasse: string;
  role: "operateur" | "gestionnaire" | "lecteur";
}

/** Opens a side-bar entry of the owner's window, unless its screen is already shown, and waits for it. */
export async function ouvrirEcran(nav: Navigateur, entree: string, ecran: string): Promise<void> {
  if (await present(nav, ecran)) return;
  await cliquer(nav, `lateral-${entree}`);
  await attendre(nav, ecran);
}

/** Creates the collaborator on the team screen and gives the six-digit code of its invitation. */
export async function creerCollaborateur(nav: Navigateur, c: Collaborateur): Promise<string> {
  await ouvrirEcran(nav, "equipe", "ecran-equipe");
  await saisir(nav, "equipe-nomComplet", c.nomComplet);
  await saisir(nav, "equipe-identifiant", c.identifiant);
  await saisir(nav, "equipe-pin", c.pin);
  await saisir(nav, "equipe-motDePasse", c.motDePasse);
  await (await nav.$(sel("equipe-role"))).selectByAttribute("value", c.role);
  await cliquer(nav, "equipe-creer");
  const code = await texte(nav, "equipe-invitation-code");
  expect(code).toMatch(/^\d{6}$/);
  return code;
}

/** The server card's badge text once it matches, within a bounded wait. */
async function attendreBadge(nav: Navigateur, attendu: RegExp, delai = 20000): Promise<string> {
  let dernier = "";
  await nav.waitUntil(
    async () => {
      dernier = await texte(nav, "equipe-badge-serveur");
      return attendu.test(dernier);
    },
    { timeout: delai, timeoutMsg: `server badge never matched ${attendu} (last: ${dernier})` },
  );
  return dernier;
}

/** Switches sharing on from the team screen and gives the server's base address (a large office publishes longer). */
export async function activerPartage(nav: Navigateur, delai = 20000): Promise<string> {
  await ouvrirEcran(nav, "equipe", "ecran-equipe");
  expect(await texte(nav, "equipe-badge-serveur")).toBe("Serveur Wi-Fi arrêté");
  await cliquer(nav, "equipe-basculer-partage");
  const badge = await attendreBadge(nav, /^Actif · http:\/\/127\.0\.0\.1:\d+$/, delai);
  return badge.slice("Actif · ".length);
}

/** Switches sharing off from the team screen. */
export async function arreterPartage(nav: Navigateur, delai = 20000): Promise<void> {
  await ouvrirEcran(nav, "equipe", "ecran-equipe");
  await cliquer(nav, "equipe-basculer-partage");
  await attendreBadge(nav, /^Serveur Wi-Fi arrêté$/, delai);
}

/**
 * The join link shown beside the invitation, as a colleague on the office network opens it: under
 * this machine's host name instead of the loopback address the test server listens on.
 */
export async function lienRejoindre(nav: Navigateur, urlBase: string, code: string): Promise<string> {
  await attendre(nav, "equipe-invitation-lien", 20000);
  const lien = await texte(nav, "equipe-invitation-lien");
  expect(lien).toBe(`${urlBase}/rejoindre-equipe?invite=${code}`);
  const adresse = new URL(lien);
  adresse.hostname = NOM_MACHINE;
  return adresse.toString();
}

/** Rows of a module table in the owner's local database. */
export async function fichesProprietaire(nav: Navigateur, table: string): Promise<Record<string, unknown>[]> {
  return lireTable(nav, table);
}

/** Journal entries as [user, action, target, details], in journal order. */
export async function journalProprietaire(nav: Navigateur): Promise<[string, string, string, string][]> {
  const entrees = await lireTable<Record<string, string>>(nav, "journal", "horodatage");
  return entrees.map((e) => [e.utilisateur, e.action, e.cible, e.details]);
}

/** Waits a bounded time until `condition` holds on the owner's side, polling every 250 ms. */
export async function attendreCote(nav: Navigateur, condition: () => Promise<boolean>, quoi: string, delai = 15000): Promise<void> {
  await nav.waitUntil(condition, { timeout: delai, interval: 250, timeoutMsg: `owner never showed ${quoi}` });
}

/** The journal screen's rows as [user, action, target], once `condition` holds on them (bounded wait). */
export async function lignesEcranJournal(nav: Navigateur, condition: (lignes: string[][]) => boolean): Promise<string[][]> {
  await ouvrirEcran(nav, "journal", "ecran-journal");
  let lignes: string[][] = [];
  await attendreCote(
    nav,
    async () => {
      lignes = await nav.execute(() =>
        [...document.querySelectorAll('[data-testid="journal-ligne"]')].map((tr) => [...tr.children].slice(1, 4).map((td) => td.textContent ?? "")),
      );
      return condition(lignes);
    },
    "the expected journal rows",
  );
  return lignes;
}

/** Runs the journal screen's check and gives its message. */
export async function verifierJournalAEcran(nav: Navigateur): Promise<string> {
  await ouvrirEcran(nav, "journal", "ecran-journal");
  await cliquer(nav, "journal-verifier");
  return texte(nav, "journal-verification");
}

/** The first-column texts of the owner's list of a module, as shown. */
export async function texteListe(nav: Navigateur, moduleId: string): Promise<string> {
  if (!(await present(nav, `liste-${moduleId}`))) return "";
  return nav.execute((s: string) => document.querySelector(s)?.textContent ?? "", sel(`liste-${moduleId}`));
}
