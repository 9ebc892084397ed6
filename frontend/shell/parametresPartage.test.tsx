import "fake-indexeddb/auto";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { statutPartage, SYNCHRO_PROPRIETAIRE } from "../collab/sync/index.ts";
import { viderConflits } from "../collab/sync/fileConflits.ts";
import { viderBase } from "../data/test-utils.ts";
import { InterfaceEssai } from "./interfaceEssai.tsx";

// Saving the organisation identity while sharing runs: colleagues' changes are pulled and the
// new identity published at once, not at the next two-second cycle. The interval is faked so
// that cycle never runs; waiting polls with setTimeout (the testing library's waitFor polls
// with the faked setInterval, and vi.waitFor would advance it).
type Fenetre = { __OKAVIX__?: { core: { invoke: (cmd: string, args?: Record<string, unknown>) => Promise<unknown> } } };
type Appel = { cmd: string; args?: Record<string, unknown> };

const STATUT = { actif: true, ip: "127.0.0.1", port: 47820, url_base: "http://127.0.0.1:47820", sessions: [], revision: 1 };
let appels: Appel[] = [];

beforeEach(async () => {
  await viderBase();
  viderConflits();
  localStorage.clear();
  window.scrollTo = () => {};
  // The two-second cycle never fires here: only the pull at start-up and the ones asked at once.
  vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
  appels = [];
  (globalThis as Fenetre).__OKAVIX__ = {
    core: {
      invoke: async (cmd, args) => {
        appels.push({ cmd, args });
        if (cmd === "etat_serveur_wifi") return JSON.stringify(STATUT);
        if (cmd === "tirer_mutations_wifi") return JSON.stringify({ mutations: [], sessions: [], revision: 1 });
        if (cmd === "maj_snapshot_wifi") return JSON.stringify({ ok: true, revision: 2 });
        if (cmd === "maj_difference_wifi") return JSON.stringify({ ok: true, revision: 2, publication: `p:${appels.length}` });
        throw new Error(`commande inattendue : ${cmd}`);
      },
    },
  };
});
afterEach(() => {
  cleanup();
  SYNCHRO_PROPRIETAIRE.desarmer();
  delete (globalThis as Fenetre).__OKAVIX__;
  vi.useRealTimers();
});

/** Retries `lire` until it stops throwing, every 25 ms, at most `essais` times. */
async function attendre<T>(lire: () => T, essais = 400): Promise<T> {
  for (let essai = 1; ; essai++) {
    try {
      return lire();
    } catch (erreur) {
      if (essai >= essais) throw erreur;
    }
    await new Promise((fin) => setTimeout(fin, 25));
  }
}

/** What each publish sent: the whole snapshot first, then what changed since the one before. */
const publies = () =>
  appels.filter((a) => a.cmd === "maj_snapshot_wifi" || a.cmd === "maj_difference_wifi").map((a) => JSON.parse(String(a.args?.snapshotJson ?? a.args?.differenceJson)));

describe("saving the identity while sharing runs", () => {
  it("pulls and publishes the new identity at once", async () => {
    render(<InterfaceEssai />);
    await attendre(() => expect(statutPartage().actif).toBe(true));
    await attendre(() => expect(publies()).toHaveLength(1));
    const avant = appels.length;

    fireEvent.click(screen.getByTestId("entete-parametres"));
    // The settings screen arrives in its own script.
    const nom = await attendre(() => screen.getByTestId("parametres-nomOrganisme"));
    fireEvent.change(nom, { target: { value: "Maison du droit de Mfoa" } });
    fireEvent.click(screen.getByTestId("parametres-enregistrer-identite"));

    await attendre(() => expect(publies().at(-1)?.structure?.nomOrganisme).toBe("Maison du droit de Mfoa"), 80);
    expect(appels.slice(avant).map((a) => a.cmd)).toEqual(["tirer_mutations_wifi", "maj_difference_wifi"]);
    // Only what changed: the identity, not the office again.
    expect(Object.keys(publies().at(-1))).toEqual(["structure"]);
  }, 20_000);
});
