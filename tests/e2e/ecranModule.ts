// The module screen as the flows drive it, on the wide layout (a row's own buttons) and on the
// phone layout (the row's action sheet): opening a module from the dashboard, the banner and
// the count, filling and saving the form, editing and deleting one record.
import type { Navigateur } from "./harness.ts";
import { attendre, cliquer, present, saisir, sel, texte, vider } from "./page.ts";

/** Clicks the button whose text is `libelle`. */
export async function cliquerTexte(nav: Navigateur, libelle: string): Promise<void> {
  const e = await nav.$(`button=${libelle}`);
  await e.waitForClickable({ timeout: 20000 });
  await e.click();
}

/**
 * Opens the module: from the side bar where it is shown (wide layout), else from the dashboard's
 * quick access, brought to the middle of the screen so the phone's bottom bar does not cover it.
 */
export async function ouvrirModule(nav: Navigateur, moduleId: string): Promise<void> {
  if (await present(nav, `module-${moduleId}`)) return;
  const lateral = await nav.$(sel(`lateral-${moduleId}`));
  if ((await lateral.isExisting()) && (await lateral.isDisplayed())) {
    await lateral.click();
  } else {
    if (!(await present(nav, "ecran-accueil"))) {
      await nav.execute(() => window.dispatchEvent(new Event("okavix-back")));
      await attendre(nav, "ecran-accueil");
    }
    await nav.execute((s: string) => document.querySelector(s)?.scrollIntoView({ block: "center" }), sel(`acces-rapide-${moduleId}`));
    await cliquer(nav, `acces-rapide-${moduleId}`);
  }
  await attendre(nav, `module-${moduleId}`);
}

/** The module screen's message banner text, empty when none is shown. */
export async function banniereModule(nav: Navigateur): Promise<string> {
  return nav.execute(() => document.querySelector('[data-testid="message-info-module"] span')?.textContent ?? "");
}

export async function attendreBanniereModule(nav: Navigateur, attendu: string): Promise<void> {
  let dernier = "";
  await nav.waitUntil(
    async () => {
      dernier = await banniereModule(nav);
      return dernier === attendu;
    },
    { timeout: 20000, timeoutMsg: `module banner never read "${attendu}" (last: "${dernier}")` },
  );
}

export async function decompte(nav: Navigateur, moduleId: string): Promise<string> {
  return nav.execute((s: string) => (document.querySelector(s)?.textContent ?? "").trim(), sel(`decompte-${moduleId}`));
}

export async function attendreDecompte(nav: Navigateur, moduleId: string, attendu: string, delai = 20000): Promise<void> {
  let dernier = "";
  await nav.waitUntil(
    async () => {
      dernier = await decompte(nav, moduleId);
      return dernier === attendu;
    },
    { timeout: delai, timeoutMsg: `count never read "${attendu}" (last: "${dernier}")` },
  );
}

/** Types each field of the open form (`champ-{key}` boxes). */
export async function remplir(nav: Navigateur, champs: Record<string, string>): Promise<void> {
  for (const [cle, valeur] of Object.entries(champs)) await saisir(nav, `champ-${cle}`, valeur);
}

/** Opens a new record's form, fills it and saves. */
export async function creerFiche(nav: Navigateur, moduleId: string, champs: Record<string, string>): Promise<void> {
  await ouvrirModule(nav, moduleId);
  await cliquer(nav, `ajouter-${moduleId}`);
  await attendre(nav, "bouton-enregistrer");
  await remplir(nav, champs);
  await cliquer(nav, "bouton-enregistrer");
}

/** Narrows the list to the records matching `recherche` (accents and case ignored). */
export async function rechercher(nav: Navigateur, moduleId: string, recherche: string): Promise<void> {
  if (recherche === "") await vider(nav, `recherche-${moduleId}`);
  else await saisir(nav, `recherche-${moduleId}`, recherche);
}

/** Phone layout: opens the action sheet of the only row left by the search. */
export async function actionsLigneTelephone(nav: Navigateur, moduleId: string, recherche: string): Promise<void> {
  await ouvrirModule(nav, moduleId);
  await rechercher(nav, moduleId, recherche);
  await attendreDecompte(nav, moduleId, "1 élément");
  await cliquer(nav, `btn-actions-ligne-${moduleId}`);
  await attendre(nav, `menu-actions-ligne-${moduleId}`);
}

/** Phone layout: opens the form of the only record matching `recherche`. */
export async function modifierTelephone(nav: Navigateur, moduleId: string, recherche: string): Promise<void> {
  await actionsLigneTelephone(nav, moduleId, recherche);
  await cliquer(nav, `modifier-ligne-${moduleId}`);
  await attendre(nav, "bouton-enregistrer");
}

/** Leaves an open form without saving, through the unsaved-changes question when it is asked. */
export async function fermerFormulaire(nav: Navigateur): Promise<void> {
  if (!(await present(nav, "bouton-enregistrer"))) return;
  await cliquer(nav, "btn-fermer-vue-module");
  await nav.waitUntil(async () => (await present(nav, "btn-abandonner-saisie")) || !(await present(nav, "bouton-enregistrer")), {
    timeout: 10000,
    timeoutMsg: "the form did not close",
  });
  if (await present(nav, "btn-abandonner-saisie")) await cliquer(nav, "btn-abandonner-saisie");
  await nav.waitUntil(async () => !(await present(nav, "bouton-enregistrer")), { timeout: 10000, timeoutMsg: "the form did not close" });
}

/** Phone layout: the text of the sheet of the only record matching `recherche`; back on the list after. */
export async function texteFicheTelephone(nav: Navigateur, moduleId: string, recherche: string): Promise<string> {
  await actionsLigneTelephone(nav, moduleId, recherche);
  await cliquer(nav, `action-ouvrir-${moduleId}`);
  const contenu = await texte(nav, `fiche-${moduleId}`);
  await cliquer(nav, "btn-retour-vue-module");
  await attendre(nav, `liste-${moduleId}`);
  return contenu;
}

/** Phone layout: deletes the only record matching `recherche`, confirmed. */
export async function supprimerTelephone(nav: Navigateur, moduleId: string, recherche: string): Promise<void> {
  await actionsLigneTelephone(nav, moduleId, recherche);
  await cliquerTexte(nav, "Supprimer");
  await cliquer(nav, "confirmer-suppression");
}

/** Wide layout: opens the form of the record `id` from its row's own button. */
export async function modifierLarge(nav: Navigateur, moduleId: string, id: string): Promise<void> {
  await ouvrirModule(nav, moduleId);
  await nav.waitUntil(
    () => nav.execute((s: string, ident: string) => document.querySelector(`${s} [data-cell-key^="${ident}::"]`) !== null, sel(`liste-${moduleId}`), id),
    { timeout: 20000, timeoutMsg: `row ${id} not listed` },
  );
  await nav.execute(
    (s: string, ident: string, m: string) => {
      const ligne = [...document.querySelectorAll(`${s} tbody tr`)].find((tr) => tr.querySelector(`[data-cell-key^="${ident}::"]`));
      (ligne?.querySelector(`[data-testid="modifier-ligne-${m}"]`) as HTMLButtonElement).click();
    },
    sel(`liste-${moduleId}`),
    id,
    moduleId,
  );
  await attendre(nav, "bouton-enregistrer");
}
