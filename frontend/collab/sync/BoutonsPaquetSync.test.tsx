import "fake-indexeddb/auto";
import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { db } from "../../data/index.ts";
import { viderBase } from "../../data/test-utils.ts";
import { BoutonsPaquetSync } from "./BoutonsPaquetSync.tsx";

const TABLE = "permanences_ecoute_juridique";

beforeEach(viderBase);
afterEach(cleanup);

describe("BoutonsPaquetSync", () => {
  it("imports a chosen file and shows the result; a file that is not JSON is refused with the message", async () => {
    const onMessage = vi.fn();
    const onImporte = vi.fn();
    render(<BoutonsPaquetSync utilisateur="chef" onMessage={onMessage} onImporte={onImporte} />);
    const champ = screen.getByLabelText("Importer paquet sync (.json)");
    const paquet = JSON.stringify({ version_format: 1, tables: { [TABLE]: [{ id: "f1", version_enregistrement: 1, beneficiaire_nom: "Mme A" }] }, tombstones: [] });
    await userEvent.upload(champ, new File([paquet], "sync-jvp-1.json", { type: "application/json" }));
    await vi.waitFor(() => expect(onMessage).toHaveBeenCalledWith("Synchronisation : 1 ajouté(s), 0 mis à jour, 0 supprimé(s), 0 conflit(s) à arbitrer."));
    expect(onImporte).toHaveBeenCalledTimes(1);
    expect(await db.tableModule(TABLE).get("f1")).toMatchObject({ beneficiaire_nom: "Mme A" });

    await userEvent.upload(champ, new File(["<html>"], "page.json", { type: "application/json" }));
    await vi.waitFor(() => expect(onMessage).toHaveBeenLastCalledWith("Fichier de synchronisation invalide."));
    expect(onImporte).toHaveBeenCalledTimes(1);
  });

  it("exports through the host's file save, without opening the file, and shows its message", async () => {
    const invoke = vi.fn(async (_cmd: string, args?: Record<string, unknown>) => `/Documents/OKAVIX/${String(args?.nomFichier)}`);
    (globalThis as { __OKAVIX__?: unknown }).__OKAVIX__ = { core: { invoke } };
    try {
      const onMessage = vi.fn();
      render(<BoutonsPaquetSync utilisateur="chef" onMessage={onMessage} />);
      await userEvent.click(screen.getByRole("button", { name: "Exporter paquet sync (.json)" }));
      await vi.waitFor(() => expect(onMessage).toHaveBeenCalledTimes(1));
      const [commande, args] = invoke.mock.calls[0];
      expect(commande).toBe("enregistrer_fichier_local");
      expect(args).toMatchObject({ nomFichier: expect.stringMatching(/^sync-jvp-\d+\.json$/), ouvrirApres: false });
      expect(onMessage).toHaveBeenCalledWith(
        `Paquet de synchronisation exporté (incluant 0 suppression(s)). Fichier enregistré dans : /Documents/OKAVIX/${String(args?.nomFichier)}`,
      );
    } finally {
      delete (globalThis as { __OKAVIX__?: unknown }).__OKAVIX__;
    }
  });
});
