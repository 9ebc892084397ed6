import { cleanup, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { MutationEnAttente, VueCompteCollaborateur } from "../client/contrat.ts";
import { BanniereCollaborateur, texteBanniere } from "./BanniereCollaborateur.tsx";

afterEach(cleanup);

const AWA: VueCompteCollaborateur = { id: "c1", identifiant: "awa", nom_complet: "Awa Diop", role: "operateur" };
const attente = (n: number): MutationEnAttente[] =>
  Array.from({ length: n }, (_, i) => ({ op_uuid: `op${i}`, type: "upsert", table: "t", cree_le: "2026-01-01T00:00:00.000Z" }));

describe("texteBanniere", () => {
  it.each<[VueCompteCollaborateur, boolean, number, string]>([
    [AWA, true, 0, "Connecté au Wi-Fi équipe · Awa Diop (Opérateur)"],
    [AWA, false, 3, "Hors ligne (brouillons locaux actifs) · Awa Diop (Opérateur) · 3 opération(s) en attente"],
    [{ ...AWA, role: "gestionnaire" }, true, 1, "Connecté au Wi-Fi équipe · Awa Diop (Gestionnaire) · 1 opération(s) en attente"],
    [{ id: "c2", identifiant: "koffi", role: "inconnu" }, true, 0, "Connecté au Wi-Fi équipe · koffi (Lecteur)"],
  ])("%j online=%s queued=%i", (compte, enLigne, n, attendu) => {
    expect(texteBanniere(compte, enLigne, n)).toBe(attendu);
  });
});

describe("BanniereCollaborateur", () => {
  it("takes the offline colour, and its buttons synchronise (once at a time) and sign out", async () => {
    let finir: () => void = () => undefined;
    const onSynchroniser = vi.fn(() => new Promise<void>((r) => (finir = r)));
    const onDeconnexion = vi.fn();
    const { rerender } = render(<BanniereCollaborateur compte={AWA} enLigne={false} file={attente(2)} onSynchroniser={onSynchroniser} onDeconnexion={onDeconnexion} />);
    const banniere = screen.getByTestId("banniere-collaborateur");
    expect(banniere.className).toContain("okavix-hors-ligne");
    expect(banniere.textContent).toContain("2 opération(s) en attente");

    await userEvent.click(screen.getByRole("button", { name: "Synchroniser" }));
    await userEvent.click(screen.getByRole("button", { name: "Synchroniser" }));
    expect(onSynchroniser).toHaveBeenCalledTimes(1);
    finir();
    await waitFor(() => expect((screen.getByRole("button", { name: "Synchroniser" }) as HTMLButtonElement).disabled).toBe(false));

    rerender(<BanniereCollaborateur compte={AWA} enLigne file={[]} onSynchroniser={onSynchroniser} onDeconnexion={onDeconnexion} />);
    expect(banniere.className).toContain("okavix-en-ligne");
    expect(banniere.textContent).not.toContain("en attente");
    expect(screen.queryByTestId("banniere-collaborateur-avis")).toBeNull();
    rerender(<BanniereCollaborateur compte={AWA} enLigne file={[]} avis="Opération en attente refusée par l'appareil maître : Rôle Lecteur." onSynchroniser={onSynchroniser} onDeconnexion={onDeconnexion} />);
    expect(screen.getByRole("alert").textContent).toBe("Opération en attente refusée par l'appareil maître : Rôle Lecteur.");
    await userEvent.click(screen.getByRole("button", { name: "Déconnexion" }));
    expect(onDeconnexion).toHaveBeenCalledTimes(1);
  });
});
