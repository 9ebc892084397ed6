import "fake-indexeddb/auto";
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { db, enregistrerFiche } from "../../data/index.ts";
import { viderBase } from "../../data/test-utils.ts";
import { ajouterConflits, conflitsEnAttente, viderConflits } from "./fileConflits.ts";
import { SynchronisationProprietaire } from "./SynchronisationProprietaire.tsx";
import { abonnerStatutPartage, statutPartage, SYNCHRO_PROPRIETAIRE } from "./synchroProprietaire.ts";
import { api, HoteReel, portLibre } from "./test-utils.ts";

const TABLE = "permanences_ecoute_juridique";
type Fenetre = { __OKAVIX__?: { core: { invoke: (cmd: string, args?: Record<string, unknown>) => Promise<unknown> } } };

let hote: HoteReel;

beforeEach(async () => {
  await viderBase();
  viderConflits();
  vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
  hote = new HoteReel();
  (globalThis as Fenetre).__OKAVIX__ = { core: { invoke: (cmd, args) => hote.appelBrut(cmd, args) } };
});
afterEach(() => {
  cleanup();
  SYNCHRO_PROPRIETAIRE.desarmer();
  delete (globalThis as Fenetre).__OKAVIX__;
  hote.fermer();
  vi.useRealTimers();
});

describe("SynchronisationProprietaire", () => {
  it("takes back a running server at start-up and keeps pulling every two seconds after the interface is gone (locked screen)", async () => {
    await db.comptes.put({ id: "c1", identifiant: "juriste1", role: "operateur", actif: true, sel_hex: "aa", pin_hash_hex: "11", premier_acces: false });
    const port = await portLibre();
    await hote.appel("demarrer_serveur_wifi", { port, snapshotJson: JSON.stringify({ comptes: await db.comptes.toArray() }) });
    const base = `http://127.0.0.1:${port}/api/wifi`;
    const token = String((await api(base, "/login", { identifiant: "juriste1", pin_hash_hex: "11" })).token);
    await api(base, "/mutate", { op_uuid: "op-1", type: "upsert", table: TABLE, record: { id: "f1", beneficiaire_nom: "avant" } }, token);

    const statuts: boolean[] = [];
    const desabonner = abonnerStatutPartage((s) => statuts.push(s.actif));
    const onDonneesChangees = vi.fn();
    const { unmount } = render(<SynchronisationProprietaire utilisateur="chef" onDonneesChangees={onDonneesChangees} />);
    await vi.waitFor(() => expect(statutPartage().actif).toBe(true));
    desabonner();
    expect(statuts).toContain(true);
    await vi.waitFor(async () => expect(await db.tableModule(TABLE).get("f1")).toBeDefined());
    expect(onDonneesChangees).toHaveBeenCalled();

    unmount();
    await api(base, "/mutate", { op_uuid: "op-2", type: "upsert", table: TABLE, record: { id: "f2", beneficiaire_nom: "pendant le verrouillage" } }, token);
    await act(() => vi.advanceTimersByTimeAsync(2000));
    await vi.waitFor(async () => expect(await db.tableModule(TABLE).get("f2")).toMatchObject({ beneficiaire_nom: "pendant le verrouillage" }));
    const journal = await db.journal.orderBy("horodatage").toArray();
    expect(journal.map((e) => [e.utilisateur, e.action])).toEqual([
      ["juriste1", "CREATION"],
      ["juriste1", "CREATION"],
    ]);
  });

  it("the shell's back action closes the conflict window and puts the conflicts off", async () => {
    const fiche = await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "A" }, "chef");
    ajouterConflits([{ table: TABLE, id: "f1", local: fiche, distant: { ...fiche, beneficiaire_nom: "B" }, source: "paquet" }]);
    render(<SynchronisationProprietaire utilisateur="chef" />);
    expect(screen.getByRole("dialog", { name: "Résolution de conflit de synchronisation" })).toBeTruthy();
    const retour = new Event("okavix-back-viewer", { cancelable: true });
    act(() => void window.dispatchEvent(retour));
    expect(retour.defaultPrevented).toBe(true);
    expect(conflitsEnAttente()).toEqual([]);
    expect(screen.queryByRole("dialog")).toBeNull();
    const sansConflit = new Event("okavix-back-viewer", { cancelable: true });
    window.dispatchEvent(sansConflit);
    expect(sansConflit.defaultPrevented).toBe(false);
  });
});
