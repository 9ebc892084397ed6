// The accounts table's row buttons name the colleague they act on: "Inviter (15 min)" and
// "Révoquer" on every row are told apart by a screen reader, their visible text unchanged.
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Compte } from "../../access/compte.ts";
import { TableauComptes } from "./TableauComptes.tsx";

afterEach(cleanup);

const compte = (identifiant: string, nom_complet: string, actif: boolean): Compte => ({
  id: `id-${identifiant}`,
  identifiant,
  nom_affiche: nom_complet,
  nom_complet,
  role: "operateur",
  sel_hex: "",
  pin_hash_hex: "",
  actif,
  cree_le: "2026-01-01T00:00:00.000Z",
});

describe("accounts table", () => {
  it("names each row's buttons after its colleague, with the visible text kept", () => {
    render(
      <TableauComptes
        comptes={[compte("awa", "Awa Diallo", true), compte("paul", "Paul Mavoungou", true), compte("lea", "Léa Nkounkou", false)]}
        onInviter={vi.fn()}
        onBasculer={vi.fn()}
      />,
    );
    const noms = (debut: RegExp) => screen.getAllByRole("button", { name: debut }).map((b) => [b.getAttribute("aria-label"), b.textContent]);
    expect(noms(/^Inviter/)).toEqual([
      ["Inviter (15 min) : Awa Diallo (awa)", "Inviter (15 min)"],
      ["Inviter (15 min) : Paul Mavoungou (paul)", "Inviter (15 min)"],
    ]);
    expect(noms(/^(Révoquer|Réactiver)/)).toEqual([
      ["Révoquer Awa Diallo (awa)", "Révoquer"],
      ["Révoquer Paul Mavoungou (paul)", "Révoquer"],
      ["Réactiver Léa Nkounkou (lea)", "Réactiver"],
    ]);
  });
});
