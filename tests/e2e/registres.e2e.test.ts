// Register flows through the module screen: create, edit, search, filter, sort and delete records
// in two modules, on the wide layout (desktop window, Chromium) and on the phone layout (Chromium),
// with the audit journal checked after each change; a reader's read-only list; the shell's guard.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  capturer,
  demarrerBureau,
  homeTemporaire,
  ouvrirDansChromium,
  servirDist,
  toutArreter,
  type Navigateur,
  type SessionBureau,
} from "./harness.ts";
import {
  ajouterLecteur,
  attendre,
  changerDeCompte,
  chargerExemples,
  cliquer,
  creerProprietaire,
  lireTable,
  present,
  saisir,
  sel,
  texte,
  vider,
} from "./page.ts";
import { attendreBanniereModule, attendreDecompte, cliquerTexte, ouvrirModule } from "./ecranModule.ts";

const TABLE1 = "permanences_ecoute_juridique";
const TABLE2 = "mediations_communautaires";
const TABLE5 = "fonds_aide_juridique";

afterAll(toutArreter);

/** First texts of each body row of a module list. */
async function premieresCellules(nav: Navigateur, moduleId: string, colonne = 1): Promise<string[]> {
  return nav.execute(
    (s: string, c: number) =>
      [...document.querySelectorAll(`${s} tbody tr`)].map((tr) => (tr.children[c]?.textContent ?? "").replace(/^(EXEMPLE|EX)/, "").trim()),
    sel(`liste-${moduleId}`),
    colonne,
  );
}

/**
 * How the wide list sits in the window: how far it (or the page) scrolls sideways, and for each
 * row the labels of its action buttons that lie wholly in view.
 */
async function placeListeLarge(nav: Navigateur, moduleId: string) {
  return nav.execute((s: string) => {
    const table = document.querySelector(s)!;
    const cadre = table.parentElement!;
    const bordDroit = Math.min(window.innerWidth, cadre.getBoundingClientRect().right);
    return {
      fenetre: [window.innerWidth, window.innerHeight],
      defilementListe: cadre.scrollWidth - cadre.clientWidth,
      defilementPage: document.documentElement.scrollWidth - document.documentElement.clientWidth,
      actionsVisibles: [...table.querySelectorAll("tbody tr")].map((tr) =>
        [...tr.querySelectorAll("td:last-child button")]
          .filter((b) => {
            const r = b.getBoundingClientRect();
            return r.left >= 0 && r.right <= bordDroit + 0.5;
          })
          .map((b) => b.textContent?.trim() || b.getAttribute("aria-label")),
      ),
    };
  }, sel(`liste-${moduleId}`));
}

/** Journal entries as "ACTION cible details", in journal order. */
async function journal(nav: Navigateur): Promise<string[]> {
  const entrees = await lireTable<{ action: string; cible: string; details: string }>(nav, "journal", "horodatage");
  return entrees.map((e) => `${e.action} ${e.cible} ${e.details}`);
}

async function nouvellesEntrees(nav: Navigateur, avant: number): Promise<string[]> {
  return (await journal(nav)).slice(avant);
}

/**
 * From a list of the three samples: ticks the first two rows, deletes them as a group and checks
 * the count and the one journal entry. `capture` names a screenshot of the ticked rows.
 */
async function supprimerDeuxPremieres(nav: Navigateur, moduleId: string, table: string, capture?: string): Promise<void> {
  await attendreDecompte(nav, moduleId, "3 éléments (exemples)");
  const avant = (await journal(nav)).length;
  await nav.execute((s: string) => {
    const cases = [...document.querySelectorAll(`${s} tbody input[type="checkbox"]`)] as HTMLInputElement[];
    cases[0].click();
    cases[1].click();
  }, sel(`liste-${moduleId}`));
  if (capture) await capturer(nav, capture);
  await cliquerTexte(nav, "Supprimer (2)");
  await cliquer(nav, "confirmer-suppression");
  await attendreBanniereModule(nav, "2 élément(s) supprimé(s) définitivement.");
  await attendreDecompte(nav, moduleId, "1 élément (exemples)");
  expect(await nouvellesEntrees(nav, avant)).toEqual([`SUPPRESSION_GROUPEE ${table} nb=2`]);
}

async function installerEtChargerExemples(nav: Navigateur): Promise<void> {
  await creerProprietaire(nav);
  await chargerExemples(nav);
}

