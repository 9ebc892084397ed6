// A colleague's change waiting in the host for the owner: the owner's window shares the office, a
// colleague's phone (Chromium) saves a record, and the window does not pull it (its pulls are held
// in the page's command bridge). Until the owner stores it, the change lives only in the host's
// state file, sealed: no file of the owner's HOME shows the name or the telephone. The window,
// started again, pulls and stores it. Screenshots go to build/screenshots/.
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { attendreBanniere, attendreConnecte, banniereAttendue, fileStockee, ouvrirLien, soumettrePremierAcces, validerCode } from "./collegue.ts";
import { attendreDecompte, creerFiche, ouvrirModule, rechercher } from "./ecranModule.ts";
import { fichiersContenant } from "./fichiersDisque.ts";
import { capturer, demarrerBureau, demarrerTelephoneChromium, homeTemporaire, toutArreter, type Navigateur, type SessionBureau } from "./harness.ts";
import { connecterProprietaire, creerProprietaire, texte } from "./page.ts";
import { activerPartage, attendreCote, creerCollaborateur, fichesProprietaire, lienRejoindre, type Collaborateur } from "./proprietaire.ts";

const AWA: Collaborateur = { nomComplet: "Awa Diallo", identifiant: "awa", pin: "135790", motDePasse: "premier1", role: "operateur" };
const NOUVEAUX = { motDePasse: "personnel7", pin: "864213" };
const TABLE1 = "permanences_ecoute_juridique";
const NOM = "Yéwèné Kpodar-Adjovi";
const TELEPHONE = "+228 90 41 73 56";
const ENV_BUREAU = { OKAVIX_ECOUTE_WIFI: "127.0.0.1" };

let home: string;
let bureau: SessionBureau;
let telephone: Navigateur;

/**
 * Holds the owner's pulls: the page's calls of `tirer_mutations_wifi` fail before reaching the host,
 * as a pull that met an error (the cycle tries again two seconds later, and is held again). Other
 * commands go through. The bridge's own sender stays reachable for the test's look at the host.
 */
async function retenirTirages(nav: Navigateur): Promise<void> {
  await nav.execute(() => {
    const g = window as unknown as {
      webkit: { messageHandlers: Record<string, { postMessage(m: string): Promise<unknown> }> };
      __tiragesRetenus?: number;
      __envoyerAuHote?: (m: string) => Promise<unknown>;
    };
    const canal = g.webkit.messageHandlers.okavix;
    const envoyer = canal.postMessage.bind(canal);
    g.__tiragesRetenus = 0;
    g.__envoyerAuHote = envoyer;
    canal.postMessage = (message: string) => {
      if ((JSON.parse(message) as { cmd?: string }).cmd !== "tirer_mutations_wifi") return envoyer(message);
      g.__tiragesRetenus = (g.__tiragesRetenus ?? 0) + 1;
      return Promise.reject(new Error("tirage retenu par l'essai"));
    };
  });
}

const tiragesRetenus = (nav: Navigateur): Promise<number> =>
  nav.execute(() => (window as unknown as { __tiragesRetenus?: number }).__tiragesRetenus ?? 0);

/** What the host offers the owner now, asked without confirming (nothing leaves the host): the records' names. */
async function nomsEnAttenteDansLHote(nav: Navigateur): Promise<string[]> {
  return nav.execute(async () => {
    const envoyer = (window as unknown as { __envoyerAuHote: (m: string) => Promise<unknown> }).__envoyerAuHote;
    const tirage = JSON.parse(String(await envoyer(JSON.stringify({ cmd: "tirer_mutations_wifi", args: {} })))) as {
      mutations: { record?: { beneficiaire_nom?: string } }[];
    };
    return tirage.mutations.map((m) => m.record?.beneficiaire_nom ?? "");
  });
}

/** Every file named `nom` under `dossier`. */
function fichiersNommes(dossier: string, nom: string): string[] {
  return readdirSync(dossier, { recursive: true, encoding: "utf8" })
    .filter((chemin) => chemin.split("/").pop() === nom)
    .map((chemin) => join(dossier, chemin));
}

