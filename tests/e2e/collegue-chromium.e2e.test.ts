// Two real programs working together: the owner in the desktop window shares the office over the
// collaboration server, and a colleague's Android phone (Chromium at 390 × 844) joins under this
// machine's host name, plain http and not a secure context, as on an office network. The window's
// server listens on 127.0.0.1 only; the phone maps the host name there.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { demarrerBureau, demarrerTelephoneChromium, homeTemporaire, NOM_MACHINE, toutArreter, type Navigateur, type SessionBureau } from "./harness.ts";
import { attendrePage } from "./harness.ts";
import { creerProprietaire } from "./page.ts";
import { activerPartage, creerCollaborateur, lienRejoindre, type Collaborateur } from "./proprietaire.ts";

const AWA: Collaborateur = { nomComplet: "Awa Diallo", identifiant: "awa", pin: "135790", motDePasse: "premier1", role: "gestionnaire" };

let bureau: SessionBureau;
let proprietaire: Navigateur;
let telephone: Navigateur;
let lien = "";

beforeAll(async () => {
  bureau = await demarrerBureau(homeTemporaire(), { OKAVIX_ECOUTE_WIFI: "127.0.0.1" });
  proprietaire = bureau.navigateur;
  await creerProprietaire(proprietaire);
  telephone = await demarrerTelephoneChromium();
});

afterAll(async () => {
  await toutArreter();
});

describe("un collègue rejoint l'équipe depuis Chromium sur téléphone", () => {
  it("ouvre le lien d'invitation lu à l'écran, sous le nom de la machine, hors contexte sécurisé", async () => {
    const code = await creerCollaborateur(proprietaire, AWA);
    const urlBase = await activerPartage(proprietaire);
    lien = await lienRejoindre(proprietaire, urlBase, code);
    expect(new URL(lien).hostname).toBe(NOM_MACHINE);

    await telephone.url(lien);
    await attendrePage(telephone);
    expect(await telephone.execute(() => ({ securise: isSecureContext, origine: location.origin, largeur: innerWidth }))).toEqual({
      securise: false,
      origine: new URL(lien).origin,
      largeur: 390,
    });
  });
});
