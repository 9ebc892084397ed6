import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { EcranConnexion } from "./EcranConnexion.tsx";
import type { Compte } from "./compte.ts";

afterEach(cleanup);

/** A cheap stand-in digest: what matters here is which secret and salt are compared. */
const deriver = async (secret: string, sel: string) => `${secret}@${sel}`;

function compte(identifiant: string, role: string, pin: string, extra: Partial<Compte> = {}): Compte {
  return {
    id: `id-${identifiant}`,
    identifiant,
    nom_affiche: identifiant,
    nom_complet: `Nom ${identifiant}`,
    role,
    sel_hex: "ab",
    pin_hash_hex: `${pin}@ab`,
    actif: true,
    cree_le: "2026-12-01T10:00:00.000Z",
    ...extra,
  };
}

const tid = (id: string) => screen.getByTestId(id);
const valeur = (id: string) => (tid(id) as HTMLInputElement).value;

async function taperAuPave(pin: string) {
  for (const chiffre of pin) fireEvent.click(tid(`pave-${chiffre}`));
}

async function valider() {
  await act(async () => {
    fireEvent.click(tid("pave-ok"));
    await new Promise((r) => setTimeout(r, 5));
  });
}

describe("sign-in screen", () => {
  it("refuses a wrong PIN, empties the field, then signs in with the right one", async () => {
    const onConnexion = vi.fn();
    const proprio = compte("Chef", "proprietaire", "123456");
    render(<EcranConnexion comptes={[proprio]} raison="" onConnexion={onConnexion} deriver={deriver} />);
    expect(tid("connexion-raison").textContent).toBe("Session verrouillée — Déverrouillage local par PIN");
    expect(tid("connexion-statut").textContent).toBe("Saisissez vos 6 chiffres");

    await taperAuPave("654321");
    expect(tid("connexion-statut").textContent).toBe("6 / 6 chiffres saisis — prêt à déverrouiller");
    await valider();
    expect(screen.getByRole("alert").textContent).toBe("Code PIN incorrect. Veuillez réessayer.");
    expect(valeur("connexion-pin")).toBe("");
    expect(tid("connexion-pin").getAttribute("aria-invalid")).toBe("true");
    expect(tid("connexion-statut").textContent).toBe("Code PIN erroné — saisissez vos 6 chiffres");

    fireEvent.click(tid("pave-1"));
    expect(screen.queryByRole("alert")).toBeNull();
    expect(tid("connexion-pin").getAttribute("aria-invalid")).toBe("false");
    expect(tid("connexion-statut").textContent).toBe("Saisie en cours : 1 / 6 chiffres");
    await taperAuPave("23456");
    await valider();
    expect(onConnexion).toHaveBeenCalledWith(proprio);
  });

  it("shows its busy state, ignores the keypad and checks only once while the digest runs", async () => {
    let terminer!: (v: string) => void;
    const lent = vi.fn(() => new Promise<string>((fin) => (terminer = fin)));
    render(<EcranConnexion comptes={[compte("chef", "proprietaire", "123456")]} raison="" onConnexion={() => {}} deriver={lent} />);
    await taperAuPave("123456");
    await act(async () => {
      fireEvent.click(tid("pave-ok"));
      fireEvent.submit(tid("ecran-connexion"));
      await new Promise((r) => setTimeout(r, 5));
      fireEvent.click(tid("connexion-deverrouiller"));
      fireEvent.submit(tid("ecran-connexion"));
    });
    expect(lent).toHaveBeenCalledTimes(1);
    expect(tid("connexion-statut").textContent).toBe("Vérification sécurisée…");
    expect(tid("connexion-deverrouiller").textContent).toBe("Vérification...");
    expect((tid("connexion-deverrouiller") as HTMLButtonElement).disabled).toBe(true);
    expect((tid("pave-ok") as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(tid("pave-effacer"));
    fireEvent.click(tid("pave-7"));
    expect(valeur("connexion-pin")).toBe("123456");
    await act(async () => terminer("autre"));
    expect(tid("connexion-deverrouiller").textContent).toBe("Déverrouiller l'application");
    expect(screen.getByRole("alert").textContent).toBe("Code PIN incorrect. Veuillez réessayer.");
  });

  it("lists active accounts owner first then by identifiant, and keeps a revoked one out", async () => {
    const comptes = [compte("zoe", "lecteur", "111111"), compte("amine", "operateur", "222222"), compte("Chef", "proprietaire", "333333"), compte("bob", "lecteur", "444444", { actif: false })];
    render(<EcranConnexion comptes={comptes} raison="Session verrouillée manuellement." onConnexion={() => {}} deriver={deriver} />);
    expect(tid("connexion-raison").textContent).toBe("Session verrouillée manuellement.");
    const options = Array.from((tid("connexion-compte") as HTMLSelectElement).options).map((o) => o.textContent);
    expect(options).toEqual(["Nom Chef (Chef)", "Nom amine (amine)", "Nom zoe (zoe)"]);
    expect(valeur("connexion-compte")).toBe("Chef");
  });

  it.each([
    // typed identifiant, typed PIN, expected message (null = signed in)
    ["", "123456", "Sélectionnez ou saisissez votre identifiant."],
    ["CHEF", "12345", "Saisissez votre code PIN personnel à 6 chiffres."],
    ["inconnu", "123456", "Identifiant introuvable sur cet appareil."],
    ["revoque", "999999", "Ce compte a été révoqué par le Propriétaire."],
    ["  cHeF ", "123456", null],
  ])("with one active account the field is free text: %j / %j", async (identifiant, pin, message) => {
    const onConnexion = vi.fn();
    const comptes = [compte("Chef", "proprietaire", "123456"), compte("revoque", "lecteur", "999999", { actif: false })];
    render(<EcranConnexion comptes={comptes} raison="" onConnexion={onConnexion} deriver={deriver} />);
    expect(tid("connexion-compte").tagName).toBe("INPUT");
    fireEvent.change(tid("connexion-compte"), { target: { value: identifiant } });
    fireEvent.change(tid("connexion-pin"), { target: { value: pin } });
    await act(async () => {
      fireEvent.submit(tid("ecran-connexion"));
      await new Promise((r) => setTimeout(r, 5));
    });
    if (message === null) expect(onConnexion).toHaveBeenCalledTimes(1);
    else {
      expect(screen.getByRole("alert").textContent).toBe(message);
      expect(onConnexion).not.toHaveBeenCalled();
    }
  });

  it("keeps digits only, at most six, whatever is typed or pasted", () => {
    render(<EcranConnexion comptes={[compte("chef", "proprietaire", "123456")]} raison="" onConnexion={() => {}} deriver={deriver} />);
    fireEvent.change(tid("connexion-pin"), { target: { value: "12-34 5678" } });
    expect(valeur("connexion-pin")).toBe("123456");
    expect(tid("connexion-points").querySelectorAll(".okavix-pin-point-rempli")).toHaveLength(6);
    fireEvent.click(tid("pave-9"));
    expect(valeur("connexion-pin")).toBe("123456");
    fireEvent.click(tid("pave-effacer"));
    fireEvent.click(tid("pave-effacer"));
    expect(valeur("connexion-pin")).toBe("1234");
    expect(tid("connexion-statut").textContent).toBe("Saisie en cours : 4 / 6 chiffres");
    expect((tid("pave-ok") as HTMLButtonElement).disabled).toBe(true);
  });

  it("takes the keyboard's digits and Backspace while the focus is on the keypad, and signs in with Enter on OK", async () => {
    const onConnexion = vi.fn();
    render(<EcranConnexion comptes={[compte("chef", "proprietaire", "123456")]} raison="" onConnexion={onConnexion} deriver={deriver} />);
    tid("pave-5").focus();
    for (const key of ["1", "2", "9", "Backspace", "3", "4", "5", "6", "a"]) fireEvent.keyDown(document.activeElement!, { key });
    expect(valeur("connexion-pin")).toBe("123456");
    tid("pave-ok").focus();
    await act(async () => {
      // A focused button answers Enter with a click, as browsers do.
      fireEvent.click(document.activeElement!);
      await new Promise((r) => setTimeout(r, 5));
    });
    expect(onConnexion).toHaveBeenCalledTimes(1);
  });
});

describe("keypad bursts", () => {
  it("keeps every digit of presses that land before the next render", async () => {
    render(<EcranConnexion comptes={[compte("chef", "proprietaire", "123456")]} raison="" onConnexion={() => {}} deriver={deriver} />);
    act(() => {
      for (const chiffre of "9876543") (screen.getByTestId(`pave-${chiffre}`) as HTMLButtonElement).click();
    });
    expect((screen.getByTestId("connexion-pin") as HTMLInputElement).value).toBe("987654");
  });
});
