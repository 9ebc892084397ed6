// The colleague's side in the WebKit engine, as iPhones run it: WebKitGTK's MiniBrowser opens the
// owner window's join link under this machine's host name (resolved to 127.0.0.1 by the system,
// plain http, not a secure context), joins, replaces the initial credentials, saves a record, and
// keeps a save made while sharing is off in its queue until the owner device is back.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { attendreBanniere, attendreConnecte, banniereAttendue, etatPage, fileStockee, ouvrirLien, soumettrePremierAcces, validerCode } from "./collegue.ts";
import { attendreBanniereModule, attendreDecompte, creerFiche } from "./ecranModule.ts";
import { capturer, demarrerBureau, demarrerMiniBrowser, executer, homeTemporaire, NOM_MACHINE, toutArreter, type Navigateur } from "./harness.ts";
import { creerProprietaire } from "./page.ts";
import {
  activerPartage,
  arreterPartage,
  attendreCote,
  creerCollaborateur,
  fichesProprietaire,
  journalProprietaire,
  lienRejoindre,
  type Collaborateur,
} from "./proprietaire.ts";

const KOFI: Collaborateur = { nomComplet: "Kofi Mensah", identifiant: "kofi", pin: "250413", motDePasse: "initial9", role: "operateur" };
const TABLE1 = "permanences_ecoute_juridique";

let proprietaire: Navigateur;
let iphone: Navigateur;

/** The owner's record of register 1 for `nom`, once it is there (bounded wait). */
async function ficheChezProprietaire(nom: string): Promise<Record<string, unknown>> {
  let trouvee: Record<string, unknown> | undefined;
  await attendreCote(
    proprietaire,
    async () => {
      trouvee = (await fichesProprietaire(proprietaire, TABLE1)).find((f) => f.beneficiaire_nom === nom);
      return trouvee !== undefined;
    },
    `the record of ${nom}`,
  );
  return trouvee!;
}

beforeAll(async () => {
  const bureau = await demarrerBureau(homeTemporaire(), { OKAVIX_ECOUTE_WIFI: "127.0.0.1" });
  proprietaire = bureau.navigateur;
  await creerProprietaire(proprietaire);
  iphone = await demarrerMiniBrowser();
});

afterAll(async () => {
  await toutArreter();
});

describe("un collègue rejoint l'équipe depuis MiniBrowser (moteur WebKit)", () => {
  it("le nom de la machine désigne cette machine pour le système", async () => {
    // MiniBrowser takes no resolver rules: the name must resolve here through /etc/hosts.
    expect((await executer("getent", ["ahostsv4", NOM_MACHINE])).split("\n")[0]).toMatch(/^127\.\d+\.\d+\.\d+\s/);
  });

  it("rejoint, remplace ses accès initiaux et enregistre une fiche reçue par le Propriétaire", async () => {
    const code = await creerCollaborateur(proprietaire, KOFI);
    const lien = await lienRejoindre(proprietaire, await activerPartage(proprietaire), code);
    expect(await ouvrirLien(iphone, lien)).toBe(code);
    expect(await etatPage(iphone)).toEqual({ securise: false, jeton: false });
    expect(await iphone.execute(() => navigator.userAgent)).toContain("AppleWebKit");
    expect(await iphone.execute(() => location.origin)).toBe(new URL(lien).origin);

    expect(await validerCode(iphone)).toBe(
      `Invitation validée pour ${KOFI.nomComplet}. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.`,
    );
    await soumettrePremierAcces(iphone, KOFI, { motDePasse: "personnel8", pin: "975310" });
    expect(await attendreConnecte(iphone)).toBe(banniereAttendue(true, KOFI, "Opérateur"));
    expect(await etatPage(iphone)).toEqual({ securise: false, jeton: true });

    await creerFiche(iphone, "module1", { beneficiaire_nom: "Mme Grâce Ibara", telephone_usager: "+242 06 777 88 99", juriste_referent: "Juriste Kofi" });
    await attendreDecompte(iphone, "module1", "1 élément");
    const fiche = await ficheChezProprietaire("Mme Grâce Ibara");
    expect(fiche).toMatchObject({ juriste_referent: "Juriste Kofi", version_enregistrement: 1 });
    await attendreCote(
      proprietaire,
      async () => (await journalProprietaire(proprietaire)).some(([u, a, c]) => u === KOFI.identifiant && a === "CREATION" && c === `${TABLE1}:${fiche.id}`),
      "the creation journalled for kofi",
    );
    await capturer(iphone, "webkit-registre-module1");
  });

  it("hors ligne : la fiche attend dans la file, s'affiche aussitôt, puis arrive au retour du partage", async () => {
    await arreterPartage(proprietaire);
    await creerFiche(iphone, "module1", { beneficiaire_nom: "M. Brouillon Webkit", telephone_usager: "+242 06 123 45 67", juriste_referent: "Juriste Kofi" });
    await attendreBanniereModule(iphone, "Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.");
    await attendreDecompte(iphone, "module1", "2 éléments");
    await attendreBanniere(iphone, banniereAttendue(false, KOFI, "Opérateur", 1));
    expect((await fileStockee(iphone)).map((m) => [m.type, m.table, m.record?.beneficiaire_nom])).toEqual([["upsert", TABLE1, "M. Brouillon Webkit"]]);

    await activerPartage(proprietaire);
    await attendreBanniere(iphone, banniereAttendue(true, KOFI, "Opérateur"), 30000);
    expect(await fileStockee(iphone)).toEqual([]);
    await ficheChezProprietaire("M. Brouillon Webkit");
    expect((await fichesProprietaire(proprietaire, TABLE1)).map((f) => f.beneficiaire_nom).sort()).toEqual(["M. Brouillon Webkit", "Mme Grâce Ibara"]);
  });
});
