import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { AssistantInstallation } from "./AssistantInstallation.tsx";
import { CLE_BROUILLON_ASSISTANT } from "./assistant.ts";
import type { Compte } from "./compte.ts";

afterEach(() => {
  cleanup();
  localStorage.clear();
});

const deriver = async (secret: string, sel: string) => `${secret}@${sel}`;
const tid = (id: string) => screen.getByTestId(id);
const taper = (id: string, valeur: string) => fireEvent.change(tid(id), { target: { value: valeur } });
const MOT_DE_PASSE = "phrase de protection";
/** The data-protection password and its confirmation (both fields are on step 1). */
function motsDePasse(motDePasse = MOT_DE_PASSE, confirmation = motDePasse) {
  taper("assistant-mot-de-passe", motDePasse);
  taper("assistant-confirmation", confirmation);
}

async function creer() {
  await act(async () => {
    fireEvent.click(tid("assistant-creer"));
    await new Promise((r) => setTimeout(r, 5));
  });
}

function monter() {
  const enregistrer = vi.fn(async (_compte: Compte, _structure: unknown, _motDePasse: string) => {});
  const termine = vi.fn();
  const rendu = render(<AssistantInstallation creer={enregistrer} onTermine={termine} deriver={deriver} />);
  return { enregistrer, termine, rendu };
}

