import "fake-indexeddb/auto";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { db, enregistrerFiche, lireTombstones, supprimerFiches, verifierChaineJournal } from "../../data/index.ts";
import { garderConflits, lireConflitsGardes } from "./conflitsGardes.ts";
import { ajouterConflits, conflitsEnAttente, type ConflitSync } from "./fileConflits.ts";
import { ModaleConflitsSync } from "./ModaleConflitsSync.tsx";
import { viderBaseEtConflitsAutourDesTests } from "./test-fenetre.ts";

const TABLE = "permanences_ecoute_juridique";

viderBaseEtConflitsAutourDesTests();

describe("ModaleConflitsSync", () => {
  it("shows the first conflict field by field, and Reporter drops the whole queue without touching a record", async () => {
    const local = await enregistrerFiche(TABLE, { id: "0123456789abcdef", beneficiaire_nom: "Mme A", observations: "vue" }, "chef");
    const conflits: ConflitSync[] = [
      { table: TABLE, id: local!.id, local, distant: { ...local, version_enregistrement: 1, beneficiaire_nom: "Mme B", champ_libre: 3 }, source: "paquet" },
      { table: TABLE, id: "x2", local: null, distant: { id: "x2" }, source: "wifi" },
      { table: "table_inconnue", id: "x3", local: null, distant: { id: "x3" }, source: "wifi" },
    ];
    ajouterConflits(conflits);
    render(<ModaleConflitsSync utilisateur="chef" />);
    const fenetre = screen.getByRole("dialog", { name: "Résolution de conflit de synchronisation" });
    expect(within(fenetre).getByRole("heading").textContent).toBe("Conflit de synchronisation (3 restants)");
    expect(fenetre.textContent).toContain("Fiche 0123456789ab · Conflit paquet local (.json)");
    const lignes = within(fenetre).getAllByRole("row").map((r) => [...r.querySelectorAll("th,td")].map((c) => c.textContent));
    expect(lignes[0]).toEqual(["Champ", "Ma version locale (v1)", "Version distante / Maître (v1)"]);
    expect(lignes.find((l) => l[1] === "Mme A")).toEqual([expect.any(String), "Mme A", "Mme B"]);
    expect(lignes.find((l) => l[0] === "champ_libre")).toEqual(["champ_libre", "—", "3"]);
    expect(fenetre.querySelectorAll("[data-differe]")).toHaveLength(2);

    await userEvent.click(screen.getByRole("button", { name: "Reporter" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(conflitsEnAttente()).toEqual([]);
    expect(await db.tableModule(TABLE).get(local!.id)).toEqual(local);
  });

  it("Escape puts the conflicts off like Reporter, without touching a record", async () => {
    const local = await enregistrerFiche(TABLE, { id: "0123456789abcdef", beneficiaire_nom: "Mme A" }, "chef");
    ajouterConflits([{ table: TABLE, id: local!.id, local, distant: { ...local, beneficiaire_nom: "Mme B" }, source: "wifi" }]);
    render(<ModaleConflitsSync utilisateur="chef" />);
    expect(screen.getByRole("dialog").contains(document.activeElement)).toBe(true);
    await userEvent.keyboard("{Escape}");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(conflitsEnAttente()).toEqual([]);
    expect(await db.tableModule(TABLE).get(local!.id)).toEqual(local);
  });

  it("keeping the local version stores it above both versions and journals the choice", async () => {
    const local = await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "Mme A" }, "chef");
    await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "Mme A." }, "chef");
    const stockee = await db.tableModule(TABLE).get("f1");
    ajouterConflits([{ table: TABLE, id: "f1", local: stockee!, distant: { ...local, version_enregistrement: 2, beneficiaire_nom: "Mme Z" }, source: "paquet" }]);
    const onResolu = vi.fn();
    render(<ModaleConflitsSync utilisateur="chef" onResolu={onResolu} />);
    await userEvent.click(screen.getByRole("button", { name: "Garder ma version locale" }));
    await waitFor(() => expect(onResolu).toHaveBeenCalledWith("Conflit résolu sur f1 (version locale conservée).", expect.anything()));
    const apres = await db.tableModule(TABLE).get("f1");
    expect(apres).toMatchObject({ beneficiaire_nom: "Mme A.", version_enregistrement: 3 });
    expect(apres!.op_uuid).not.toBe(stockee!.op_uuid);
    const derniere = (await db.journal.orderBy("horodatage").toArray()).at(-1);
    expect(derniere).toMatchObject({ utilisateur: "chef", action: "CONFLIT_RESOLU_LOCAL", cible: `${TABLE}:f1`, details: "version=3" });
    expect((await verifierChaineJournal()).intact).toBe(true);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("taking a colleague's version of a record deleted here brings it back and drops its tombstone; keeping the deletion writes nothing", async () => {
    const fiche = await enregistrerFiche(TABLE, { id: "f1", beneficiaire_nom: "Mme A" }, "chef");
    await enregistrerFiche(TABLE, { id: "f2", beneficiaire_nom: "M. B" }, "chef");
    await supprimerFiches(TABLE, ["f1", "f2"], "chef");
    const conflits: ConflitSync[] = [
      { table: TABLE, id: "f1", local: null, distant: { ...fiche, version_enregistrement: 2, beneficiaire_nom: "Mme A (collègue)" }, source: "wifi" },
      { table: TABLE, id: "f2", local: null, distant: { id: "f2", version_enregistrement: 2 }, source: "wifi" },
    ];
    await garderConflits(conflits);
    ajouterConflits(conflits);
    render(<ModaleConflitsSync utilisateur="chef" />);
    await userEvent.click(screen.getByRole("button", { name: "Prendre la version distante" }));
    await waitFor(() => expect(screen.getByRole("heading").textContent).toBe("Conflit de synchronisation (1 restant)"));
    await userEvent.click(screen.getByRole("button", { name: "Garder ma version locale" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(await db.tableModule(TABLE).get("f1")).toMatchObject({ beneficiaire_nom: "Mme A (collègue)", version_enregistrement: 3 });
    expect(await db.tableModule(TABLE).get("f2")).toBeUndefined();
    expect((await lireTombstones()).map((t) => t.id)).toEqual(["f2"]);
    expect(await lireConflitsGardes()).toEqual([]);
  });
});
