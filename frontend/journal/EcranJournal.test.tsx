import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const sorties = vi.hoisted(() => ({ exporterPdf: vi.fn() }));
vi.mock("../documents/a4/export.ts", async (original) => ({ ...(await original<object>()), exporterPdf: sorties.exporterPdf }));

import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { db, journaliser, type EntreeJournal } from "../data/index.ts";
import { STRUCTURE_PAR_DEFAUT } from "../data/structure.ts";
import { viderBase } from "../data/test-utils.ts";
import type { OptionsDocument } from "../documents/index.ts";
import { chargerEntreesRecentes, lireEtatJournal, verifierJournal } from "./acces.ts";
import { EcranJournal, type ServicesJournal } from "./EcranJournal.tsx";

async function remplirJournal(nombre: number) {
  for (let i = 0; i < nombre; i++) await journaliser("chef", "CREATION", `fiche-${i}`, `n=${i}`);
}

function monter(services: Partial<ServicesJournal> = {}) {
  const espions = { copier: vi.fn(async () => undefined), imprimer: vi.fn(async (_o: OptionsDocument) => "Impression prête (Paysage).") };
  render(
    <EcranJournal
      structure={{ ...STRUCTURE_PAR_DEFAUT, nomOrganisme: "Maison du droit" }}
      telephone={false}
      services={{ chargerEntreesRecentes: () => chargerEntreesRecentes(), verifierJournal, lireEtatJournal, ...espions, ...services }}
    />,
  );
  return espions;
}

const lignes = () => screen.queryAllByTestId("journal-ligne");
const verification = () => screen.queryByTestId("journal-verification")?.textContent ?? null;
const estDesactive = (testId: string) => (screen.getByTestId(testId) as HTMLButtonElement).disabled;

/** The subtitle of the document the print button hands over. */
async function sousTitreImprime(espions: ReturnType<typeof monter>): Promise<string | undefined> {
  const avant = espions.imprimer.mock.calls.length;
  fireEvent.click(screen.getByTestId("journal-imprimer"));
  await waitFor(() => expect(espions.imprimer.mock.calls.length).toBe(avant + 1));
  return espions.imprimer.mock.calls.at(-1)![0].sousTitre;
}

beforeEach(viderBase);
afterEach(cleanup);