describe("set-up assistant", () => {
  it("finishes from step 1 with the defaults of step 2", async () => {
    const { enregistrer, termine } = monter();
    taper("assistant-pin", "4826a19");
    expect((tid("assistant-pin") as HTMLInputElement).value).toBe("482619");
    motsDePasse();
    await creer();
    expect(enregistrer).toHaveBeenCalledTimes(1);
    const [compte, structure, motDePasse] = enregistrer.mock.calls[0];
    expect(motDePasse).toBe(MOT_DE_PASSE);
    expect(compte).toMatchObject({ identifiant: "proprietaire", nom_affiche: "proprietaire", nom_complet: "proprietaire", role: "proprietaire", actif: true });
    expect(compte.sel_hex).toMatch(/^[0-9a-f]{32}$/);
    expect(compte.pin_hash_hex).toBe(`482619@${compte.sel_hex}`);
    expect(compte.id).toMatch(/^[0-9a-f-]{36}$/);
    expect(structure).toEqual({
      nomOrganisme: "Mon Entreprise",
      niveaux: [],
      paysCode: "CG",
      devise: "FCFA",
      mentionsDroite: "République du Congo\nDevise : FCFA (XAF)",
      villeSignature: "Brazzaville",
      signataireTitre: "",
      signataireNom: "",
      signataireFonction: "Le Directeur",
      afficherLogo: false,
      apposerSignature: false,
      apposerCachet: false,
    });
    expect(termine).toHaveBeenCalledWith(compte, structure);
    expect(localStorage.getItem(CLE_BROUILLON_ASSISTANT)).toBeNull();
  });

  it.each([
    ["   ", "123456", MOT_DE_PASSE, MOT_DE_PASSE, "L'identifiant Propriétaire est obligatoire."],
    ["chef", "12345", MOT_DE_PASSE, MOT_DE_PASSE, "Le code PIN doit comporter exactement 6 chiffres."],
    ["chef", "", MOT_DE_PASSE, MOT_DE_PASSE, "Le code PIN doit comporter exactement 6 chiffres."],
    ["chef", "123456", "", "", "Le mot de passe doit comporter au moins 10 caractères."],
    ["chef", "123456", "123456789", "123456789", "Le mot de passe doit comporter au moins 10 caractères."],
    ["chef", "123456", "ÉléphantÉ", "ÉléphantÉ", "Le mot de passe doit comporter au moins 10 caractères."],
    ["chef", "123456", MOT_DE_PASSE, `${MOT_DE_PASSE} `, "Les deux mots de passe ne correspondent pas."],
    ["chef", "123456", MOT_DE_PASSE, "", "Les deux mots de passe ne correspondent pas."],
  ])("refuses identifiant %j, PIN %j and passwords %j / %j", async (identifiant, pin, motDePasse, confirmation, message) => {
    const { enregistrer } = monter();
    taper("assistant-identifiant", identifiant);
    taper("assistant-pin", pin);
    motsDePasse(motDePasse, confirmation);
    await creer();
    expect(tid("assistant-erreur").textContent).toBe(message);
    expect(enregistrer).not.toHaveBeenCalled();
  });

  it("brings back step 1 when its fields are refused from step 2", async () => {
    const { enregistrer } = monter();
    fireEvent.click(tid("assistant-suivant"));
    await creer();
    expect(tid("assistant-erreur").textContent).toBe("Le code PIN doit comporter exactement 6 chiffres.");
    expect(screen.queryByTestId("assistant-etape-1")).not.toBeNull();
    expect(screen.queryByTestId("assistant-pin")).not.toBeNull();
    taper("assistant-pin", "123456");
    fireEvent.click(tid("assistant-suivant"));
    await creer();
    expect(tid("assistant-erreur").textContent).toBe("Le mot de passe doit comporter au moins 10 caractères.");
    expect(screen.queryByTestId("assistant-mot-de-passe")).not.toBeNull();
    expect(enregistrer).not.toHaveBeenCalled();
  });

  it("accepts a password of exactly ten characters, counted as the user sees them", async () => {
    const { enregistrer } = monter();
    taper("assistant-pin", "123456");
    motsDePasse("ÉléphantÉé");
    await creer();
    expect(enregistrer.mock.calls[0]?.[2]).toBe("ÉléphantÉé");
  });

  it("says once what the password is for, tied to both fields", () => {
    monter();
    const explication = tid("assistant-explication");
    expect(explication.textContent).toBe(
      "Ce mot de passe ouvre vos fiches sur un autre ordinateur ; il ne peut pas être retrouvé : notez-le en lieu sûr.",
    );
    expect(screen.getByLabelText("Mot de passe de protection des données *").getAttribute("aria-describedby")).toBe(explication.id);
    expect(screen.getByLabelText("Confirmer le mot de passe *").getAttribute("type")).toBe("password");
  });

  it("restores the step and the typed fields after a reload, never the PIN nor the password", async () => {
    const { rendu } = monter();
    taper("assistant-identifiant", "Directrice");
    taper("assistant-pin", "112233");
    motsDePasse();
    taper("assistant-pays", "CD");
    fireEvent.click(tid("assistant-suivant"));
    taper("assistant-nom-organisme", "Clinique juridique");
    taper("assistant-signataire-fonction", "");
    const brouillon = localStorage.getItem(CLE_BROUILLON_ASSISTANT);
    expect(brouillon).toContain("Clinique juridique");
    expect(brouillon).not.toContain("112233");
    expect(brouillon).not.toContain(MOT_DE_PASSE);
    rendu.unmount();

    const { enregistrer } = monter();
    expect((tid("assistant-nom-organisme") as HTMLInputElement).value).toBe("Clinique juridique");
    fireEvent.click(tid("assistant-precedent"));
    expect((tid("assistant-identifiant") as HTMLInputElement).value).toBe("Directrice");
    expect((tid("assistant-pin") as HTMLInputElement).value).toBe("");
    expect((tid("assistant-mot-de-passe") as HTMLInputElement).value).toBe("");
    taper("assistant-pin", "112233");
    motsDePasse();
    await creer();
    const [compte, structure] = enregistrer.mock.calls[0];
    expect(compte.identifiant).toBe("Directrice");
    expect(structure).toMatchObject({ nomOrganisme: "Clinique juridique", paysCode: "CD", devise: "CDF", mentionsDroite: "République démocratique du Congo\nDevise : CDF (CDF)", signataireFonction: "Le Responsable" });
  });

  it("ignores draft fields of the wrong type and an unreadable draft", () => {
    localStorage.setItem(CLE_BROUILLON_ASSISTANT, JSON.stringify({ etape: "2", identifiant: 42, villeSignature: "Pointe-Noire" }));
    const { rendu } = monter();
    expect(screen.queryByTestId("assistant-etape-1")).not.toBeNull();
    expect((tid("assistant-identifiant") as HTMLInputElement).value).toBe("proprietaire");
    fireEvent.click(tid("assistant-suivant"));
    expect((tid("assistant-ville") as HTMLInputElement).value).toBe("Pointe-Noire");
    rendu.unmount();
    localStorage.setItem(CLE_BROUILLON_ASSISTANT, "{pas du json");
    monter();
    expect((tid("assistant-identifiant") as HTMLInputElement).value).toBe("proprietaire");
  });

  it("creates one account only, even when submitted twice, and reports a storage failure", async () => {
    let terminer!: () => void;
    const enregistrer = vi.fn(() => new Promise<void>((fin) => (terminer = fin)));
    render(<AssistantInstallation creer={enregistrer} onTermine={() => {}} deriver={deriver} />);
    taper("assistant-pin", "123456");
    motsDePasse();
    await act(async () => {
      fireEvent.submit(tid("assistant-installation"));
      fireEvent.submit(tid("assistant-installation"));
      await new Promise((r) => setTimeout(r, 5));
      fireEvent.submit(tid("assistant-installation"));
    });
    expect(enregistrer).toHaveBeenCalledTimes(1);
    expect((tid("assistant-creer") as HTMLButtonElement).disabled).toBe(true);
    await act(async () => terminer());
    cleanup();

    const echec = vi.fn(async () => {
      throw new Error("QuotaExceededError");
    });
    render(<AssistantInstallation creer={echec} onTermine={() => {}} deriver={deriver} />);
    taper("assistant-pin", "123456");
    motsDePasse();
    await creer();
    expect(tid("assistant-erreur").textContent).toBe("Création du compte impossible : QuotaExceededError");
    expect((tid("assistant-creer") as HTMLButtonElement).disabled).toBe(false);
  });
});
