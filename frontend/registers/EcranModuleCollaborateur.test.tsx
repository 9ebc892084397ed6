// The module screen on a collaborator's device: records from the published registers, every
// change sent through the mutation operation, the device's own database left alone.
import { act, cleanup, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { moduleParId, MODULES } from "../config/index.ts";
import { db, type DemandeMutation, type FicheModule, type ResultatMutation } from "../data/index.ts";
import { viderBase } from "../data/test-utils.ts";
import { EcranModule } from "./EcranModule.tsx";
import { oublierMemoireVues } from "./memoireVues.ts";
import type { ProprietesEcranModule } from "./proprietesEcran.ts";

const module5 = moduleParId("module5")!;
const TABLE = module5.table;
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
const MESSAGE_HORS_LIGNE = "Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.";
const MESSAGE_CONFLIT = "Conflit de version détecté (HTTP 409) : choisissez la version à conserver.";

type Registres = Record<string, FicheModule[]>;

/** A record as the owner device publishes it. */
function publiee(n: number, modifieLe: string, extra: Partial<FicheModule> = {}): FicheModule {
  return {
    id: `id-${n}`,
    op_uuid: `op-publie-${n}`,
    version_enregistrement: 4,
    cree_le: `2026-01-0${n}T08:00:00.000Z`,
    modifie_le: modifieLe,
    est_exemple: false,
    est_formation: false,
    code_ligne: `FON-00${n}`,
    date_operation: "10/11/2026",
    libelle_source: `Bailleur ${n}`,
    rubrique_sociale: "Dotation projet ONG",
    mode_reglement: "Virement projet",
    montant_attendu: 1000,
    montant_verse: 400,
    reste_a_payer: 600,
    statut: "En cours d'exécution",
    observations: "",
    ...extra,
  };
}

/** What the collaborator client does with a queued change: the registers shown replay it. */
function rejouer(registres: Registres, d: DemandeMutation): Registres {
  const liste = registres[d.table] ?? [];
  if (d.type === "delete") return { ...registres, [d.table]: liste.filter((f) => f.id !== d.id) };
  const fiche = d.record as FicheModule;
  const reste = liste.filter((f) => f.id !== fiche.id);
  return { ...registres, [d.table]: [fiche, ...reste] };
}

const OK: ResultatMutation = { ok: true };
const HORS_LIGNE: ResultatMutation = { ok: true, horsLigne: true, message: MESSAGE_HORS_LIGNE };

/**
 * Mounts the screen under a stand-in for the collaborator client: `repondre` answers each
 * mutation; an offline answer is replayed on the registers, as the client does.
 */
function monter(initiaux: Registres, repondre: (d: DemandeMutation) => ResultatMutation = () => OK, extra: Partial<ProprietesEcranModule> = {}) {
  const client = { publier: (_: Registres) => undefined as void, courants: initiaux };
  const muter = vi.fn(async (d: DemandeMutation) => {
    const reponse = repondre(d);
    if (reponse.horsLigne) client.publier(rejouer(client.courants, d));
    return reponse;
  });
  const donnees = vi.fn();
  function Hote() {
    const [registres, setRegistres] = useState<Registres>(initiaux);
    client.courants = registres;
    client.publier = (r) => setRegistres(r);
    return (
      <EcranModule
        module={module5}
        identifiant="awa"
        permissions={{ peutEcrire: true, peutSupprimer: true }}
        devise="FCFA"
        structure={{ nomOrganisme: "Clinique juridique" }}
        modeFormation={false}
        onPratiquer={() => undefined}
        onFormulaireModifie={() => undefined}
        onDonneesModifiees={donnees}
        onVueChange={() => undefined}
        distant={{ registres, muter }}
        {...extra}
      />
    );
  }
  render(<Hote />);
  return { muter, donnees, publier: (r: Registres) => act(() => client.publier(r)) };
}

const lignes = () => within(screen.getByTestId("liste-module5")).getAllByRole("row").slice(1);
const codes = () => lignes().map((r) => r.textContent?.match(/FON-\d{3}/)?.[0]);
const bandeau = () => screen.getByTestId("message-info-module").querySelector("span")?.textContent;
const champ = (cle: string) => screen.getByTestId(`champ-${cle}`) as HTMLInputElement;
const upserts = (muter: ReturnType<typeof monter>["muter"]) => muter.mock.calls.map(([d]) => d).filter((d) => d.type === "upsert");

async function modifier(code: string) {
  const ligne = lignes().find((r) => r.textContent?.includes(code))!;
  await userEvent.click(within(ligne).getByTestId("modifier-ligne-module5"));
}

/** Every module table and the journal of the device's own database are still empty. */
async function baseLocaleVide() {
  const tailles = await Promise.all([...MODULES.map((m) => db.tableModule(m.table).count()), db.journal.count()]);
  expect(tailles).toEqual(MODULES.map(() => 0).concat(0));
}

beforeEach(async () => {
  await viderBase();
  localStorage.clear();
  oublierMemoireVues();
  Object.defineProperty(window, "innerWidth", { configurable: true, value: 1280 });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("list from the published registers", () => {
  it("shows the module's records newest change first, without training records, and follows each new object", async () => {
    const { publier } = monter({
      [TABLE]: [
        publiee(1, "2026-02-01T10:00:00.000Z"),
        publiee(2, "2026-03-01T10:00:00.000Z"),
        publiee(3, "2026-04-01T10:00:00.000Z", { est_formation: true }),
      ],
      [moduleParId("module1")!.table]: [publiee(4, "2026-05-01T10:00:00.000Z")],
    });
    await waitFor(() => expect(codes()).toEqual(["FON-002", "FON-001"]));
    publier({
      [TABLE]: [
        publiee(1, "2026-06-01T10:00:00.000Z", { libelle_source: "Bailleur renommé" }),
        publiee(2, "2026-03-01T10:00:00.000Z"),
        publiee(5, "2026-05-01T10:00:00.000Z"),
      ],
    });
    await waitFor(() => expect(codes()).toEqual(["FON-001", "FON-005", "FON-002"]));
    expect(lignes()[0].textContent).toContain("Bailleur renommé");
    publier({});
    await waitFor(() => expect(screen.getByText(`Aucun élément enregistré dans ${module5.nom}.`)).toBeTruthy());
    await baseLocaleVide();
  });

  it("shows the new version of the record open in the sheet when the registers change", async () => {
    const { publier } = monter({ [TABLE]: [publiee(1, "2026-02-01T10:00:00.000Z")] });
    await waitFor(() => expect(codes()).toEqual(["FON-001"]));
    await userEvent.click(screen.getByRole("button", { name: "Ouvrir la fiche FON-001" }));
    expect(screen.getByTestId("fiche-module5").textContent).toContain("Version 4");
    publier({ [TABLE]: [publiee(1, "2026-02-02T10:00:00.000Z", { version_enregistrement: 5, libelle_source: "Bailleur B" })] });
    await waitFor(() => expect(screen.getByTestId("fiche-module5").textContent).toContain("Version 5"));
    expect(screen.getByTestId("fiche-module5").textContent).toContain("Bailleur B");
  });
});

describe("saving through the mutation operation", () => {
  it("keeps an open form's values when new registers arrive, and sends the version it was opened on", async () => {
    const { muter, publier } = monter({ [TABLE]: [publiee(1, "2026-02-01T10:00:00.000Z")] });
    await waitFor(() => expect(codes()).toEqual(["FON-001"]));
    await modifier("FON-001");
    await userEvent.clear(champ("libelle_source"));
    await userEvent.type(champ("libelle_source"), "Ma correction");
    publier({ [TABLE]: [publiee(1, "2026-02-02T10:00:00.000Z", { version_enregistrement: 5, libelle_source: "Correction d'un collègue" })] });
    await act(async () => {
      await new Promise((r) => setTimeout(r, 50));
    });
    expect(champ("libelle_source").value).toBe("Ma correction");
    await userEvent.click(screen.getByTestId("bouton-enregistrer"));
    await waitFor(() => expect(muter).toHaveBeenCalledTimes(1));
    // The owner device sees a change based on version 4 while it holds 5: a conflict, not an overwrite.
    expect(upserts(muter)[0]).toMatchObject({ base_version: 4, record: { libelle_source: "Ma correction", version_enregistrement: 5 } });
  });


  it("prepares an edit over the version the form opened on, with a new op_uuid each time and the computed fields", async () => {
    const { muter, donnees } = monter({ [TABLE]: [publiee(1, "2026-02-01T10:00:00.000Z")] });
    await waitFor(() => expect(codes()).toEqual(["FON-001"]));
    await modifier("FON-001");
    await userEvent.clear(champ("montant_verse"));
    await userEvent.type(champ("montant_verse"), "250");
    await userEvent.click(screen.getByTestId("bouton-enregistrer"));
    await waitFor(() => expect(bandeau()).toBe("Modifications enregistrées."));
    await modifier("FON-001");
    await userEvent.click(screen.getByTestId("bouton-enregistrer"));
    await waitFor(() => expect(muter).toHaveBeenCalledTimes(2));

    const [premiere, seconde] = upserts(muter);
    expect(premiere).toMatchObject({ type: "upsert", table: TABLE, base_version: 4 });
    expect(premiere.record).toMatchObject({
      id: "id-1",
      version_enregistrement: 5,
      cree_le: "2026-01-01T08:00:00.000Z",
      est_exemple: false,
      est_formation: false,
      montant_verse: 250,
      reste_a_payer: 750,
      libelle_source: "Bailleur 1",
    });
    const ops = [premiere.record?.op_uuid, seconde.record?.op_uuid];
    for (const op of ops) expect(op).toMatch(UUID);
    expect(new Set([...ops, "op-publie-1"]).size).toBe(3);
    expect(Date.parse(String(premiere.record?.modifie_le))).toBeGreaterThan(Date.parse("2026-02-01T10:00:00.000Z"));
    expect(donnees).toHaveBeenCalled();
    await baseLocaleVide();
  });

  it("sends a new record with a new id, version 1 and no base version", async () => {
    const { muter } = monter({});
    await userEvent.click(await screen.findByTestId("ajouter-module5"));
    await userEvent.type(champ("libelle_source"), "Programme Justice");
    await userEvent.type(champ("montant_attendu"), "900");
    await userEvent.type(champ("montant_verse"), "100");
    await userEvent.click(screen.getByTestId("bouton-enregistrer"));
    await waitFor(() => expect(bandeau()).toBe("Enregistrement créé avec succès."));
    const [demande] = upserts(muter);
    expect(demande.base_version).toBeNull();
    expect(demande.record).toMatchObject({ version_enregistrement: 1, libelle_source: "Programme Justice", reste_a_payer: 800, est_formation: false });
    expect(demande.record?.id).toMatch(UUID);
    expect(demande.record?.op_uuid).toMatch(UUID);
    expect(demande.record?.cree_le).toBe(demande.record?.modifie_le);
    await baseLocaleVide();
  });

  it("closes an offline save as saved, shows the queued record at once and says it is queued", async () => {
    monter({ [TABLE]: [publiee(1, "2026-02-01T10:00:00.000Z")] }, () => HORS_LIGNE);
    await userEvent.click(await screen.findByTestId("ajouter-module5"));
    await userEvent.type(champ("libelle_source"), "Fonds hors ligne");
    await userEvent.type(champ("montant_attendu"), "500");
    await userEvent.type(champ("montant_verse"), "0");
    await userEvent.click(screen.getByTestId("bouton-enregistrer"));
    await waitFor(() => expect(bandeau()).toBe(MESSAGE_HORS_LIGNE));
    expect(screen.queryByTestId("bouton-enregistrer")).toBeNull();
    expect(lignes()).toHaveLength(2);
    expect(lignes()[0].textContent).toContain("Fonds hors ligne");
    // The draft of a saved new record is gone: "+" starts afresh.
    await userEvent.click(screen.getByTestId("ajouter-module5"));
    expect(champ("libelle_source").value).toBe("");
    await baseLocaleVide();
  });

  it.each([
    ["a refusal", { ok: false, message: "Rôle insuffisant sur l'appareil maître." }, "Rôle insuffisant sur l'appareil maître."],
    ["a refusal without a message", { ok: false }, "Enregistrement refusé par l'appareil maître."],
    ["a conflict", { ok: false, conflit: true, message: MESSAGE_CONFLIT }, MESSAGE_CONFLIT],
  ])("keeps the form and its values after %s", async (_cas, reponse: ResultatMutation, message) => {
    const { muter, donnees } = monter({ [TABLE]: [publiee(1, "2026-02-01T10:00:00.000Z")] }, () => reponse);
    await waitFor(() => expect(codes()).toEqual(["FON-001"]));
    await modifier("FON-001");
    await userEvent.clear(champ("libelle_source"));
    await userEvent.type(champ("libelle_source"), "Texte tapé");
    await userEvent.click(screen.getByTestId("bouton-enregistrer"));
    await waitFor(() => expect(bandeau()).toBe(message));
    expect(muter).toHaveBeenCalledTimes(1);
    expect(champ("libelle_source").value).toBe("Texte tapé");
    expect(screen.getByTestId("bouton-enregistrer")).toBeTruthy();
    expect(donnees).not.toHaveBeenCalled();
  });
});

describe("deleting and importing through the mutation operation", () => {
  const trois = () => ({
    [TABLE]: [publiee(1, "2026-02-03T10:00:00.000Z"), publiee(2, "2026-02-02T10:00:00.000Z"), publiee(3, "2026-02-01T10:00:00.000Z")],
  });

  it.each([
    ["stops at the first refusal", ["ok", "refus", "ok"], ["id-1", "id-2"], "Suppression interdite pour ce rôle.", ["FON-002", "FON-003"], ["FON-002", "FON-003"]],
    ["counts offline answers as done", ["horsLigne", "horsLigne", "ok"], ["id-1", "id-2", "id-3"], "3 élément(s) supprimé(s) définitivement.", [], []],
  ])("sends one delete per id in order and %s", async (_cas, issues, envoyes, message, encoreSelectionnees, restantes) => {
    let n = 0;
    const { muter, publier } = monter(trois(), () => {
      const issue = issues[n++];
      return issue === "refus" ? { ok: false, message: "Suppression interdite pour ce rôle." } : issue === "ok" ? OK : HORS_LIGNE;
    });
    await waitFor(() => expect(codes()).toEqual(["FON-001", "FON-002", "FON-003"]));
    for (const code of ["FON-001", "FON-002", "FON-003"]) await userEvent.click(screen.getByRole("checkbox", { name: `Sélectionner ${code}` }));
    await userEvent.click(screen.getByRole("button", { name: "Supprimer (3)" }));
    await userEvent.click(screen.getByTestId("confirmer-suppression"));
    await waitFor(() => expect(bandeau()).toBe(message));
    expect(muter.mock.calls.map(([d]) => [d.type, d.table, d.id])).toEqual(envoyes.map((id) => ["delete", TABLE, id]));
    // The next snapshot: what the owner device applied is gone, and the client replays what it still queues.
    const partis = new Set(envoyes.filter((_, i) => issues[i] !== "refus"));
    publier({ [TABLE]: trois()[TABLE].filter((f) => !partis.has(f.id)) });
    const montrees = () => (screen.queryByTestId("liste-module5") ? codes() : []);
    await waitFor(() => expect(montrees()).toEqual(restantes));
    const cochees = restantes.length ? lignes().filter((r) => (within(r).getByRole("checkbox") as HTMLInputElement).checked) : [];
    expect(cochees.map((r) => r.textContent?.match(/FON-\d{3}/)?.[0])).toEqual(encoreSelectionnees);
    await baseLocaleVide();
  });

  it("imports a CSV file as one new-record upsert per row and counts only the rows kept", async () => {
    let n = 0;
    const { muter } = monter({}, () => (n++ === 1 ? { ok: false, message: "Refusé." } : OK));
    const entree = (await screen.findByTestId("csv-import-module5")) as HTMLInputElement;
    const texte = "code_ligne;libelle_source;montant_attendu;montant_verse\nFON-A;Bailleur A;1000;250\nFON-B;Bailleur B;10;0\nFON-C;Bailleur C;20;5\n";
    await userEvent.upload(entree, new File([texte], "import.csv", { type: "text/csv" }));
    await waitFor(() => expect(bandeau()).toBe("2 ligne(s) importée(s) depuis le fichier CSV."));
    const demandes = upserts(muter);
    expect(demandes.map((d) => [d.table, d.base_version, d.record?.code_ligne, d.record?.version_enregistrement])).toEqual([
      [TABLE, null, "FON-A", 1],
      [TABLE, null, "FON-B", 1],
      [TABLE, null, "FON-C", 1],
    ]);
    expect(demandes[0].record).toMatchObject({ libelle_source: "Bailleur A", reste_a_payer: 750, est_exemple: false, est_formation: false });
    const ids = demandes.map((d) => d.record?.id);
    const ops = demandes.map((d) => d.record?.op_uuid);
    for (const v of [...ids, ...ops]) expect(v).toMatch(UUID);
    expect(new Set(ids).size).toBe(3);
    expect(new Set(ops).size).toBe(3);
    await baseLocaleVide();
  });
});

describe("training mode on a collaborator's device", () => {
  it("works in the device's own database and sends nothing", async () => {
    const { muter } = monter({ [TABLE]: [publiee(1, "2026-02-01T10:00:00.000Z")] }, () => OK, { modeFormation: true });
    await waitFor(() => expect(screen.getByText(`Aucun élément enregistré dans ${module5.nom}.`)).toBeTruthy());
    await userEvent.click(screen.getByTestId("ajouter-module5"));
    await userEvent.type(champ("libelle_source"), "Exercice");
    await userEvent.type(champ("montant_attendu"), "10");
    await userEvent.type(champ("montant_verse"), "0");
    await userEvent.click(screen.getByTestId("bouton-enregistrer"));
    await waitFor(() => expect(bandeau()).toBe("Enregistrement créé avec succès."));
    expect(muter).not.toHaveBeenCalled();
    const stockees = await db.tableModule(TABLE).toArray();
    expect(stockees.map((f) => [f.libelle_source, f.est_formation])).toEqual([["Exercice", true]]);
    expect(codes()).toHaveLength(1);
  });
});
