import { cleanup, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { APPLICATION } from "../../config/index.ts";
import type { ClientCollaborateur, DemandeConnexion, InfoProprietaire, ResultatRejoindre, ResultatSel } from "../client/contrat.ts";
import { EcranRejoindre } from "./EcranRejoindre.tsx";

afterEach(cleanup);

const INFO: InfoProprietaire = { app_nom: "App", app_version: "2.1.0", structure_nom: "Clinique du Droit", revision: 4, code_invitation: "" };

type Fausse = Pick<ClientCollaborateur, "rejoindre" | "demanderSel" | "connecter">;

/** A client that answers what each test says and records what the screen sent. */
function fauxClient(reponses: { rejoindre?: ResultatRejoindre | Error; sel?: ResultatSel | Error; connecter?: string | null | Error } = {}) {
  const repondre = <T,>(reponse: T | Error | undefined, defaut: T): Promise<T> =>
    reponse instanceof Error ? Promise.reject(reponse) : Promise.resolve(reponse === undefined ? defaut : reponse);
  return {
    rejoindre: vi.fn<Fausse["rejoindre"]>(() => repondre(reponses.rejoindre, { ok: false })),
    demanderSel: vi.fn<Fausse["demanderSel"]>(() => repondre(reponses.sel, { ok: false })),
    connecter: vi.fn<Fausse["connecter"]>(() => repondre(reponses.connecter, null)),
  };
}

const champ = (testId: string) => screen.getByTestId(testId) as HTMLInputElement;
const libelles = () => [...document.querySelectorAll(".okavix-libelle")].map((e) => e.textContent);
const erreur = () => screen.queryByTestId("rejoindre-erreur")?.textContent ?? null;

async function remplir(valeurs: Record<string, string>) {
  for (const [testId, valeur] of Object.entries(valeurs)) {
    await userEvent.clear(champ(testId));
    if (valeur) await userEvent.type(champ(testId), valeur);
  }
}

describe("EcranRejoindre, invitation code", () => {
  it("opens on the code tab with the first six digits of the address's code, keeps digits only, and refuses a short code before any request", async () => {
    const client = fauxClient();
    render(<EcranRejoindre info={{ ...INFO, code_invitation: "12345678" }} client={client} raison="" />);
    expect(screen.getByRole("heading").textContent).toBe("Rejoindre l'équipe");
    expect(screen.getByTestId("rejoindre-sous-titre").textContent).toBe(`${APPLICATION.nom} · Clinique du Droit`);
    expect(screen.getByTestId("rejoindre-onglet-code").getAttribute("aria-selected")).toBe("true");
    expect(champ("rejoindre-code").value).toBe("123456");

    await remplir({ "rejoindre-code": "4 2a-7 b9" });
    expect(champ("rejoindre-code").value).toBe("4279");
    await userEvent.click(screen.getByTestId("rejoindre-valider-code"));
    expect(erreur()).toBe("Saisissez le code d'invitation à 6 chiffres fourni par le Propriétaire.");
    expect(client.rejoindre).not.toHaveBeenCalled();
  });

  it("names the local network when the owner device gave no organisation name", () => {
    render(<EcranRejoindre info={{ ...INFO, structure_nom: "" }} client={fauxClient()} raison="Vous avez été déconnecté de l'équipe." />);
    expect(screen.getByTestId("rejoindre-sous-titre").textContent).toBe(`${APPLICATION.nom} · Réseau Wi-Fi local de l'équipe`);
    expect(screen.getByTestId("rejoindre-raison").textContent).toBe("Vous avez été déconnecté de l'équipe.");
  });

  it.each<[string, ResultatRejoindre | Error, string]>([
    ["the owner's refusal", { ok: false, erreur: "Code d'invitation expiré." }, "Code d'invitation expiré."],
    ["a refusal without text", { ok: false }, "Code d'invitation refusé par l'appareil maître."],
    ["an acceptance without salt", { ok: true, identifiant: "awa" }, "Code d'invitation refusé par l'appareil maître."],
    ["a network failure", new Error("réseau"), "Impossible de joindre l'appareil maître sur le réseau Wi-Fi local."],
  ])("shows %s and stays on the code tab", async (_nom, reponse, message) => {
    const client = fauxClient({ rejoindre: reponse });
    render(<EcranRejoindre info={{ ...INFO, code_invitation: "246810" }} client={client} raison="" />);
    await userEvent.click(screen.getByTestId("rejoindre-valider-code"));
    await waitFor(() => expect(erreur()).toBe(message));
    expect(client.rejoindre).toHaveBeenCalledWith("246810");
    expect(screen.getByRole("heading").textContent).toBe("Rejoindre l'équipe");
  });

  it("an accepted first-access join opens the second tab with the identifier fixed, the first-access texts and block; same PIN refused before any request", async () => {
    const client = fauxClient({
      rejoindre: { ok: true, identifiant: "awa.diop", nom: "Awa Diop", sel_hex: "ab".repeat(16), a_mot_de_passe: true, premier_acces: true },
    });
    render(<EcranRejoindre info={{ ...INFO, code_invitation: "246810" }} client={client} raison="" />);
    await userEvent.click(screen.getByTestId("rejoindre-valider-code"));

    await waitFor(() => expect(screen.getByRole("heading").textContent).toBe("Connexion collaborateur"));
    expect(screen.getByTestId("rejoindre-information").textContent).toBe(
      "Invitation validée pour Awa Diop. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.",
    );
    expect(champ("rejoindre-identifiant").value).toBe("awa.diop");
    expect(champ("rejoindre-identifiant").readOnly).toBe(true);
    expect(libelles()).toEqual([
      "Identifiant collaborateur *",
      "Mot de passe initial (remis par le Propriétaire) *",
      "Code PIN initial à 6 chiffres *",
      "Nouveau mot de passe personnel (6+ car.) *",
      "Confirmer le nouveau mot de passe *",
      "Nouveau PIN (6 chiffres) *",
      "Confirmer le nouveau PIN *",
    ]);
    expect(screen.getByTestId("rejoindre-premier-acces").querySelector("legend")?.textContent).toBe("Premier accès — Personnalisation obligatoire");
    expect(screen.getByTestId("rejoindre-se-connecter").textContent).toBe("Enregistrer mes accès et ouvrir l'application");

    await remplir({
      "rejoindre-mot-de-passe": "initial1",
      "rejoindre-pin": "11 22 33x",
      "rejoindre-nouveau-mot-de-passe": "personnel1",
      "rejoindre-confirmation-mot-de-passe": "personnel1",
      "rejoindre-nouveau-pin": "112233",
      "rejoindre-confirmation-pin": "112233",
    });
    expect(champ("rejoindre-pin").value).toBe("112233");
    await userEvent.click(screen.getByTestId("rejoindre-se-connecter"));
    expect(erreur()).toBe("Choisissez un PIN personnel différent du PIN initial.");
    expect(client.demanderSel).not.toHaveBeenCalled();
    expect(client.connecter).not.toHaveBeenCalled();

    await remplir({ "rejoindre-nouveau-pin": "445566", "rejoindre-confirmation-pin": "445566" });
    await userEvent.click(screen.getByTestId("rejoindre-se-connecter"));
    await waitFor(() => expect(client.connecter).toHaveBeenCalledTimes(1));
    expect(client.connecter).toHaveBeenCalledWith<[DemandeConnexion]>({
      identifiant: "awa.diop",
      sel_hex: "ab".repeat(16),
      pin: "112233",
      mot_de_passe: "initial1",
      code_invite: "246810",
      nouveau_pin: "445566",
      nouveau_mot_de_passe: "personnel1",
    });
    expect(client.demanderSel).not.toHaveBeenCalled();
  });

  it("an accepted usual join asks for the personal credentials, without a password when the account has none", async () => {
    const client = fauxClient({ rejoindre: { ok: true, identifiant: "koffi", nom: "Koffi A.", sel_hex: "cd".repeat(16), a_mot_de_passe: false, premier_acces: false } });
    render(<EcranRejoindre info={{ ...INFO, code_invitation: "135790" }} client={client} raison="" />);
    await userEvent.click(screen.getByTestId("rejoindre-valider-code"));
    await waitFor(() => expect(screen.getByTestId("rejoindre-information").textContent).toBe("Invitation validée pour Koffi A.. Saisissez vos identifiants."));
    expect(libelles()).toEqual(["Identifiant collaborateur *", "Code PIN personnel à 6 chiffres *"]);
    expect(screen.queryByTestId("rejoindre-premier-acces")).toBeNull();
    expect(screen.getByTestId("rejoindre-se-connecter").textContent).toBe("Se connecter à l'équipe");
  });
});

describe("EcranRejoindre, direct sign-in", () => {
  const ouvrirConnexionDirecte = () => userEvent.click(screen.getByTestId("rejoindre-onglet-connexion"));

  it("lower-cases an identifier typed in capitals before the salt request and the sign-in, and shows the wait on the button", async () => {
    let repondre: (message: string | null) => void = () => undefined;
    const client = fauxClient({ sel: { ok: true, sel_hex: "ef".repeat(16), a_mot_de_passe: true, premier_acces: false } });
    client.connecter.mockImplementation(() => new Promise((r) => (repondre = r)));
    render(<EcranRejoindre info={INFO} client={client} raison="" />);
    await ouvrirConnexionDirecte();
    expect(screen.getByRole("heading").textContent).toBe("Connexion collaborateur");
    expect(libelles()).toEqual(["Identifiant collaborateur *", "Mot de passe personnel *", "Code PIN personnel à 6 chiffres *"]);

    await remplir({ "rejoindre-identifiant": "  AWA.Diop ", "rejoindre-mot-de-passe": "secret12", "rejoindre-pin": "987654" });
    await userEvent.click(screen.getByTestId("rejoindre-se-connecter"));
    await waitFor(() => expect(screen.getByTestId("rejoindre-se-connecter").textContent).toBe("Authentification sécurisée..."));
    expect(client.demanderSel).toHaveBeenCalledWith("awa.diop");
    await waitFor(() => expect(client.connecter).toHaveBeenCalled());
    expect(client.connecter.mock.calls[0][0]).toEqual({
      identifiant: "awa.diop",
      sel_hex: "ef".repeat(16),
      pin: "987654",
      mot_de_passe: "secret12",
      code_invite: "",
      nouveau_pin: "",
      nouveau_mot_de_passe: "",
    });
    repondre("Identifiants invalides.");
    await waitFor(() => expect(erreur()).toBe("Identifiants invalides."));
    expect(screen.getByTestId("rejoindre-se-connecter").textContent).toBe("Se connecter à l'équipe");
  });

  it("checks the identifier, then the PIN, before any request", async () => {
    const client = fauxClient();
    render(<EcranRejoindre info={INFO} client={client} raison="" />);
    await ouvrirConnexionDirecte();
    await userEvent.click(screen.getByTestId("rejoindre-se-connecter"));
    expect(erreur()).toBe("Saisissez votre identifiant collaborateur.");
    await remplir({ "rejoindre-identifiant": "awa", "rejoindre-pin": "12345" });
    await userEvent.click(screen.getByTestId("rejoindre-se-connecter"));
    expect(erreur()).toBe("Saisissez votre code PIN à 6 chiffres.");
    expect(client.demanderSel).not.toHaveBeenCalled();
  });

  it.each<[string, ResultatSel | Error, string]>([
    ["an unknown account", { ok: false }, "Compte collaborateur introuvable sur l'appareil maître."],
    ["the owner's refusal", { ok: false, erreur: "Compte désactivé." }, "Compte désactivé."],
    ["a network failure", new Error("réseau"), "Erreur de communication avec l'appareil maître sur le Wi-Fi local."],
  ])("stops on %s of the salt request", async (_nom, sel, message) => {
    const client = fauxClient({ sel });
    render(<EcranRejoindre info={INFO} client={client} raison="" />);
    await ouvrirConnexionDirecte();
    await remplir({ "rejoindre-identifiant": "awa", "rejoindre-mot-de-passe": "x", "rejoindre-pin": "123456" });
    await userEvent.click(screen.getByTestId("rejoindre-se-connecter"));
    await waitFor(() => expect(erreur()).toBe(message));
    expect(client.connecter).not.toHaveBeenCalled();
  });

  it("a first access found by the salt request shows the block and its message, then signs in with the salt kept", async () => {
    const client = fauxClient({ sel: { ok: true, sel_hex: "12".repeat(16), a_mot_de_passe: true, premier_acces: true }, connecter: new Error("coupure") });
    render(<EcranRejoindre info={INFO} client={client} raison="" />);
    await ouvrirConnexionDirecte();
    await remplir({ "rejoindre-identifiant": "awa", "rejoindre-mot-de-passe": "initial1", "rejoindre-pin": "123456" });
    await userEvent.click(screen.getByTestId("rejoindre-se-connecter"));
    await waitFor(() =>
      expect(erreur()).toBe("Premier accès détecté : définissez votre nouveau mot de passe personnel et votre nouveau PIN à 6 chiffres ci-dessous."),
    );
    expect(screen.getByTestId("rejoindre-premier-acces")).toBeTruthy();
    expect(client.connecter).not.toHaveBeenCalled();

    await remplir({
      "rejoindre-nouveau-mot-de-passe": "personnel1",
      "rejoindre-confirmation-mot-de-passe": "personnel1",
      "rejoindre-nouveau-pin": "654321",
      "rejoindre-confirmation-pin": "654321",
    });
    await userEvent.click(screen.getByTestId("rejoindre-se-connecter"));
    await waitFor(() => expect(erreur()).toBe("Erreur de communication avec l'appareil maître sur le Wi-Fi local."));
    expect(client.demanderSel).toHaveBeenCalledTimes(1);
    expect(client.connecter.mock.calls[0][0]).toMatchObject({ sel_hex: "12".repeat(16), nouveau_pin: "654321", nouveau_mot_de_passe: "personnel1" });
  });

  it("opening the second tab directly after a join forgets its salt and code", async () => {
    const client = fauxClient({
      rejoindre: { ok: true, identifiant: "awa", sel_hex: "ab".repeat(16), a_mot_de_passe: false, premier_acces: true },
      sel: { ok: true, sel_hex: "99".repeat(16), a_mot_de_passe: true, premier_acces: false },
    });
    render(<EcranRejoindre info={{ ...INFO, code_invitation: "246810" }} client={client} raison="" />);
    await userEvent.click(screen.getByTestId("rejoindre-valider-code"));
    await waitFor(() => expect(screen.getByTestId("rejoindre-premier-acces")).toBeTruthy());
    await userEvent.click(screen.getByTestId("rejoindre-onglet-code"));
    await ouvrirConnexionDirecte();
    expect(screen.queryByTestId("rejoindre-premier-acces")).toBeNull();
    expect(champ("rejoindre-identifiant").readOnly).toBe(false);
    expect(libelles()).toContain("Mot de passe personnel *");

    await remplir({ "rejoindre-mot-de-passe": "secret12", "rejoindre-pin": "123456" });
    await userEvent.click(screen.getByTestId("rejoindre-se-connecter"));
    await waitFor(() => expect(client.connecter).toHaveBeenCalled());
    expect(client.demanderSel).toHaveBeenCalledWith("awa");
    expect(client.connecter.mock.calls[0][0]).toMatchObject({ sel_hex: "99".repeat(16), code_invite: "", mot_de_passe: "secret12" });
  });

  it("a changed identifier asks for its own salt again", async () => {
    const client = fauxClient({ sel: { ok: true, sel_hex: "ab".repeat(16), a_mot_de_passe: true, premier_acces: false }, connecter: "Refus." });
    render(<EcranRejoindre info={INFO} client={client} raison="" />);
    await ouvrirConnexionDirecte();
    await remplir({ "rejoindre-identifiant": "awa", "rejoindre-mot-de-passe": "secret12", "rejoindre-pin": "123456" });
    await userEvent.click(screen.getByTestId("rejoindre-se-connecter"));
    await waitFor(() => expect(erreur()).toBe("Refus."));
    await remplir({ "rejoindre-identifiant": "koffi" });
    await userEvent.click(screen.getByTestId("rejoindre-se-connecter"));
    await waitFor(() => expect(client.connecter).toHaveBeenCalledTimes(2));
    expect(client.demanderSel.mock.calls).toEqual([["awa"], ["koffi"]]);
  });
});