describe("journal screen", () => {
  it("an empty journal: both document buttons disabled, the verification still runs", async () => {
    monter();
    await waitFor(() => expect(estDesactive("journal-apercu")).toBe(true));
    expect(estDesactive("journal-imprimer")).toBe(true);
    expect(estDesactive("journal-verifier")).toBe(false);
    fireEvent.click(screen.getByTestId("journal-verifier"));
    await waitFor(() => expect(verification()).toBe("Chaîne SHA-256 intacte (0 entrées)."));
  });

  it("more than 80 entries: the 80 most recent, newest first, on screen and in the printed document", async () => {
    await remplirJournal(83);
    const espions = monter();
    await waitFor(() => expect(lignes()).toHaveLength(80));
    expect(within(lignes()[0]).getByText("fiche-82")).toBeTruthy();
    expect(within(lignes()[79]).getByText("fiche-3")).toBeTruthy();
    expect(await sousTitreImprime(espions)).toBe("80 opération(s) horodatées et scellées");
    const document = espions.imprimer.mock.calls[0][0];
    expect(document.orientation).toBe("landscape");
    expect(document.lignes.map((l) => l[3])).toEqual(Array.from({ length: 80 }, (_, i) => `fiche-${82 - i}`));
  });

  it("an altered entry is reported at its position in journal order", async () => {
    await remplirJournal(5);
    const entrees = await db.journal.orderBy("horodatage").toArray();
    await db.journal.put({ ...entrees[2], details: "n=999" });
    monter();
    fireEvent.click(screen.getByTestId("journal-verifier"));
    await waitFor(() => expect(verification()).toBe("Anomalie détectée à l'index 2."));
  });

  it("the document's subtitle: the count before any check, the check's message after, a fresh check once the journal grew", async () => {
    await remplirJournal(3);
    const espions = monter();
    await waitFor(() => expect(lignes()).toHaveLength(3));
    expect(await sousTitreImprime(espions)).toBe("3 opération(s) horodatées et scellées");

    fireEvent.click(screen.getByTestId("journal-verifier"));
    await waitFor(() => expect(verification()).toBe("Chaîne SHA-256 intacte (3 entrées)."));
    expect(await sousTitreImprime(espions)).toBe("Chaîne SHA-256 intacte (3 entrées).");

    await journaliser("chef", "MAJ_PARAMETRES", "structure", "Maison du droit");
    expect(await sousTitreImprime(espions)).toBe("Chaîne SHA-256 intacte (4 entrées).");
    expect(verification()).toBe("Chaîne SHA-256 intacte (4 entrées).");

    // Damage that moves the newest digest is caught by the fresh check.
    const entrees = await db.journal.orderBy("horodatage").toArray();
    await db.journal.put({ ...entrees[3], hash_courant: "0".repeat(64) } satisfies EntreeJournal);
    expect(await sousTitreImprime(espions)).toBe("Anomalie détectée à l'index 3.");
  });

  it("a digest shows its first 10 characters; pressing it copies the whole digest and says so", async () => {
    await remplirJournal(1);
    const espions = monter();
    await waitFor(() => expect(lignes()).toHaveLength(1));
    const [entree] = await db.journal.toArray();
    const bouton = within(lignes()[0]).getByRole("button");
    expect(bouton.getAttribute("title")).toBe(`Copier l'empreinte intégrale : ${entree.hash_courant}`);
    expect(bouton.textContent).toBe(entree.hash_courant.slice(0, 10));
    fireEvent.click(bouton);
    await waitFor(() => expect(bouton.textContent).toBe(`${entree.hash_courant.slice(0, 10)}Copié`));
    expect(espions.copier).toHaveBeenCalledWith(entree.hash_courant);
  });

  it("the viewer opens on the landscape document and saves it under a name with the instant", async () => {
    await remplirJournal(2);
    sorties.exporterPdf.mockResolvedValue({ ok: true, chemin: "/home/j/Documents/OKAVIX/x.pdf", message: "Fichier enregistré dans : /home/j/Documents/OKAVIX/x.pdf" });
    monter();
    await waitFor(() => expect(estDesactive("journal-apercu")).toBe(false));
    fireEvent.click(screen.getByTestId("journal-apercu"));
    await waitFor(() => expect(screen.getByTestId("apercu-feuille-a4").getAttribute("data-orientation")).toBe("landscape"));
    expect(screen.getByTestId("visualiseur-a4-interne").textContent).toContain("Maison du droit");
    fireEvent.click(screen.getByTestId("apercu-telecharger-pdf"));
    await waitFor(() => expect(sorties.exporterPdf).toHaveBeenCalledTimes(1));
    const [options, nom, ouvrir] = sorties.exporterPdf.mock.calls[0];
    expect(nom).toMatch(/^Journal-Audit-SHA256-jvp-landscape-\d{13}\.pdf$/);
    expect(ouvrir).toBe(false);
    expect(options.entetes).toEqual(["Horodatage UTC", "Utilisateur", "Action", "Cible", "Empreinte SHA-256"]);
    expect(options.lignes[0][4]).toHaveLength(16);

    fireEvent.click(screen.getByTestId("orientation-apercu-portrait"));
    fireEvent.click(screen.getByTestId("doc-menu-plus-actions"));
    fireEvent.click(screen.getByTestId("apercu-ouvrir-externe"));
    await waitFor(() => expect(sorties.exporterPdf).toHaveBeenCalledTimes(2));
    expect(sorties.exporterPdf.mock.calls[1][1]).toMatch(/^Journal-Audit-SHA256-jvp-portrait-\d{13}\.pdf$/);
    expect(sorties.exporterPdf.mock.calls[1][2]).toBe(true);
    fireEvent.click(screen.getByTestId("fermer-apercu"));
    expect(screen.queryByTestId("visualiseur-a4-interne")).toBeNull();
  });
});
