// Set-up on an emulated IndexedDB (fake-indexeddb): the order of the writes and everything they
// left behind, looked through for the password and the key.
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { bytesToHex } from "@noble/hashes/utils.js";
import { App, InterfacePrincipaleDifferee } from "./App.tsx";
import { servicesLocaux, type ServicesCoquille } from "./services.ts";
import { db } from "../data/base.ts";
import { cleDonneesInstallee, oublierCleDonnees } from "../data/chiffrement/cleActive.ts";
import { CLE_META_PROTECTION } from "../access/protection/baseChiffree.ts";
import { lireProtection, octetsEnBase64 } from "../access/protection/enveloppeCle.ts";
import { coffreMemoire, deriverRapide } from "../access/protection/protectionEssai.ts";

const MOT_DE_PASSE = "Phrase-Secrète-Du-Bureau";
const PIN = "314159";

// The main interface's script is large: on a busy machine it takes a while to load.
beforeAll(() => InterfacePrincipaleDifferee.precharger(), 60_000);
// A whole set-up on the emulated database: room for a busy machine (a bound, not a measure).
vi.setConfig({ testTimeout: 60_000 });
afterEach(() => {
  cleanup();
  oublierCleDonnees();
});

async function attendreQue(condition: () => boolean, essais = 200) {
  for (let essai = 0; essai < essais && !condition(); essai += 1) {
    await act(async () => {
      await new Promise((r) => setTimeout(r, 25));
    });
  }
  expect(condition()).toBe(true);
}

describe("set-up on the local database", () => {
  it("stores the wrapped key before any other row, and nowhere the password, the PIN or the key", async () => {
    window.scrollTo = () => {};
    const ecritures: string[] = [];
    // Every row created, in order, whatever the table.
    for (const table of db.tables) {
      table.hook("creating", (_cle, ligne) => {
        ecritures.push(table.name === "meta" ? `meta:${(ligne as { cle: string }).cle}` : table.name);
      });
    }
    const services: ServicesCoquille = {
      ...servicesLocaux,
      protection: { ...servicesLocaux.protection!, coffre: coffreMemoire().coffre, deriver: deriverRapide },
    };
    await act(async () => {
      render(<App services={services} deriver={(pin, sel) => deriverRapide(pin, sel, 1)} />);
    });
    fireEvent.change(screen.getByTestId("assistant-pin"), { target: { value: PIN } });
    fireEvent.change(screen.getByTestId("assistant-mot-de-passe"), { target: { value: MOT_DE_PASSE } });
    fireEvent.change(screen.getByTestId("assistant-confirmation"), { target: { value: MOT_DE_PASSE } });
    fireEvent.click(screen.getByTestId("assistant-creer"));
    await attendreQue(() => screen.queryByTestId("ecran-accueil") !== null);

    expect(ecritures[0]).toBe(`meta:${CLE_META_PROTECTION}`);
    expect(ecritures).toEqual(expect.arrayContaining(["comptes", "parametres", "journal"]));
    const ligne = lireProtection((await db.meta.get(CLE_META_PROTECTION))?.valeur);
    expect(ligne.systeme).not.toBeNull();

    const cle = cleDonneesInstallee()!;
    expect(cle).toHaveLength(32);
    const secrets = [MOT_DE_PASSE, PIN, bytesToHex(cle), octetsEnBase64(cle)];
    const ecrit: string[] = [];
    for (const table of db.tables) ecrit.push(JSON.stringify(await table.toArray()));
    for (const stockage of [localStorage, sessionStorage]) {
      for (let i = 0; i < stockage.length; i += 1) ecrit.push(`${stockage.key(i)}=${stockage.getItem(stockage.key(i)!)}`);
    }
    expect(ecrit.join("\n")).toContain("appareil_maitre");
    for (const secret of secrets) expect(ecrit.join("\n")).not.toContain(secret);
  });
});
