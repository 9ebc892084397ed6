/**
 * A colleague's whole way in, through the screens, against the real collaboration server on
 * 127.0.0.1: the owner publishes an office with one colleague and an invitation; the colleague
 * joins with the code, replaces the initial credentials, and lands on the received registers.
 */
import "fake-indexeddb/auto";
import { cleanup, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { MODULES } from "../config/index.ts";
import { creerApiCollaborateur } from "../collab/client/apiCollaborateur.ts";
import { creerClientCollaborateur, type ClientCollaborateurPilote } from "../collab/client/clientCollaborateur.ts";
import type { InfoProprietaire } from "../collab/client/contrat.ts";
import { deriverRapide, ouvrirBureau, type Bureau } from "../collab/client/test-utils.ts";
import { viderConflits } from "../collab/sync/index.ts";
import { enregistrerFiche } from "../data/index.ts";
import { viderBase } from "../data/test-utils.ts";
import { InterfacePrincipaleDifferee } from "./App.tsx";
import { AppCollaborateur } from "./AppCollaborateur.tsx";

const [PREMIER] = MODULES;
let bureau: Bureau | undefined;
let client: ClientCollaborateurPilote | undefined;

beforeAll(() => InterfacePrincipaleDifferee.precharger());
beforeEach(async () => {
  window.scrollTo = () => {};
  await viderBase();
  localStorage.clear();
  sessionStorage.clear();
  viderConflits();
});
afterEach(() => {
  cleanup();
  client?.arreter();
  bureau?.fermer();
  bureau = undefined;
});

const saisir = async (testId: string, valeur: string) => userEvent.type(screen.getByTestId(testId), valeur);

describe("a colleague's browser against the owner device", () => {
  it("joins with the invitation code, personalises the first access and sees the owner's registers under the banner", async () => {
    bureau = await ouvrirBureau(deriverRapide);
    const collegue = await bureau.ajouterCollegue("Juriste1", "operateur");
    await enregistrerFiche(PREMIER.table, { beneficiaire_nom: "Mme Loemba", statut: "Résolu" }, "proprietaire");
    await enregistrerFiche(PREMIER.table, { beneficiaire_nom: "Essai" }, "proprietaire", true);
    await bureau.publier();
    const base = bureau.base;

    const info: InfoProprietaire = { app_nom: "Registre", app_version: "2.1.0", structure_nom: "", revision: 0, code_invitation: ` ${collegue.invitation.code}99 ` };
    render(
      <AppCollaborateur
        info={info}
        creerClient={(i) => (client = creerClientCollaborateur(i, { api: creerApiCollaborateur({ base, delaiMs: 3000 }), deriver: deriverRapide, document: null }))}
      />,
    );
    await waitFor(() => expect(screen.getByTestId("rejoindre-code")).toBeTruthy());
    expect((screen.getByTestId("rejoindre-code") as HTMLInputElement).value).toBe(collegue.invitation.code);
    await userEvent.click(screen.getByTestId("rejoindre-valider-code"));

    await waitFor(() => expect(screen.getByTestId("rejoindre-premier-acces")).toBeTruthy(), { timeout: 5000 });
    expect((screen.getByTestId("rejoindre-identifiant") as HTMLInputElement).value).toBe("juriste1");
    await saisir("rejoindre-mot-de-passe", collegue.motDePasse);
    await saisir("rejoindre-pin", collegue.pin);
    await saisir("rejoindre-nouveau-mot-de-passe", "personnel-99");
    await saisir("rejoindre-confirmation-mot-de-passe", "personnel-99");
    await saisir("rejoindre-nouveau-pin", "246802");
    await saisir("rejoindre-confirmation-pin", "246802");
    await userEvent.click(screen.getByTestId("rejoindre-se-connecter"));

    await waitFor(() => expect(screen.getByTestId("ecran-accueil")).toBeTruthy(), { timeout: 8000 });
    expect(screen.getByTestId("banniere-collaborateur-texte").textContent).toBe("Connecté au Wi-Fi équipe · Juriste Juriste1 (Opérateur)");
    await waitFor(() => expect(screen.getByTestId(`compte-${PREMIER.id}`).textContent).toBe("1"));

    // The new credentials are the ones in force: sign out, then back in directly with them.
    await userEvent.click(screen.getByRole("button", { name: "Déconnexion" }));
    await waitFor(() => expect(screen.getByTestId("rejoindre-raison").textContent).toBe("Vous avez été déconnecté de l'équipe."));
    await userEvent.click(screen.getByTestId("rejoindre-onglet-connexion"));
    await saisir("rejoindre-identifiant", "JURISTE1");
    await saisir("rejoindre-mot-de-passe", "personnel-99");
    await saisir("rejoindre-pin", "246802");
    await userEvent.click(screen.getByTestId("rejoindre-se-connecter"));
    await waitFor(() => expect(screen.getByTestId("ecran-accueil")).toBeTruthy(), { timeout: 8000 });
  }, 30000);
});
