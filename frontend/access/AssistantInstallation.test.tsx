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

async function creer() {
  await act(async () => {
    fireEvent.click(tid("assistant-creer"));
    await new Promise((r) => setTimeout(r, 5));
  });
}

function monter() {
  const enregistrer = vi.fn(async (_compte: Compte, _structure: unknown) => {});
  const termine = vi.fn();
  const rendu = render(<AssistantInstallation creer={enregistrer} onTermine={termine} deriver={deriver} />);
  return { enregistrer, termine, rendu };
}

describe("set-up assistant", () => {
  it("finishes from step 1 with the defaults of step 2", async () => {
    const { enregistrer, termine } = monter();
    taper("assistant-pin", "4826a19");
    expect((tid("assistant-pin") as HTMLInputElement).value).toBe("482619");
    await creer();
    expect(enregistrer).toHaveBeenCalledTimes(1);
    const [compte, structure] = enregistrer.mock.calls[0];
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
    ["   ", "123456", "L'identifiant Propriétaire est obligatoire."],
    ["chef", "12345", "Le code PIN doit comporter exactement 6 chiffres."],
    ["chef", "", "Le code PIN doit comporter exactement 6 chiffres."],
  ])("refuses identifiant %j with PIN %j", async (identifiant, pin, message) => {
    const { enregistrer } = monter();
    taper("assistant-identifiant", identifiant);
    taper("assistant-pin", pin);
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
    expect(enregistrer).not.toHaveBeenCalled();
  });

  it("restores the step and the typed fields after a reload, never the PIN", async () => {
    const { rendu } = monter();
    taper("assistant-identifiant", "Directrice");
    taper("assistant-pin", "112233");
    taper("assistant-pays", "CD");
    fireEvent.click(tid("assistant-suivant"));
    taper("assistant-nom-organisme", "Clinique juridique");
    taper("assistant-signataire-fonction", "");
    expect(localStorage.getItem(CLE_BROUILLON_ASSISTANT)).not.toContain("112233");
    rendu.unmount();

    const { enregistrer } = monter();
    expect((tid("assistant-nom-organisme") as HTMLInputElement).value).toBe("Clinique juridique");
    fireEvent.click(tid("assistant-precedent"));
    expect((tid("assistant-identifiant") as HTMLInputElement).value).toBe("Directrice");
    expect((tid("assistant-pin") as HTMLInputElement).value).toBe("");
    taper("assistant-pin", "112233");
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
    await creer();
    expect(tid("assistant-erreur").textContent).toBe("Création du compte impossible : QuotaExceededError");
    expect((tid("assistant-creer") as HTMLButtonElement).disabled).toBe(false);
  });
});