function attendreDisqueSansLaFiche(): void {
  for (const aiguille of [NOM, TELEPHONE, "Kpodar"]) expect(fichiersContenant(home, aiguille), aiguille).toEqual([]);
}

beforeAll(async () => {
  home = homeTemporaire();
  bureau = await demarrerBureau(home, ENV_BUREAU);
  await creerProprietaire(bureau.navigateur);
  telephone = await demarrerTelephoneChromium();
});

afterAll(toutArreter);

describe("une modification d'un collègue en attente dans l'hôte", () => {
  it("est acceptée pendant que le Propriétaire ne la tire pas, et n'est lisible dans aucun fichier", async () => {
    const proprietaire = bureau.navigateur;
    const code = await creerCollaborateur(proprietaire, AWA);
    const urlBase = await activerPartage(proprietaire);
    expect(await ouvrirLien(telephone, await lienRejoindre(proprietaire, urlBase, code))).toBe(code);
    await validerCode(telephone);
    await soumettrePremierAcces(telephone, AWA, NOUVEAUX);
    const enLigne = banniereAttendue(true, AWA, "Opérateur");
    expect(await attendreConnecte(telephone)).toBe(enLigne);

    await retenirTirages(proprietaire);
    // The window's cycle runs every two seconds: the hold is seen at work before anything is saved.
    await attendreCote(proprietaire, async () => (await tiragesRetenus(proprietaire)) >= 2, "two held pulls");

    await creerFiche(telephone, "module1", { beneficiaire_nom: NOM, telephone_usager: TELEPHONE, juriste_referent: "Juriste Awa" });
    await attendreDecompte(telephone, "module1", "1 élément");
    // Delivered: the phone's queue is empty and it says it is online.
    await telephone.waitUntil(async () => (await fileStockee(telephone)).length === 0, {
      timeout: 20000,
      interval: 250,
      timeoutMsg: "the phone never had its change acknowledged",
    });
    await attendreBanniere(telephone, enLigne);
    await capturer(telephone, "telephone-attente-hote");

    expect(await nomsEnAttenteDansLHote(proprietaire)).toEqual([NOM]);
    expect((await fichesProprietaire(proprietaire, TABLE1)).some((f) => f.beneficiaire_nom === NOM)).toBe(false);

    // Closed before any pull: the change is in the host's state file only.
    await bureau.fermer();
    const etats = fichiersNommes(home, "wifi_state.json");
    expect(etats).toHaveLength(1);
    const etat = JSON.parse(readFileSync(etats[0], "utf8")) as Record<string, unknown>;
    expect(etat).toHaveProperty("mutations_chiffrees");
    expect(etat).not.toHaveProperty("mutations_en_attente");
    attendreDisqueSansLaFiche();
  });

  it("est tirée et enregistrée quand la fenêtre du Propriétaire est rouverte", async () => {
    bureau = await demarrerBureau(home, ENV_BUREAU);
    const proprietaire = bureau.navigateur;
    await connecterProprietaire(proprietaire);
    let fiche: Record<string, unknown> | undefined;
    await attendreCote(
      proprietaire,
      async () => {
        fiche = (await fichesProprietaire(proprietaire, TABLE1)).find((f) => f.beneficiaire_nom === NOM);
        return fiche !== undefined;
      },
      "the colleague's record pulled from the host",
      30000,
    );
    expect(fiche).toMatchObject({ telephone_usager: TELEPHONE, juriste_referent: "Juriste Awa", version_enregistrement: 1 });
    await ouvrirModule(proprietaire, "module1");
    await rechercher(proprietaire, "module1", "Kpodar");
    expect(await texte(proprietaire, "liste-module1")).toContain(NOM);
    await capturer(proprietaire, "bureau-attente-hote-tiree");

    // Stored by the owner: still nowhere readable on disk.
    await bureau.fermer();
    attendreDisqueSansLaFiche();
  });
});