/** Creates, searches, filters, sorts, edits and deletes in module1, then deletes a group in module2. */
async function parcoursLarge(nav: Navigateur, prefixe: string, captures: boolean, fenetre: [number, number]): Promise<void> {
  await ouvrirModule(nav, "module1");
  await attendreDecompte(nav, "module1", "3 éléments (exemples)");
  if (captures) await capturer(nav, `${prefixe}-liste-module1`);
  // The whole list, row actions included, fits the window without sideways scrolling.
  expect(await placeListeLarge(nav, "module1")).toEqual({
    fenetre,
    defilementListe: 0,
    defilementPage: 0,
    // "Modifier" is an icon: its name says which record it edits.
    actionsVisibles: ["03", "02", "01"].map((n) => ["Ouvrir", `Modifier la fiche PER-JVP-2026-${n}`]),
  });

  // Create.
  const avant = (await journal(nav)).length;
  await cliquer(nav, "ajouter-module1");
  await attendre(nav, "bouton-enregistrer");
  await saisir(nav, "champ-beneficiaire_nom", "Mme Awa Loemba");
  await saisir(nav, "champ-telephone_usager", "+242 06 000 00 01");
  await saisir(nav, "champ-juriste_referent", "Juriste Test");
  await (await nav.$(sel("champ-statut"))).selectByAttribute("value", "Résolu");
  if (captures) {
    await capturer(nav, `${prefixe}-formulaire-module1`);
    await cliquer(nav, "calendrier-date_accueil");
    await attendre(nav, "calendrier-popover-date_accueil");
    await capturer(nav, `${prefixe}-calendrier-module1`);
    await cliquer(nav, "calendrier-date_accueil");
  }
  await cliquer(nav, "bouton-enregistrer");
  await attendreBanniereModule(nav, "Enregistrement créé avec succès.");
  await attendreDecompte(nav, "module1", "4 éléments");
  const creation = await nouvellesEntrees(nav, avant);
  expect(creation).toHaveLength(1);
  expect(creation[0]).toMatch(new RegExp(`^CREATION ${TABLE1}:[0-9a-f-]{36} version=1$`));
  const id = creation[0].split(" ")[1].split(":")[1];

  // Search (accents and case ignored), filter, sort.
  await saisir(nav, "recherche-module1", "LOEMBA");
  await attendreDecompte(nav, "module1", "1 élément");
  await saisir(nav, "recherche-module1", "ndzale");
  await attendreDecompte(nav, "module1", "1 élément (exemples)");
  await vider(nav, "recherche-module1");
  await attendreDecompte(nav, "module1", "4 éléments");
  await (await nav.$(sel("filtre-module1"))).selectByAttribute("value", "Résolu");
  await attendreDecompte(nav, "module1", "1 élément");
  await (await nav.$(sel("filtre-module1"))).selectByAttribute("value", "TOUS");
  await attendreDecompte(nav, "module1", "4 éléments");
  await (await nav.$(`${sel("liste-module1")} th[data-col-key="beneficiaire_nom"] button`)).click();
  expect(await premieresCellules(nav, "module1", 3)).toEqual([
    "Famille Ekouya (2 enfants)",
    "M. Prosper Mpandzou",
    "Mme Awa Loemba",
    "Mme Clémentine Ndzalé",
  ]);
  await (await nav.$(`${sel("liste-module1")} th[data-col-key="beneficiaire_nom"] button`)).click();
  expect((await premieresCellules(nav, "module1", 3))[0]).toBe("Mme Clémentine Ndzalé");

  // Edit the new record from its row.
  const avantEdition = (await journal(nav)).length;
  await nav.execute(
    (s: string, ident: string) => {
      const ligne = [...document.querySelectorAll(`${s} tbody tr`)].find((tr) => tr.querySelector(`[data-cell-key^="${ident}::"]`));
      (ligne?.querySelector('[data-testid="modifier-ligne-module1"]') as HTMLButtonElement).click();
    },
    sel("liste-module1"),
    id,
  );
  await attendre(nav, "bouton-enregistrer");
  await saisir(nav, "champ-juriste_referent", "Juriste Modifié");
  await cliquer(nav, "bouton-enregistrer");
  await attendreBanniereModule(nav, "Modifications enregistrées.");
  expect(await nouvellesEntrees(nav, avantEdition)).toEqual([`MODIFICATION ${TABLE1}:${id} version=2`]);

  // Open its sheet and delete it from there.
  await nav.execute(
    (s: string, ident: string) => {
      const ligne = [...document.querySelectorAll(`${s} tbody tr`)].find((tr) => tr.querySelector(`[data-cell-key^="${ident}::"]`));
      ([...(ligne?.querySelectorAll("button") ?? [])].find((b) => b.textContent === "Ouvrir") as HTMLButtonElement).click();
    },
    sel("liste-module1"),
    id,
  );
  await attendre(nav, "fiche-module1");
  expect(await texte(nav, "fiche-module1")).toContain("Juriste Modifié");
  if (captures) await capturer(nav, `${prefixe}-fiche-module1`);
  const avantSuppression = (await journal(nav)).length;
  await cliquer(nav, "supprimer-fiche-module1");
  await cliquer(nav, "confirmer-suppression");
  await attendreBanniereModule(nav, "1 élément(s) supprimé(s) définitivement.");
  await attendreDecompte(nav, "module1", "3 éléments (exemples)");
  expect(await nouvellesEntrees(nav, avantSuppression)).toEqual([`SUPPRESSION_GROUPEE ${TABLE1} nb=1`]);

  // Grouped delete in a second module.
  await ouvrirModule(nav, "module2");
  await supprimerDeuxPremieres(nav, "module2", TABLE2);
}

