// Owner flows through the application shell: set-up, session, sign-in, locks, back action, roles,
// themes and the phone layout, in the real desktop window and in Chromium.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  attendrePage,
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
  attendreAccueil,
  attendreConnexion,
  changerDeCompte,
  chargerExemples,
  cliquer,
  creerProprietaire,
  PIN,
  present,
  sel,
  texte,
} from "./page.ts";

const MAUVAIS_PIN = "135799";

afterAll(toutArreter);

const el = (nav: Navigateur, id: string) => nav.$(sel(id));

/** Types a PIN on the on-screen keypad and presses OK. */
async function saisirPinAuPave(nav: Navigateur, pin: string): Promise<void> {
  for (const chiffre of pin) await cliquer(nav, `pave-${chiffre}`);
  await cliquer(nav, "pave-ok");
}

/** Records every text the sign-in status line shows, to see busy states that last a fraction of a second. */
async function espionnerStatut(nav: Navigateur): Promise<void> {
  await nav.execute(() => {
    const w = window as unknown as { __statuts: string[] };
    w.__statuts = [];
    const noter = () => {
      const statut = document.querySelector('[data-testid="connexion-statut"]')?.textContent ?? "";
      const bouton = document.querySelector('[data-testid="connexion-deverrouiller"]')?.textContent ?? "";
      w.__statuts.push(`${statut}|${bouton}`);
    };
    new MutationObserver(noter).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
}

async function statutsVus(nav: Navigateur): Promise<string[]> {
  return nav.execute(() => (window as unknown as { __statuts: string[] }).__statuts);
}

/** First run: set-up from step 1 with every default. */
async function installer(nav: Navigateur): Promise<void> {
  await attendre(nav, "assistant-installation");
  expect(await present(nav, "assistant-etape-1")).toBe(true);
  expect(await (await el(nav, "assistant-identifiant")).getValue()).toBe("proprietaire");
  await capturer(nav, `assistant-${await nav.execute(() => window.innerWidth)}`);
  expect(await creerProprietaire(nav)).toBe("Tableau de bord — Mon Entreprise");
}

/** The unlock button lies wholly inside the window, without scrolling. */
async function boutonDeverrouillerVisible(nav: Navigateur): Promise<boolean> {
  return nav.execute(() => {
    const bouton = document.querySelector('[data-testid="connexion-deverrouiller"]')!.getBoundingClientRect();
    return bouton.top >= 0 && bouton.bottom <= window.innerHeight;
  });
}

/** `fenetreBureau`: the desktop window at its opening size, where the whole card must fit. */
async function verifierMauvaisPuisBonPin(nav: Navigateur, fenetreBureau = false): Promise<void> {
  await capturer(nav, `connexion-${await nav.execute(() => window.innerWidth)}`);
  await espionnerStatut(nav);
  await saisirPinAuPave(nav, MAUVAIS_PIN);
  expect(await texte(nav, "connexion-erreur")).toBe("Code PIN incorrect. Veuillez réessayer.");
  if (fenetreBureau) expect(await boutonDeverrouillerVisible(nav)).toBe(true);
  expect(await (await el(nav, "connexion-pin")).getValue()).toBe("");
  expect(await (await el(nav, "connexion-pin")).getAttribute("aria-invalid")).toBe("true");
  expect(await texte(nav, "connexion-statut")).toBe("Code PIN erroné — saisissez vos 6 chiffres");
  const vus = await statutsVus(nav);
  expect(vus).toContain("Vérification sécurisée…|Vérification...");
  await (await el(nav, "connexion-pin")).setValue(PIN);
  await cliquer(nav, "connexion-deverrouiller");
  await attendreAccueil(nav);
}

/** Moves the page's clock forward, simulating time spent idle or in the background. */
async function avancerHorloge(nav: Navigateur, ms: number): Promise<void> {
  await nav.execute((decalage: number) => {
    const w = window as unknown as { __dateNowOrigine?: () => number };
    w.__dateNowOrigine ??= Date.now.bind(Date);
    const origine = w.__dateNowOrigine;
    const actuel = Date.now() - origine();
    Date.now = () => origine() + actuel + decalage;
  }, ms);
}

/** Hides the page, lets the given time pass, and shows it again, all in one go. */
async function passerEnArrierePlan(nav: Navigateur, ms: number): Promise<void> {
  await nav.execute((duree: number) => {
    const changer = (etat: string) => {
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => etat });
      document.dispatchEvent(new Event("visibilitychange"));
    };
    changer("hidden");
    const w = window as unknown as { __dateNowOrigine?: () => number };
    w.__dateNowOrigine ??= Date.now.bind(Date);
    const origine = w.__dateNowOrigine;
    const actuel = Date.now() - origine();
    Date.now = () => origine() + actuel + duree;
    changer("visible");
  }, ms);
}

