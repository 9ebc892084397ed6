// Accessibility of the owner's screens and dialogs, checked with axe-core in both themes: in
// Chromium at desktop and phone sizes, and in the real desktop window. Any serious or critical
// finding fails; moderate and minor ones are printed.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  attendrePage,
  capturer,
  demarrerBureau,
  demarrerTelephoneChromium,
  homeTemporaire,
  ouvrirDansChromium,
  servirDist,
  TELEPHONE,
  toutArreter,
  type Navigateur,
} from "./harness.ts";
import { auditer, auditerLargeur, capturerThemes, ReleveAccessibilite } from "./accessibilite.ts";
import { attendreConnecte, ouvrirLien, soumettrePremierAcces, validerCode } from "./collegue.ts";
import { attendreDecompte, cliquerTexte, creerFiche, fermerFormulaire, modifierLarge, modifierTelephone, ouvrirModule, remplir } from "./ecranModule.ts";
import { attendre, attendreConnexion, chargerExemples, cliquer, creerProprietaire, present } from "./page.ts";
import { activerPartage, attendreCote, creerCollaborateur, fichesProprietaire, lienRejoindre, type Collaborateur } from "./proprietaire.ts";
import { demarrerServeurMaj, HOTES_MAJ, manifesteSigne, nettoyerServeurMaj, offrirManifesteALaPage, type ServeurMaj } from "./serveurMaj.ts";

/** The desktop window's update checks reach this stand-in of the maker's server, on this machine. */
let serveurMaj: ServeurMaj;
/** The newer signed version every check of the walk is offered. */
let manifeste: object;

beforeAll(async () => {
  serveurMaj = await demarrerServeurMaj();
  manifeste = manifesteSigne({
    latest_version: "2.2.0",
    version_code: 22,
    sha256_binaire: "5f".repeat(32),
    download_url: `https://${HOTES_MAJ[0]}/fichiers/okavix-jurivex_2.2.0_amd64.deb`,
    size_bytes: 48_000_000,
    platform: "linux",
  });
  serveurMaj.definirManifeste(manifeste);
});

afterAll(async () => {
  await toutArreter();
  await serveurMaj?.arreter();
  if (serveurMaj) nettoyerServeurMaj(serveurMaj);
});

/** A screenshot's name from a walk's label: accents dropped, other signs as dashes. */
const nomFichier = (texte: string) => texte.normalize("NFD").replace(/[\u0300-\u036f]/g, "").replace(/\W+/g, "-");

const MODULES = ["module1", "module2", "module3", "module4", "module5"];

/** Opens a screen from the side bar (wide layouts) or the Modules drawer (phone). */
async function ouvrirEcran(nav: Navigateur, telephone: boolean, cle: string, ecran: string): Promise<void> {
  if (telephone) {
    await cliquer(nav, "entete-menu");
    await attendre(nav, "tiroir-modules");
    await cliquer(nav, `tiroir-modules-${cle}`);
  } else if (cle === "parametres") {
    await cliquer(nav, "entete-parametres");
  } else {
    await cliquer(nav, `lateral-${cle}`);
  }
  await attendre(nav, ecran);
}

async function fermer(nav: Navigateur, id: string, disparu: string): Promise<void> {
  await cliquer(nav, id);
  await nav.waitUntil(async () => !(await present(nav, disparu)), { timeout: 10000, timeoutMsg: `${disparu} stayed open` });
}

/** How a walk's browser reaches the update server: the window through its host, Chromium through the page. */
type AccesMaj = "hote" | "page";

/**
 * Walks every screen and dialog of the owner's interface from a fresh profile, checking each with
 * axe in both themes under `prefixe`.
 */
async function parcourir(nav: Navigateur, releve: ReleveAccessibilite, prefixe: string, telephone: boolean, accesMaj: AccesMaj): Promise<void> {
  try {
    await parcourirEcrans(nav, releve, prefixe, telephone, accesMaj);
  } catch (erreur) {
    // What was found so far, and the screen where the walk stopped, help more than the bare error.
    await capturer(nav, `accessibilite-arret-${nomFichier(prefixe)}`).catch(() => {});
    releve.imprimerMineurs(prefixe);
    console.log(ReleveAccessibilite.lignes(releve.graves()));
    throw erreur;
  }
}