/** The shell's unsaved-changes guard stops a menu move away from a dirty form. */
async function gardeNonEnregistre(nav: Navigateur, menu: string): Promise<void> {
  await ouvrirModule(nav, "module1");
  await cliquer(nav, "ajouter-module1");
  await saisir(nav, "champ-beneficiaire_nom", "Brouillon");
  await cliquer(nav, menu);
  await attendre(nav, "modal-continuer-saisie");
  await cliquer(nav, "modal-continuer-saisie");
  expect(await (await nav.$(sel("champ-beneficiaire_nom"))).getValue()).toBe("Brouillon");
  await cliquer(nav, menu);
  await cliquer(nav, "modal-quitter-sans-enregistrer");
  await nav.waitUntil(async () => !(await present(nav, "module-module1")), { timeout: 20000 });
}

async function lectureSeule(nav: Navigateur): Promise<void> {
  await ajouterLecteur(nav);
  await nav.refresh();
  await attendre(nav, "ecran-accueil");
  await changerDeCompte(nav, "lecteur1");
  await ouvrirModule(nav, "module1");
  await attendreDecompte(nav, "module1", "3 éléments (exemples) · Lecture seule");
  for (const id of ["ajouter-module1", "csv-import-module1", "modifier-ligne-module1"]) expect(await present(nav, id)).toBe(false);
}

describe("registers in the desktop window", () => {
  let session: SessionBureau;

  beforeAll(async () => {
    session = await demarrerBureau(homeTemporaire());
  });

  it("creates, edits, searches, filters, sorts and deletes records in two modules", async () => {
    await installerEtChargerExemples(session.navigateur);
    // The window opens at its default size, 1200 × 800.
    await parcoursLarge(session.navigateur, "bureau", true, [1200, 800]);
  });

  it("guards an unsaved form against a side-bar move", async () => {
    await gardeNonEnregistre(session.navigateur, "lateral-accueil");
  });

  it("shows a reader a read-only list", async () => {
    await lectureSeule(session.navigateur);
  });
});