async function verifierVerrous(nav: Navigateur): Promise<void> {
  await cliquer(nav, "entete-verrouiller");
  expect(await attendreConnexion(nav)).toBe("Session verrouillée manuellement.");
  await saisirPinAuPave(nav, PIN);
  await attendreAccueil(nav);

  // Fifteen minutes without input: the next 15-second check locks.
  await avancerHorloge(nav, 15 * 60_000 + 1000);
  expect(await attendreConnexion(nav)).toBe("Verrouillage automatique après 15 minutes d'inactivité.");
  expect(await nav.execute(() => sessionStorage.getItem("okavix-session-uid"))).toBeNull();
  await saisirPinAuPave(nav, PIN);
  await attendreAccueil(nav);

  // Fifteen minutes in the background: locked as soon as the page is visible again.
  await passerEnArrierePlan(nav, 15 * 60_000 + 1000);
  expect(await attendreConnexion(nav)).toBe("Verrouillage automatique après 15 minutes en arrière-plan.");
  await saisirPinAuPave(nav, PIN);
  await attendreAccueil(nav);
}

async function verifierRetour(nav: Navigateur): Promise<void> {
  const adresse = await nav.getUrl();
  await nav.back();
  await nav.pause(300);
  expect(await present(nav, "ecran-accueil")).toBe(true);
  expect(await nav.getUrl()).toBe(adresse);
  await nav.execute(() => window.dispatchEvent(new Event("okavix-back")));
  expect(await present(nav, "ecran-accueil")).toBe(true);
}

/** Buttons of the given areas smaller than a 44 × 44 px touch target, described for the failure message. */
async function ciblesTropPetites(nav: Navigateur, selecteurs: string[]): Promise<string[]> {
  return nav.execute((liste: string[]) => {
    const petites: string[] = [];
    for (const selecteur of liste) {
      for (const bouton of document.querySelectorAll<HTMLElement>(`${selecteur} button`)) {
        const { width, height } = bouton.getBoundingClientRect();
        // Layout rounding can leave 43.99998 for a 44 px box: compare at a hundredth of a pixel.
        const trop = (cote: number) => Math.round(cote * 100) < 4400;
        if (width > 0 && (trop(width) || trop(height))) petites.push(`${bouton.dataset.testid ?? bouton.textContent} ${width}×${height}`);
      }
    }
    return petites;
  }, selecteurs);
}

/** Icons of the page that are not drawn inline, and icon files the page has requested. */
async function iconesNonDessinees(nav: Navigateur): Promise<string[]> {
  return nav.execute(() => [
    ...[...document.querySelectorAll(".okavix-icone")]
      .filter((icone) => icone.tagName.toLowerCase() !== "svg" || icone.childElementCount === 0)
      .map((icone) => `not drawn: ${icone.outerHTML.slice(0, 80)}`),
    ...performance
      .getEntriesByType("resource")
      .map((entree) => entree.name)
      .filter((adresse) => adresse.includes("/icones/"))
      .map((adresse) => `fetched: ${adresse}`),
  ]);
}

/** The screens a reader may not open; the help guide stays open to every role. */
const ENTREES_PROTEGEES = ["parametres", "equipe", "journal"];

