// Two real programs working together: the owner in the desktop window shares the office over the
// collaboration server, and a colleague's Android phone (Chromium at 390 × 844) joins under this
// machine's host name, plain http and not a secure context, as on an office network. The window's
// server listens on 127.0.0.1 only; the phone maps the host name there. The steps build on each
// other: join, first access, records in two registers, offline work, conflicts, deactivation.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  attendreBanniere,
  attendreConnecte,
  banniereAttendue,
  erreurRejoindre,
  etatPage,
  fileStockee,
  ouvrirLien,
  raisonRejoindre,
  soumettrePremierAcces,
  validerCode,
} from "./collegue.ts";
import {
  attendreBanniereModule,
  attendreDecompte,
  creerFiche,
  modifierLarge,
  modifierTelephone,
  ouvrirModule,
  rechercher,
  remplir,
  supprimerTelephone,
  cliquerTexte,
  texteFicheTelephone,
  fermerFormulaire,
} from "./ecranModule.ts";
import { capturer, demarrerBureau, demarrerTelephoneChromium, homeTemporaire, NOM_MACHINE, toutArreter, type Navigateur, type SessionBureau } from "./harness.ts";
import { attendre, cliquer, connecterProprietaire, creerProprietaire, present, saisir, texte } from "./page.ts";
import {
  activerPartage,
  arreterPartage,
  attendreCote,
  creerCollaborateur,
  fichesProprietaire,
  journalProprietaire,
  lienRejoindre,
  lignesEcranJournal,
  ouvrirEcran,
  texteListe,
  verifierJournalAEcran,
  type Collaborateur,
} from "./proprietaire.ts";

const AWA: Collaborateur = { nomComplet: "Awa Diallo", identifiant: "awa", pin: "135790", motDePasse: "premier1", role: "gestionnaire" };
const NOUVEAUX = { motDePasse: "personnel7", pin: "864213" };
const ROLE = "Gestionnaire";
const TABLE1 = "permanences_ecoute_juridique";
const TABLE5 = "fonds_aide_juridique";
const EN_LIGNE = banniereAttendue(true, AWA, ROLE);

let bureau: SessionBureau;
let proprietaire: Navigateur;
let telephone: Navigateur;
let lien = "";
let code = "";
/** The colleague's record of register 1 that the conflicts are about. */
let id1 = "";

type Fiche = Record<string, unknown>;

/** The owner's record of `table` whose `champ` reads `valeur`, once it is there (bounded wait). */
async function ficheChezProprietaire(table: string, champ: string, valeur: string): Promise<Fiche> {
  let trouvee: Fiche | undefined;
  await attendreCote(
    proprietaire,
    async () => {
      trouvee = (await fichesProprietaire(proprietaire, table)).find((f) => f[champ] === valeur);
      return trouvee !== undefined;
    },
    `${table} record with ${champ} = ${valeur}`,
  );
  return trouvee!;
}

/** The journal entries written for the colleague, as [action, target, details]. */
async function entreesDuCollegue(): Promise<string[][]> {
  return (await journalProprietaire(proprietaire)).filter(([u]) => u === AWA.identifiant).map(([, ...reste]) => reste);
}

async function attendreEntreesDuCollegue(nombre: number): Promise<string[][]> {
  let entrees: string[][] = [];
  await attendreCote(
    proprietaire,
    async () => {
      entrees = await entreesDuCollegue();
      return entrees.length >= nombre;
    },
    `${nombre} journal entries for ${AWA.identifiant}`,
  );
  return entrees;
}

/** Waits a bounded time for the phone's sheet of the conflicts' record to show `nom`. */
async function attendreSurTelephone(nom: string): Promise<void> {
  await telephone.waitUntil(async () => (await texteFicheTelephone(telephone, "module1", "Mabiala")).includes(nom), {
    timeout: 30000,
    interval: 1000,
    timeoutMsg: `phone never showed ${nom}`,
  });
}