describe("registers in Chromium", () => {
  let adresse: string;

  beforeAll(async () => {
    adresse = (await servirDist()).url;
  });

  it("runs the same flows at desktop size", async () => {
    const nav = await ouvrirDansChromium(adresse, { largeur: 1280, hauteur: 800 });
    await installerEtChargerExemples(nav);
    await parcoursLarge(nav, "chromium", false, await nav.execute(() => [window.innerWidth, window.innerHeight]));
  });

  it("works in the phone layout: narrow list, action sheet, grouped delete, total row, form and sheet", async () => {
    const nav = await ouvrirDansChromium(adresse, { largeur: 390, hauteur: 844 });
    await installerEtChargerExemples(nav);
    await ouvrirModule(nav, "module5");
    await attendreDecompte(nav, "module5", "3 éléments (exemples)");
    expect(await present(nav, "btn-outils-mobile")).toBe(true);
    expect(await texte(nav, "ligne-totaux-module5")).toBe("Total (3)485 000 FCFA");
    await capturer(nav, "telephone-liste-module5");

    // Create a record in module5 on the phone.
    const avant = (await journal(nav)).length;
    await cliquer(nav, "ajouter-module5");
    await saisir(nav, "champ-libelle_source", "Don paroisse");
    await saisir(nav, "champ-montant_attendu", "50000");
    await saisir(nav, "champ-montant_verse", "20000");
    await nav.waitUntil(async () => (await (await nav.$(sel("champ-reste_a_payer"))).getValue()) === "30 000 FCFA", { timeout: 10000 });
    await capturer(nav, "telephone-formulaire-module5");
    await cliquer(nav, "bouton-enregistrer");
    await attendreBanniereModule(nav, "Enregistrement créé avec succès.");
    await attendreDecompte(nav, "module5", "4 éléments");
    const [creation] = await nouvellesEntrees(nav, avant);
    expect(creation).toMatch(new RegExp(`^CREATION ${TABLE5}:`));
    expect(await texte(nav, "ligne-totaux-module5")).toBe("Total (4)535 000 FCFA");

    // Search, sort by the short header, open the sheet through the row menu.
    await saisir(nav, "recherche-module5", "paroisse");
    await attendreDecompte(nav, "module5", "1 élément");
    await cliquer(nav, "btn-actions-ligne-module5");
    await attendre(nav, "menu-actions-ligne-module5");
    await cliquer(nav, "action-ouvrir-module5");
    await attendre(nav, "fiche-module5");
    await capturer(nav, "telephone-fiche-module5");
    await cliquer(nav, "btn-retour-vue-module");
    await attendre(nav, "liste-module5");
    await vider(nav, "recherche-module5");
    await attendreDecompte(nav, "module5", "4 éléments");
    await (await nav.$(`${sel("liste-module5")} th[data-col-key="montant_attendu"] button`)).click();
    expect(await premieresCellules(nav, "module5", 3)).toEqual(["50 000 FCFA", "65 000 FCFA", "120 000 FCFA", "300 000 FCFA"]);

    // Edit and delete through the action sheet.
    await cliquer(nav, "btn-actions-ligne-module5");
    await cliquer(nav, "modifier-ligne-module5");
    await saisir(nav, "champ-montant_verse", "50000");
    await cliquer(nav, "bouton-enregistrer");
    await attendreBanniereModule(nav, "Modifications enregistrées.");
    await cliquer(nav, "btn-actions-ligne-module5");
    await cliquerTexte(nav, "Supprimer");
    await cliquer(nav, "confirmer-suppression");
    await attendreBanniereModule(nav, "1 élément(s) supprimé(s) définitivement.");
    const id = creation.split(" ")[1].split(":")[1];
    expect((await nouvellesEntrees(nav, avant)).slice(1)).toEqual([
      `MODIFICATION ${TABLE5}:${id} version=2`,
      `SUPPRESSION_GROUPEE ${TABLE5} nb=1`,
    ]);

    // Grouped delete on the phone: two rows ticked in the narrow list.
    await supprimerDeuxPremieres(nav, "module5", TABLE5, "telephone-selection-module5");

    // module1 on the phone: create, filter, delete through the sheet.
    await ouvrirModule(nav, "module1");
    await attendreDecompte(nav, "module1", "3 éléments (exemples)");
    await capturer(nav, "telephone-liste-module1");
    await cliquer(nav, "ajouter-module1");
    await saisir(nav, "champ-beneficiaire_nom", "M. Test Mobile");
    await saisir(nav, "champ-telephone_usager", "+242 06 000 00 02");
    await saisir(nav, "champ-juriste_referent", "Juriste Mobile");
    await capturer(nav, "telephone-formulaire-module1");
    await cliquer(nav, "calendrier-date_accueil");
    await attendre(nav, "calendrier-popover-date_accueil");
    await capturer(nav, "telephone-calendrier-module1");
    await nav.keys("Escape");
    await nav.waitUntil(async () => !(await present(nav, "calendrier-popover-date_accueil")), { timeout: 10000 });
    await cliquer(nav, "bouton-enregistrer");
    await attendreDecompte(nav, "module1", "4 éléments");
    await (await nav.$(sel("filtre-module1"))).selectByAttribute("value", "Conseil délivré");
    await attendreDecompte(nav, "module1", "2 éléments");
    await cliquer(nav, "btn-outils-mobile");
    expect(await present(nav, "csv-export-module1")).toBe(true);
    await cliquer(nav, "btn-outils-mobile");
    const avantSuppr = (await journal(nav)).length;
    await cliquer(nav, "btn-actions-ligne-module1");
    await cliquer(nav, "action-ouvrir-module1");
    await attendre(nav, "fiche-module1");
    await capturer(nav, "telephone-fiche-module1");
    await cliquer(nav, "supprimer-fiche-module1");
    await cliquer(nav, "confirmer-suppression");
    await attendreBanniereModule(nav, "1 élément(s) supprimé(s) définitivement.");
    expect(await nouvellesEntrees(nav, avantSuppr)).toEqual([`SUPPRESSION_GROUPEE ${TABLE1} nb=1`]);
  });
});