async function parcourirEcrans(nav: Navigateur, releve: ReleveAccessibilite, prefixe: string, telephone: boolean, accesMaj: AccesMaj): Promise<void> {
  const verifier = async (quoi: string, capture?: string, aussiFenetre = false) => {
    const debut = Date.now();
    await auditer(nav, releve, `${prefixe} · ${quoi}`);
    if (telephone) await auditerLargeur(nav, releve, `${prefixe} · ${quoi}`, TELEPHONE.largeur);
    duree += Date.now() - debut;
    // Pictures of both themes from Chromium; from the window only for the update cards and the
    // settings screen with its backup dialog (its walk stays short).
    if (capture && (prefixe.startsWith("chromium") || aussiFenetre)) await capturerThemes(nav, `accessibilite-${nomFichier(prefixe)}-${capture}`);
  };
  let duree = 0;

  await attendre(nav, "assistant-installation");
  await verifier("assistant d'installation");
  await creerProprietaire(nav);
  await chargerExemples(nav);
  await verifier("tableau de bord", "accueil");
  // The welcome card of a newly installed version: the page starts again after a start of 2.0.0
  // (the browser session keeps the owner signed in).
  await nav.execute(() => localStorage.setItem("okavix-last-seen-app-version", "2.0.0"));
  await nav.refresh();
  await attendrePage(nav);
  // Without a system key store the new page asks for the data password first.
  await nav.waitUntil(async () => (await present(nav, "ecran-mot-de-passe-protection")) || (await present(nav, "carte-version-installee")), {
    timeout: 30000,
    timeoutMsg: "neither the data password nor the dashboard",
  });
  if (await present(nav, "ecran-mot-de-passe-protection")) await verifier("mot de passe de protection des données", "mot-de-passe-donnees", true);
  await attendre(nav, "carte-version-installee");
  await verifier("carte de bienvenue", "bienvenue", true);
  await fermer(nav, "btn-fermer-version-installee", "carte-version-installee");

  for (const moduleId of MODULES) {
    await ouvrirModule(nav, moduleId);
    await verifier(`registre ${moduleId}`, moduleId === "module5" ? "registre5" : undefined);
  }

  await ouvrirModule(nav, "module1");
  await cliquer(nav, "ajouter-module1");
  await attendre(nav, "bouton-enregistrer");
  await verifier("formulaire module1");
  await cliquer(nav, "calendrier-date_accueil");
  await attendre(nav, "calendrier-popover-date_accueil");
  await verifier("calendrier", "calendrier");
  await fermer(nav, "calendrier-date_accueil", "calendrier-popover-date_accueil");
  await fermerFormulaire(nav);

  if (telephone) {
    await cliquer(nav, "btn-actions-ligne-module1");
    await attendre(nav, "menu-actions-ligne-module1");
    await verifier("actions d'une ligne");
    await cliquer(nav, "action-ouvrir-module1");
  } else {
    await nav.execute(() => (document.querySelector('[data-testid="liste-module1"] tbody tr button') as HTMLButtonElement).click());
  }
  await attendre(nav, "fiche-module1");
  await verifier("fiche module1");
  await cliquer(nav, "supprimer-fiche-module1");
  await attendre(nav, "confirmer-suppression");
  await verifier("confirmation de suppression", "suppression");
  await cliquerTexte(nav, "Annuler");
  await nav.waitUntil(async () => !(await present(nav, "confirmer-suppression")), { timeout: 10000, timeoutMsg: "the question stayed open" });
  await cliquer(nav, `pdf-module1`);
  await attendre(nav, "visualiseur-a4-interne");
  await verifier("visualiseur");
  await fermer(nav, "fermer-apercu", "visualiseur-a4-interne");

  await ouvrirEcran(nav, telephone, "journal", "ecran-journal");
  await verifier("journal");
  await ouvrirEcran(nav, telephone, "aide", "ecran-aide");
  await verifier("aide");
  await ouvrirEcran(nav, telephone, "parametres", "ecran-parametres");
  await verifier("paramètres", "parametres", true);
  await cliquer(nav, "parametres-sauvegarde-exporter");
  await attendre(nav, "modal-sauvegarde");
  await verifier("sauvegarde", "sauvegarde", true);
  await fermer(nav, "sauvegarde-annuler", "modal-sauvegarde");
  await ouvrirEcran(nav, telephone, "equipe", "ecran-equipe");
  await verifier("équipe", "equipe");
  await ouvrirEcran(nav, telephone, "mises_a_jour", "ecran-mises-a-jour");
  await verifier("mises à jour", "mises-a-jour");
  if (accesMaj === "page") await offrirManifesteALaPage(nav, manifeste);
  await cliquer(nav, "btn-verifier-mises-a-jour");
  await attendre(nav, "carte-maj-disponible", 60000);
  await verifier("mise à jour proposée", "maj-proposee", true);
  await ouvrirEcran(nav, telephone, "formation", "ecran-formation");
  await verifier("formation", "formation");
  await cliquer(nav, "evaluer-module1");
  await attendre(nav, "quiz-formation");
  await verifier("évaluation");
  await cliquer(nav, "annuler-quiz-formation");
  await ouvrirEcran(nav, telephone, "apropos", "ecran-apropos");
  await verifier("à propos");

  await cliquer(nav, "entete-verrouiller");
  await attendreConnexion(nav);
  await verifier("connexion");
  console.log(`${prefixe}: axe ran for ${Math.round(duree / 1000)} s`);
}

function conclure(releve: ReleveAccessibilite, titre: string): void {
  releve.imprimerMineurs(titre);
  if (releve.graves().length) console.log(`${titre}: serious or critical findings:\n${ReleveAccessibilite.lignes(releve.graves())}`);
  const graves = releve.graves();
  expect(graves.length, `serious or critical findings:\n${ReleveAccessibilite.lignes(graves)}`).toBe(0);
}

