// The training cards' buttons are the same on every card: each name says which module it is for,
// the visible text unchanged.
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { MODULES } from "../config/index.ts";
import { CarteModuleFormation } from "./CarteModuleFormation.tsx";
import type { ResultatFormation } from "./evaluation.ts";

afterEach(cleanup);

const reussi = (moduleId: string): ResultatFormation => ({
  id: `a::${moduleId}`,
  apprenant_id: "a",
  apprenant_nom: "Awa",
  module_id: moduleId,
  etat: "reussi",
  note: 20,
  reference: "CERT-1",
});

describe("training cards", () => {
  it.each(["S'entraîner en mode formation", "Passer l'évaluation (/20)", "Sujet PDF", "Corrigé PDF", "Certificat officiel"])(
    "every \"%s\" button names its module",
    (action) => {
      const rappels = { onPratiquer: vi.fn(), onEvaluer: vi.fn(), onSujet: vi.fn(), onCorrige: vi.fn(), onCertificat: vi.fn() };
      render(
        <>
          {MODULES.map((module) => (
            <CarteModuleFormation key={module.id} module={module} resultat={reussi(module.id)} fichesEntrainement={0} {...rappels} />
          ))}
        </>,
      );
      const boutons = screen.getAllByRole("button", { name: new RegExp(`^${action.replace(/[()/]/g, "\\$&")} — `) });
      expect(boutons.map((b) => b.getAttribute("aria-label"))).toEqual(MODULES.map((m) => `${action} — ${m.nom}`));
      expect(boutons.every((b) => b.textContent === action)).toBe(true);
    },
  );
});