describe("owner flows in the desktop window", () => {
  let session: SessionBureau;
  let home: string;

  beforeAll(async () => {
    home = homeTemporaire();
    session = await demarrerBureau(home);
  });

  it("opens on the set-up assistant and lands on the dashboard with the defaults", async () => {
    await installer(session.navigateur);
    const nav = session.navigateur;
    expect(await texte(nav, "accueil-infos")).toBe("République du Congo · FCFA · Session : proprietaire (Propriétaire)");
    expect(await present(nav, "barre-laterale")).toBe(true);
    expect(await present(nav, "barre-inferieure")).toBe(false);
  });

  it("keeps the session on reload and asks for the PIN after a restart", async () => {
    await session.navigateur.refresh();
    await attendrePage(session.navigateur);
    await attendreAccueil(session.navigateur);
    await session.fermer();
    session = await demarrerBureau(home);
    expect(await attendreConnexion(session.navigateur)).toBe("Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.");
    await verifierMauvaisPuisBonPin(session.navigateur, true);
  });

  it("loads the samples and counts them", async () => {
    const nav = session.navigateur;
    await chargerExemples(nav);
    expect(await texte(nav, "compte-module1")).toBe("3");
    expect(await present(nav, "charger-exemples-accueil")).toBe(false);
  });

  it("locks by hand, after inactivity and after time in the background", async () => {
    await verifierVerrous(session.navigateur);
  });

  it("stays on the dashboard on back, and comes back to it from another screen", async () => {
    const nav = session.navigateur;
    await verifierRetour(nav);
    await cliquer(nav, "lateral-apropos");
    expect(await texte(nav, "ctx-titre")).toBe("À propos");
    await nav.back();
    await attendreAccueil(nav);
  });

  it("switches themes and keeps the choice", async () => {
    const nav = session.navigateur;
    await capturer(nav, "bureau-accueil-clair");
    await cliquer(nav, "entete-theme");
    expect(await nav.execute(() => document.documentElement.dataset.theme)).toBe("sombre");
    await capturer(nav, "bureau-accueil-sombre");
    await nav.refresh();
    await attendreAccueil(nav);
    expect(await nav.execute(() => document.documentElement.dataset.theme)).toBe("sombre");
    await cliquer(nav, "entete-theme");
    expect(await nav.execute(() => document.documentElement.dataset.theme)).toBe("clair");
  });

  it("shows a reader no settings, team or journal entry", async () => {
    const nav = session.navigateur;
    expect(await present(nav, "entete-parametres")).toBe(true);
    expect(await present(nav, "lateral-journal")).toBe(true);
    await ajouterLecteur(nav);
    await nav.refresh();
    await attendreAccueil(nav);
    await changerDeCompte(nav, "lecteur1");
    expect(await texte(nav, "accueil-infos")).toContain("Awa Lecteur (Lecteur)");
    expect(await present(nav, "entete-parametres")).toBe(false);
    for (const cle of ENTREES_PROTEGEES) expect(await present(nav, `lateral-${cle}`)).toBe(false);
    for (const cle of ["aide", "apropos"]) expect(await present(nav, `lateral-${cle}`)).toBe(true);
  });
});