describe("accessibility of the owner's screens", () => {
  it("in Chromium at desktop size", async () => {
    const { url } = await servirDist();
    const nav = await ouvrirDansChromium(url, { largeur: 1280, hauteur: 860 });
    const releve = new ReleveAccessibilite();
    await parcourir(nav, releve, "chromium bureau", false, "page");
    conclure(releve, "Chromium, desktop size");
  }, 300000);

  it("in Chromium at phone size", async () => {
    const { url } = await servirDist();
    const nav = await ouvrirDansChromium(url, TELEPHONE);
    const releve = new ReleveAccessibilite();
    await parcourir(nav, releve, "chromium téléphone", true, "page");
    conclure(releve, "Chromium, phone size");
  }, 300000);

  it.each([
    ["desktop", false],
    ["phone", true],
  ] as const)("in the desktop window at %s size", async (taille, telephone) => {
    const session = await demarrerBureau(homeTemporaire(), { PATH: `${serveurMaj.bin}:${process.env.PATH}` });
    const releve = new ReleveAccessibilite();
    try {
      if (telephone) {
        // The window narrowed to a phone's width: the page takes its phone layout.
        await session.navigateur.setWindowSize(TELEPHONE.largeur, TELEPHONE.hauteur);
        await session.navigateur.waitUntil(() => session.navigateur.execute(() => window.innerWidth <= 639), {
          timeout: 10000,
          timeoutMsg: "the window did not narrow to a phone's width",
        });
      }
      await parcourir(session.navigateur, releve, `fenêtre ${taille}`, telephone, "hote");
    } finally {
      await session.fermer();
    }
    conclure(releve, `desktop window, ${taille} size`);
  }, 300000);

  it("on a colleague's phone: the join screen, the banner, a register and the conflict window; the owner's team screen while sharing", async () => {
    const AWA: Collaborateur = { nomComplet: "Awa Diallo", identifiant: "awa", pin: "135790", motDePasse: "premier1", role: "gestionnaire" };
    const session = await demarrerBureau(homeTemporaire(), { OKAVIX_ECOUTE_WIFI: "127.0.0.1" });
    const proprietaire = session.navigateur;
    const telephone = await demarrerTelephoneChromium();
    const releve = new ReleveAccessibilite();
    const verifier = (nav: Navigateur, quoi: string) => auditer(nav, releve, quoi);
    try {
      await creerProprietaire(proprietaire);
      const code = await creerCollaborateur(proprietaire, AWA);
      const lien = await lienRejoindre(proprietaire, await activerPartage(proprietaire), code);
      await verifier(proprietaire, "fenêtre · équipe, partage actif et invitation");

      await ouvrirLien(telephone, lien);
      await verifier(telephone, "téléphone collègue · écran rejoindre (code)");
      await validerCode(telephone);
      await verifier(telephone, "téléphone collègue · écran rejoindre (premier accès)");
      await soumettrePremierAcces(telephone, AWA, { motDePasse: "personnel7", pin: "864213" });
      await attendreConnecte(telephone);
      await verifier(telephone, "téléphone collègue · bannière et tableau de bord");

      await creerFiche(telephone, "module1", { beneficiaire_nom: "Mme Nadia Mabiala", telephone_usager: "+242 06 111 22 33", juriste_referent: "Juriste Awa" });
      await attendreDecompte(telephone, "module1", "1 élément");
      await verifier(telephone, "téléphone collègue · registre module1");

      // A conflict: the owner's edit is published while the colleague's form is open.
      let fiche: Record<string, unknown> | undefined;
      await attendreCote(proprietaire, async () => (fiche = (await fichesProprietaire(proprietaire, "permanences_ecoute_juridique"))[0]) !== undefined, "the colleague's record");
      await modifierTelephone(telephone, "module1", "Mabiala");
      await modifierLarge(proprietaire, "module1", String(fiche!.id));
      await remplir(proprietaire, { beneficiaire_nom: "Mme Nadia Mabiala (Maître)" });
      await cliquer(proprietaire, "bouton-enregistrer");
      await attendreCote(
        proprietaire,
        async () => (await fichesProprietaire(proprietaire, "permanences_ecoute_juridique")).some((f) => f.version_enregistrement === 2),
        "the owner's edit",
      );
      await remplir(telephone, { beneficiaire_nom: "Mme Nadia Mabiala (Awa)" });
      await cliquer(telephone, "bouton-enregistrer");
      await attendre(telephone, "modale-conflits-sync", 20000);
      await verifier(telephone, "téléphone collègue · fenêtre de conflit");
      await cliquerTexte(telephone, "Garder ma version locale");
      await telephone.waitUntil(async () => !(await present(telephone, "modale-conflits-sync")), { timeout: 20000, timeoutMsg: "conflict window still open" });
      await fermerFormulaire(telephone);
    } catch (erreur) {
      await capturer(telephone, "accessibilite-arret-collegue").catch(() => {});
      throw erreur;
    } finally {
      await session.fermer();
    }
    conclure(releve, "colleague's phone and owner's window while sharing");
  }, 300000);
});