/** The phone's reads of the registers since its resource log was last cleared: address, status, body size. */
async function lecturesTelephone(): Promise<{ url: string; statut: number; taille: number }[]> {
  return telephone.execute(() =>
    (performance.getEntriesByType("resource") as PerformanceResourceTiming[])
      .filter((e) => e.name.includes("/api/wifi/snapshot"))
      .map((e) => ({ url: e.name, statut: (e as PerformanceResourceTiming & { responseStatus?: number }).responseStatus ?? 0, taille: e.encodedBodySize })),
  );
}

/** The history named by a read's address (`lignee`), empty when it named none. */
const ligneeDe = (url: string): string => new URL(url).searchParams.get("lignee") ?? "";

beforeAll(async () => {
  bureau = await demarrerBureau(homeTemporaire(), { OKAVIX_ECOUTE_WIFI: "127.0.0.1" });
  proprietaire = bureau.navigateur;
  await creerProprietaire(proprietaire);
  telephone = await demarrerTelephoneChromium();
});

afterAll(async () => {
  await toutArreter();
});

describe("un collègue travaille depuis Chromium sur téléphone avec la fenêtre du Propriétaire", () => {
  it("ouvre le lien d'invitation lu à l'écran, sous le nom de la machine, hors contexte sécurisé", async () => {
    code = await creerCollaborateur(proprietaire, AWA);
    const urlBase = await activerPartage(proprietaire);
    lien = await lienRejoindre(proprietaire, urlBase, code);
    expect(new URL(lien).hostname).toBe(NOM_MACHINE);

    expect(await ouvrirLien(telephone, lien)).toBe(code);
    expect(await telephone.execute(() => ({ securise: isSecureContext, origine: location.origin, largeur: innerWidth }))).toEqual({
      securise: false,
      origine: new URL(lien).origin,
      largeur: 390,
    });
    await capturer(telephone, "telephone-rejoindre");
  });

  it("rejoint avec le code et remplace les accès initiaux au premier accès", async () => {
    expect(await validerCode(telephone)).toBe(
      `Invitation validée pour ${AWA.nomComplet}. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.`,
    );
    // The same PIN as the initial one is refused on the phone before anything is sent.
    await soumettrePremierAcces(telephone, AWA, { ...NOUVEAUX, pin: AWA.pin });
    expect(await erreurRejoindre(telephone)).toBe("Choisissez un PIN personnel différent du PIN initial.");

    await soumettrePremierAcces(telephone, AWA, NOUVEAUX);
    expect(await attendreConnecte(telephone)).toBe(EN_LIGNE);
    expect(await etatPage(telephone)).toEqual({ securise: false, jeton: true });

    // The owner sees the credentials replaced and the phone among the connected devices.
    await ouvrirEcran(proprietaire, "equipe", "ecran-equipe");
    await attendreCote(proprietaire, async () => !(await texte(proprietaire, `equipe-compte-${AWA.identifiant}`)).includes("À personnaliser"), "first access done");
    await attendreCote(
      proprietaire,
      async () => (await present(proprietaire, "equipe-appareil")) && (await texte(proprietaire, "equipe-appareil")).includes("Téléphone / Tablette Android"),
      "the phone among connected devices",
    );
  });

  it("crée, modifie et supprime dans deux registres ; le Propriétaire le voit avec l'identifiant du collègue", async () => {
    // Register 1, created on the phone: in the owner's list within seconds.
    await ouvrirModule(proprietaire, "module1");
    await creerFiche(telephone, "module1", { beneficiaire_nom: "Mme Nadia Mabiala", telephone_usager: "+242 06 111 22 33", juriste_referent: "Juriste Awa" });
    await attendreDecompte(telephone, "module1", "1 élément");
    const fiche1 = await ficheChezProprietaire(TABLE1, "beneficiaire_nom", "Mme Nadia Mabiala");
    expect(fiche1).toMatchObject({ juriste_referent: "Juriste Awa", version_enregistrement: 1 });
    await attendreCote(proprietaire, async () => (await texteListe(proprietaire, "module1")).includes("Mme Nadia Mabiala"), "the new record in the list");
    await capturer(telephone, "telephone-registre-module1");

    // Register 5, created on the phone.
    await creerFiche(telephone, "module5", { libelle_source: "Don quartier Awa", montant_attendu: "50000", montant_verse: "20000" });
    await attendreDecompte(telephone, "module5", "1 élément");
    const fiche5 = await ficheChezProprietaire(TABLE5, "libelle_source", "Don quartier Awa");

    // Edits of both.
    id1 = String(fiche1.id);
    await modifierTelephone(telephone, "module1", "Mabiala");
    await remplir(telephone, { beneficiaire_nom: "Mme Nadia Mabiala-Okemba", juriste_referent: "Juriste Awa modifié" });
    await cliquer(telephone, "bouton-enregistrer");
    const modifiee1 = await ficheChezProprietaire(TABLE1, "juriste_referent", "Juriste Awa modifié");
    expect(modifiee1).toMatchObject({ id: fiche1.id, beneficiaire_nom: "Mme Nadia Mabiala-Okemba", version_enregistrement: 2 });
    await attendreCote(proprietaire, async () => (await texteListe(proprietaire, "module1")).includes("Mme Nadia Mabiala-Okemba"), "the edit in the list");

    await modifierTelephone(telephone, "module5", "Don quartier");
    await remplir(telephone, { montant_verse: "50000" });
    await cliquer(telephone, "bouton-enregistrer");
    await attendreCote(
      proprietaire,
      async () => (await fichesProprietaire(proprietaire, TABLE5)).some((f) => f.id === fiche5.id && f.version_enregistrement === 2),
      "the edit of register 5",
    );

    // Deletion in register 5.
    await supprimerTelephone(telephone, "module5", "Don quartier");
    await attendreCote(proprietaire, async () => !(await fichesProprietaire(proprietaire, TABLE5)).some((f) => f.id === fiche5.id), "the deletion");

    expect(await attendreEntreesDuCollegue(5)).toEqual([
      ["CREATION", `${TABLE1}:${fiche1.id}`, "version=1"],
      ["CREATION", `${TABLE5}:${fiche5.id}`, "version=1"],
      ["MODIFICATION", `${TABLE1}:${fiche1.id}`, "version=2"],
      ["MODIFICATION", `${TABLE5}:${fiche5.id}`, "version=2"],
      ["SUPPRESSION_GROUPEE", TABLE5, "nb=1"],
    ]);
    // The journal screen shows them under the colleague's identifiant, and the chain holds.
    const duCollegue = (lignes: string[][]) => lignes.filter(([u]) => u === AWA.identifiant).map(([, action, cible]) => `${action} ${cible}`);
    const lignes = await lignesEcranJournal(proprietaire, (l) => duCollegue(l).length >= 5);
    expect(duCollegue(lignes).sort()).toEqual(
      [
        `CREATION ${TABLE1}:${fiche1.id}`,
        `CREATION ${TABLE5}:${fiche5.id}`,
        `MODIFICATION ${TABLE1}:${fiche1.id}`,
        `MODIFICATION ${TABLE5}:${fiche5.id}`,
        `SUPPRESSION_GROUPEE ${TABLE5}`,
      ].sort(),
    );
    expect(await verifierJournalAEcran(proprietaire)).toMatch(/^Chaîne SHA-256 intacte \(\d+ entrées\)\.$/);
  });

  it("hors ligne : l'enregistrement attend sur le téléphone, s'affiche aussitôt, puis arrive chez le Propriétaire", async () => {
    await arreterPartage(proprietaire);
    await creerFiche(telephone, "module1", { beneficiaire_nom: "M. Hors Ligne Kaya", telephone_usager: "+242 06 444 55 66", juriste_referent: "Juriste Awa" });
    await attendreBanniereModule(telephone, "Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.");
    await rechercher(telephone, "module1", "");
    await attendreDecompte(telephone, "module1", "2 éléments");
    await attendreBanniere(telephone, banniereAttendue(false, AWA, ROLE, 1));
    const file = await fileStockee(telephone);
    expect(file.map((m) => [m.type, m.table, m.record?.beneficiaire_nom])).toEqual([["upsert", TABLE1, "M. Hors Ligne Kaya"]]);
    expect(await fichesProprietaire(proprietaire, TABLE1)).not.toContainEqual(expect.objectContaining({ beneficiaire_nom: "M. Hors Ligne Kaya" }));

    await activerPartage(proprietaire);
    await attendreBanniere(telephone, EN_LIGNE, 30000);
    expect(await fileStockee(telephone)).toEqual([]);
    const arrivee = await ficheChezProprietaire(TABLE1, "beneficiaire_nom", "M. Hors Ligne Kaya");
    expect((await entreesDuCollegue()).at(-1)).toEqual(["CREATION", `${TABLE1}:${arrivee.id}`, "version=1"]);
    // Nothing lost: the owner holds exactly the colleague's two records of register 1.
    expect((await fichesProprietaire(proprietaire, TABLE1)).map((f) => f.beneficiaire_nom).sort()).toEqual(["M. Hors Ligne Kaya", "Mme Nadia Mabiala-Okemba"]);
  });
  it("un conflit de version ouvre la fenêtre chez le Propriétaire ; chaque choix donne la version annoncée", async () => {
    for (const [n, choix, action] of [
      [1, "Garder ma version locale", "CONFLIT_RESOLU_LOCAL"],
      [2, "Prendre la version distante", "CONFLIT_RESOLU_DISTANT"],
    ] as const) {
      const chezProprietaire = `Mme Nadia Mabiala (Propriétaire ${n})`;
      const chezCollegue = `Mme Nadia Mabiala (Awa ${n})`;
      const attendu = choix === "Garder ma version locale" ? chezProprietaire : chezCollegue;
      const avant = await ficheChezProprietaire(TABLE1, "id", id1);
      const version = Number(avant.version_enregistrement);
      // The owner opens the form; meanwhile the colleague's edit of the same record arrives.
      await modifierLarge(proprietaire, "module1", String(avant.id));
      await modifierTelephone(telephone, "module1", "Mabiala");
      await remplir(telephone, { beneficiaire_nom: chezCollegue });
      await cliquer(telephone, "bouton-enregistrer");
      await attendreCote(
        proprietaire,
        async () => (await fichesProprietaire(proprietaire, TABLE1)).some((f) => f.id === avant.id && f.version_enregistrement === version + 1),
        "the colleague's edit while the owner's form is open",
      );
      await remplir(proprietaire, { beneficiaire_nom: chezProprietaire });
      await cliquer(proprietaire, "bouton-enregistrer");
      await attendre(proprietaire, "modale-conflits-sync", 20000);
      expect(await texte(proprietaire, "modale-conflits-sync")).toContain("Conflit de synchronisation (1 restant)");
      const comparaison = await proprietaire.execute(() =>
        [...document.querySelectorAll('[data-testid="modale-conflits-sync"] tr')].map((tr) => [...tr.children].map((c) => c.textContent ?? "")),
      );
      expect(comparaison[0]).toEqual(["Champ", `Ma version locale (v${version})`, `Version distante / Maître (v${version + 1})`]);
      expect(comparaison.filter((l) => l.includes(chezProprietaire))).toEqual([[expect.any(String), chezProprietaire, chezCollegue]]);
      if (choix === "Garder ma version locale") await capturer(proprietaire, "conflit-proprietaire");

      await cliquerTexte(proprietaire, choix);
      await proprietaire.waitUntil(async () => !(await present(proprietaire, "modale-conflits-sync")), { timeout: 20000, timeoutMsg: "conflict window still open" });
      const resolue = (await fichesProprietaire(proprietaire, TABLE1)).find((f) => f.id === avant.id)!;
      expect(resolue).toMatchObject({ beneficiaire_nom: attendu, version_enregistrement: version + 2 });
      expect((await journalProprietaire(proprietaire)).filter(([, a]) => a.startsWith("CONFLIT_RESOLU")).at(-1)).toEqual([
        "proprietaire",
        action,
        `${TABLE1}:${avant.id}`,
        `version=${version + 2}`,
      ]);
      // The settled version reaches the phone.
      await attendreSurTelephone(attendu);
    }
  });

  it("un conflit de version ouvre la fenêtre sur le téléphone ; chaque choix donne la version annoncée", async () => {
    for (const [n, choix] of [
      [1, "Garder ma version locale"],
      [2, "Prendre la version distante"],
    ] as const) {
      const chezProprietaire = `Mme Nadia Mabiala (Maître ${n})`;
      const chezCollegue = `Mme Nadia Mabiala (Awa local ${n})`;
      const attendu = choix === "Garder ma version locale" ? chezCollegue : chezProprietaire;
      const avant = await ficheChezProprietaire(TABLE1, "id", id1);
      const version = Number(avant.version_enregistrement);
      // The colleague opens the form; meanwhile the owner's edit is published.
      await modifierTelephone(telephone, "module1", "Mabiala");
      await modifierLarge(proprietaire, "module1", String(avant.id));
      await remplir(proprietaire, { beneficiaire_nom: chezProprietaire });
      await cliquer(proprietaire, "bouton-enregistrer");
      await attendreCote(
        proprietaire,
        async () => (await fichesProprietaire(proprietaire, TABLE1)).some((f) => f.id === avant.id && f.version_enregistrement === version + 1),
        "the owner's edit",
      );
      // Published at once: the phone's save over the older version is answered with a conflict.
      await remplir(telephone, { beneficiaire_nom: chezCollegue });
      await cliquer(telephone, "bouton-enregistrer");
      await attendre(telephone, "modale-conflits-sync", 20000);
      expect(await texte(telephone, "modale-conflits-sync")).toContain("Conflit Wi-Fi (HTTP 409)");
      if (choix === "Garder ma version locale") await capturer(telephone, "conflit-telephone");
      await cliquerTexte(telephone, choix);
      await telephone.waitUntil(async () => !(await present(telephone, "modale-conflits-sync")), { timeout: 20000, timeoutMsg: "conflict window still open" });
      // The form stays open with what was typed; the colleague leaves it once the choice is made.
      await fermerFormulaire(telephone);

      const resolue = await ficheChezProprietaire(TABLE1, "beneficiaire_nom", attendu);
      expect(resolue.id).toBe(avant.id);
      if (choix === "Prendre la version distante") {
        // Nothing was sent: the owner's version stands, and the phone shows it.
        expect(resolue.version_enregistrement).toBe(version + 1);
      } else {
        expect(resolue.version_enregistrement).toBe(version + 2);
        expect((await entreesDuCollegue()).at(-1)).toEqual(["MODIFICATION", `${TABLE1}:${avant.id}`, `version=${version + 2}`]);
      }
      expect(await fileStockee(telephone)).toEqual([]);
      await attendreSurTelephone(attendu);
    }
  });

  it("un conflit gardé avec « Reporter » revient après un redémarrage, et les deux changements suivants de la fiche s'y joignent", async () => {
    const avant = await ficheChezProprietaire(TABLE1, "id", id1);
    const version = Number(avant.version_enregistrement);
    const chezProprietaire = "Mme Nadia Mabiala (Propriétaire, reporté)";
    const chezCollegue = "Mme Nadia Mabiala (Awa, avant le report)";
    const suivants = ["Mme Nadia Mabiala (Awa, suite 1)", "Mme Nadia Mabiala (Awa, suite 2)"];
    // The owner's save meets the colleague's edit: the conflict window, put off.
    await modifierLarge(proprietaire, "module1", String(avant.id));
    await modifierTelephone(telephone, "module1", "Mabiala");
    await remplir(telephone, { beneficiaire_nom: chezCollegue });
    await cliquer(telephone, "bouton-enregistrer");
    await attendreCote(
      proprietaire,
      async () => (await fichesProprietaire(proprietaire, TABLE1)).some((f) => f.id === avant.id && f.version_enregistrement === version + 1),
      "the colleague's edit while the owner's form is open",
    );
    await remplir(proprietaire, { beneficiaire_nom: chezProprietaire });
    await cliquer(proprietaire, "bouton-enregistrer");
    await attendre(proprietaire, "modale-conflits-sync", 20000);
    await cliquerTexte(proprietaire, "Reporter");
    await proprietaire.waitUntil(async () => !(await present(proprietaire, "modale-conflits-sync")), { timeout: 20000, timeoutMsg: "conflict window still open" });

    // The program is closed and started again: the kept conflict is back at once.
    await bureau.fermer();
    bureau = await demarrerBureau(bureau.home, { OKAVIX_ECOUTE_WIFI: "127.0.0.1" });
    proprietaire = bureau.navigateur;
    await connecterProprietaire(proprietaire);
    await attendre(proprietaire, "modale-conflits-sync", 20000);
    await cliquerTexte(proprietaire, "Reporter");
    await activerPartage(proprietaire);
    await attendreBanniere(telephone, EN_LIGNE, 30000);

    // Two more edits of the record by the colleague, each from the version the phone shows.
    for (const nom of suivants) {
      await attendreSurTelephone(chezCollegue);
      await modifierTelephone(telephone, "module1", "Mabiala");
      await remplir(telephone, { beneficiaire_nom: nom });
      await cliquer(telephone, "bouton-enregistrer");
      await fermerFormulaire(telephone).catch(() => undefined);
      await attendreCote(proprietaire, async () => (await texte(proprietaire, "modale-conflits-sync").catch(() => "")).includes(nom), `${nom} in the conflict window`, 30000);
    }
    // The window offers all of them: the owner's put-off save, both later edits, and the stored record.
    const comparaison = await proprietaire.execute(() =>
      [...document.querySelectorAll('[data-testid="modale-conflits-sync"] tr')].map((tr) => [...tr.children].map((c) => c.textContent ?? "")),
    );
    expect(comparaison[0]).toEqual([
      "Champ",
      `Ma version locale (v${version})`,
      `Version distante / Maître (v${version + 2})`,
      `Version distante / Maître (v${version + 2})`,
      `Fiche enregistrée (v${version + 1})`,
    ]);
    expect(comparaison.filter((l) => l.includes(chezProprietaire))).toEqual([[expect.any(String), chezProprietaire, ...suivants, chezCollegue]]);
    await capturer(proprietaire, "conflit-garde-apres-redemarrage");
    const choix = await proprietaire.execute(() =>
      [...document.querySelectorAll('[data-testid="modale-conflits-sync"] button')].map((b) => b.textContent ?? ""),
    );
    expect(choix.filter((t) => t.startsWith("Prendre la version de awa"))).toHaveLength(2);
    expect(choix).toContain("Garder ma version locale");
    expect(choix).toContain("Garder la fiche enregistrée");

    // Taking the last edit: the stored version + 1, and every version set aside journaled.
    await proprietaire.execute(() => {
      const boutons = [...document.querySelectorAll<HTMLButtonElement>('[data-testid="modale-conflits-sync"] button')];
      boutons.filter((b) => (b.textContent ?? "").startsWith("Prendre la version de awa"))[1].click();
    });
    await proprietaire.waitUntil(async () => !(await present(proprietaire, "modale-conflits-sync")), { timeout: 20000, timeoutMsg: "conflict window still open" });
    const resolue = (await fichesProprietaire(proprietaire, TABLE1)).find((f) => f.id === avant.id)!;
    expect(resolue).toMatchObject({ beneficiaire_nom: suivants[1], version_enregistrement: version + 2 });
    const conflits = (await journalProprietaire(proprietaire)).filter(([, a, cible]) => a.startsWith("CONFLIT_") && cible === `${TABLE1}:${avant.id}`);
    expect(conflits.slice(-3).map(([, a]) => a)).toEqual(["CONFLIT_VERSION_ECARTEE", "CONFLIT_VERSION_ECARTEE", "CONFLIT_RESOLU_DISTANT"]);
    await attendreSurTelephone(suivants[1]);
  });

  it("hors ligne pendant un redémarrage du Propriétaire, le téléphone reprend tout une fois, puis seulement ce qui change", async () => {
    await telephone.execute(() => {
      performance.setResourceTimingBufferSize(5000);
      performance.clearResourceTimings();
    });
    // Before: the phone reads what changed since the revision it holds, in the running history.
    let avant = "";
    await telephone.waitUntil(async () => (avant = ligneeDe((await lecturesTelephone()).at(-1)?.url ?? "")) !== "", {
      timeout: 20000,
      interval: 1000,
      timeoutMsg: "the phone never named the revision it holds",
    });

    // The program is closed: the phone goes offline and keeps trying.
    await bureau.fermer();
    await attendreBanniere(telephone, banniereAttendue(false, AWA, ROLE), 30000);
    await telephone.execute(() => performance.clearResourceTimings());
    bureau = await demarrerBureau(bureau.home, { OKAVIX_ECOUTE_WIFI: "127.0.0.1" });
    proprietaire = bureau.navigateur;
    await connecterProprietaire(proprietaire);
    await activerPartage(proprietaire);
    await attendreBanniere(telephone, EN_LIGNE, 30000);

    // The owner creates a record: the phone shows it.
    await creerFiche(proprietaire, "module1", { beneficiaire_nom: "M. Apres Redemarrage Loubaki", telephone_usager: "+242 06 777 88 99", juriste_referent: "Propriétaire" });
    await ouvrirModule(telephone, "module1");
    await rechercher(telephone, "module1", "Loubaki");
    await attendreDecompte(telephone, "module1", "1 élément", 30000);
    await rechercher(telephone, "module1", "");

    // Its reads: the old history's revision answered by the whole registers (the new program cannot
    // tell what changed), then revisions of the new history answered with less.
    const lectures = (await lecturesTelephone()).filter((l) => l.statut === 200);
    const premiere = lectures.findIndex((l) => ligneeDe(l.url) === avant);
    expect(premiere).toBeGreaterThanOrEqual(0);
    const complete = lectures[premiere];
    const suivantes = lectures.slice(premiere + 1).filter((l) => ligneeDe(l.url) !== "");
    expect(suivantes.length).toBeGreaterThan(0);
    const nouvelle = ligneeDe(suivantes[0].url);
    expect(nouvelle).not.toBe(avant);
    expect(suivantes.every((l) => ligneeDe(l.url) === nouvelle)).toBe(true);
    // The record's own read is a difference: smaller than the whole registers that now hold one more record.
    expect(Math.max(...suivantes.map((l) => l.taille))).toBeLessThan(complete.taille);
    await capturer(telephone, "telephone-apres-redemarrage");
  });

  it("désactiver le collègue le renvoie à l'écran Rejoindre avec le motif", async () => {
    await ouvrirEcran(proprietaire, "equipe", "ecran-equipe");
    await cliquer(proprietaire, `equipe-basculer-${AWA.identifiant}`);
    await attendreCote(proprietaire, async () => (await texte(proprietaire, "equipe-message")) === `Accès de ${AWA.identifiant} révoqué immédiatement.`, "the revocation message");
    expect(await raisonRejoindre(telephone)).toBe("Session révoquée par le Propriétaire.");
    expect(await present(telephone, "banniere-collaborateur")).toBe(false);
    expect(await etatPage(telephone)).toEqual({ securise: false, jeton: false });
  });
  it("réactivé, le collègue se reconnecte avec ses accès personnels ; les accès initiaux ne valent plus", async () => {
    await cliquer(proprietaire, `equipe-basculer-${AWA.identifiant}`);
    await attendreCote(proprietaire, async () => (await texte(proprietaire, "equipe-message")) === `Compte ${AWA.identifiant} réactivé.`, "the reactivation message");

    await cliquer(telephone, "rejoindre-onglet-connexion");
    const connecter = async (motDePasse: string, pin: string) => {
      // Typed in capitals: the identifiant is lower-cased before it is sent.
      await saisir(telephone, "rejoindre-identifiant", AWA.identifiant.toUpperCase());
      await saisir(telephone, "rejoindre-mot-de-passe", motDePasse);
      await saisir(telephone, "rejoindre-pin", pin);
      await cliquer(telephone, "rejoindre-se-connecter");
    };
    await connecter(AWA.motDePasse, AWA.pin);
    expect(await erreurRejoindre(telephone)).toBe("Code PIN incorrect.");
    // The owner's republished accounts kept the credentials the colleague chose.
    await connecter(NOUVEAUX.motDePasse, NOUVEAUX.pin);
    expect(await attendreConnecte(telephone)).toBe(EN_LIGNE);
  });
});