describe("owner flows in Chromium", () => {
  let url: string;
  beforeAll(async () => {
    url = (await servirDist()).url;
  });

  it("runs the flows at desktop size", async () => {
    const nav = await ouvrirDansChromium(url, { largeur: 1280, hauteur: 800 });
    await installer(nav);
    await nav.refresh();
    await attendreAccueil(nav);
    await chargerExemples(nav);

    // A new browsing context (a tab opened by nobody) has no session marker.
    const { handle } = await nav.createWindow("tab");
    await nav.switchToWindow(handle);
    await nav.url(url);
    expect(await attendreConnexion(nav)).toBe("Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales.");
    await verifierMauvaisPuisBonPin(nav);
    await verifierVerrous(nav);
    await verifierRetour(nav);

    await capturer(nav, "chromium-accueil-clair");
    await cliquer(nav, "entete-theme");
    expect(await nav.execute(() => document.documentElement.dataset.theme)).toBe("sombre");
    await capturer(nav, "chromium-accueil-sombre");
    await cliquer(nav, "entete-theme");
  });

  it("uses the tablet layout from 640 px: short labels, header back button and the Modules drawer", async () => {
    const nav = await ouvrirDansChromium(url, { largeur: 820, hauteur: 1000 });
    await installer(nav);
    expect(await texte(nav, "lateral-module1")).toBe("Permanences");
    expect(await present(nav, "lateral-mises_a_jour")).toBe(true);
    expect(await present(nav, "entete-retour")).toBe(false);
    expect(await present(nav, "barre-inferieure")).toBe(false);
    await capturer(nav, "tablette-accueil-clair");
    await cliquer(nav, "entete-menu");
    expect(await present(nav, "tiroir-modules")).toBe(true);
    await cliquer(nav, "tiroir-modules-apropos");
    expect(await present(nav, "tiroir-modules")).toBe(false);
    expect(await texte(nav, "ctx-titre")).toBe("À propos");
    await cliquer(nav, "entete-retour");
    await attendreAccueil(nav);
    expect(await nav.execute(() => (window as unknown as { __okavixBackHandled?: boolean }).__okavixBackHandled)).toBe(true);
  });

  it("runs the flows in the phone layout at 390 × 844 with its bottom bar", async () => {
    const nav = await ouvrirDansChromium(url, { largeur: 390, hauteur: 844 });
    await installer(nav);
    // The dashboard's and the bottom bar's icons come with the script: drawn at once, never fetched.
    expect(await iconesNonDessinees(nav)).toEqual([]);
    const taille = await nav.execute(() => ({ largeur: window.innerWidth, telephone: document.documentElement.classList.contains("okavix-apk-phone") }));
    expect(taille).toEqual({ largeur: 390, telephone: true });

    expect(await present(nav, "barre-laterale")).toBe(false);
    expect(await present(nav, "entete-theme")).toBe(false);
    const barre = await el(nav, "barre-inferieure");
    expect(await barre.isDisplayed()).toBe(true);
    expect(await barre.$$("button").length).toBe(4);
    expect(await texte(nav, "inferieure-module1")).toBe("Permanences");
    expect(await ciblesTropPetites(nav, ['[data-testid="entete"]', '[data-testid="barre-inferieure"]'])).toEqual([]);
    await capturer(nav, "telephone-accueil-clair");

    // Theme from the Plus drawer.
    await cliquer(nav, "inferieure-plus");
    expect(await present(nav, "tiroir-plus")).toBe(true);
    expect(await ciblesTropPetites(nav, ['[data-testid="tiroir-plus"]'])).toEqual([]);
    await cliquer(nav, "tiroir-plus-theme");
    expect(await present(nav, "tiroir-plus")).toBe(false);
    expect(await nav.execute(() => document.documentElement.dataset.theme)).toBe("sombre");
    await capturer(nav, "telephone-accueil-sombre");
    await cliquer(nav, "inferieure-plus");
    await cliquer(nav, "tiroir-plus-theme");

    // The browser's back closes an open drawer first, then stays on the dashboard.
    await cliquer(nav, "entete-menu");
    expect(await present(nav, "tiroir-modules")).toBe(true);
    await nav.back();
    await nav.waitUntil(async () => !(await present(nav, "tiroir-modules")), { timeout: 5000 });
    await verifierRetour(nav);

    // Focusing a text field brings up the on-screen keyboard: the bottom bar steps aside.
    await cliquer(nav, "inferieure-module1");
    await nav.waitUntil(async () => present(nav, "module-module1"), { timeout: 20000 });
    expect(await present(nav, "barre-inferieure")).toBe(true);
    await cliquer(nav, "recherche-module1");
    await nav.waitUntil(async () => !(await present(nav, "barre-inferieure")), { timeout: 5000, timeoutMsg: "bottom bar still shown" });
    expect(await nav.execute(() => document.documentElement.classList.contains("okavix-kb-open"))).toBe(true);
    await nav.execute(() => (document.activeElement as HTMLElement | null)?.blur());
    await nav.waitUntil(async () => present(nav, "barre-inferieure"), { timeout: 5000, timeoutMsg: "bottom bar not back" });
    await nav.back();
    await attendreAccueil(nav);

    await verifierVerrous(nav);

    // A reader: no protected entry in either drawer.
    await ajouterLecteur(nav);
    await nav.refresh();
    await attendreAccueil(nav);
    await cliquer(nav, "inferieure-plus");
    await cliquer(nav, "tiroir-plus-verrouiller");
    expect(await attendreConnexion(nav)).toBe("Session verrouillée manuellement.");
    await capturer(nav, "telephone-connexion");
    await (await el(nav, "connexion-compte")).selectByAttribute("value", "lecteur1");
    await saisirPinAuPave(nav, PIN);
    await attendreAccueil(nav);
    expect(await present(nav, "charger-exemples-accueil")).toBe(false);
    await cliquer(nav, "entete-menu");
    for (const cle of ENTREES_PROTEGEES) expect(await present(nav, `tiroir-modules-${cle}`)).toBe(false);
    for (const cle of ["aide", "apropos"]) expect(await present(nav, `tiroir-modules-${cle}`)).toBe(true);
    await cliquer(nav, "tiroir-modules-fermer");
    await cliquer(nav, "inferieure-plus");
    for (const cle of ENTREES_PROTEGEES) expect(await present(nav, `tiroir-plus-${cle}`)).toBe(false);
    for (const cle of ["aide", "apropos"]) expect(await present(nav, `tiroir-plus-${cle}`)).toBe(true);
  });
});
