import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { MODULES, moduleParId } from "../config/index.ts";
import { db, enregistrerFiche } from "../data/index.ts";
import { STRUCTURE_PAR_DEFAUT } from "../data/structure.ts";
import { viderBase } from "../data/test-utils.ts";
import { EcranFormation, type Apprenant, type ServicesFormation } from "./EcranFormation.tsx";
import { compterFichesEntrainement, enregistrerResultat, lireResultats } from "./resultats.ts";
import { genererQuestions } from "./questions.ts";

const module1 = moduleParId("module1")!;
const AWA: Apprenant = { id: "compte-awa", nom: "Awa Mbemba" };
/** Another account under the very same full name. */
const HOMONYME: Apprenant = { id: "compte-awa-2", nom: "Awa Mbemba" };

let horloge = new Date(2026, 11, 3, 9, 0, 0, 9430);

function monter(apprenant: Apprenant = AWA, pratiquer = vi.fn()) {
  const services: ServicesFormation = { lireResultats, enregistrerResultat, compterFichesEntrainement, maintenant: () => horloge };
  const rendu = render(<EcranFormation modules={MODULES} apprenant={apprenant} structure={STRUCTURE_PAR_DEFAUT} onPratiquer={pratiquer} services={services} />);
  return { ...rendu, pratiquer };
}

const message = () => screen.queryByTestId("message-formation")?.textContent ?? "";
const progression = () => screen.getByTestId("progression-formation").textContent;

/** Opens a module's evaluation, ticks `justes` right answers (the others wrong) and submits. */
async function evaluer(moduleId: string, justes: number, repondues = 5) {
  fireEvent.click(await screen.findByTestId(`evaluer-${moduleId}`));
  const quiz = screen.getByTestId("quiz-formation");
  const module = moduleParId(moduleId)!;
  expect(within(quiz).getByRole("heading", { level: 2 }).textContent).toBe(`Évaluation vérifiée — ${module.nom} (notée sur 20)`);
  genererQuestions(module)
    .slice(0, repondues)
    .forEach((q, i) => {
      const choix = i < justes ? q.bonneIndex : (q.bonneIndex + 1) % 3;
      fireEvent.click(within(screen.getByTestId(`question-${q.id}`)).getAllByRole("radio")[choix]);
    });
  fireEvent.click(screen.getByTestId("soumettre-quiz-formation"));
}

/** Elements brought into view, latest last (jsdom has no scrolling of its own). */
let defilements: Element[] = [];

beforeEach(async () => {
  defilements = [];
  Element.prototype.scrollIntoView = function (this: Element) {
    defilements.push(this);
  };
  await viderBase();
  horloge = new Date(2026, 11, 3, 9, 0, 0, 9430);
});
afterEach(cleanup);

describe("training screen", () => {
  it("starts every module unmarked and shows the learner's progression", async () => {
    monter();
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Formation officielle — OKAVIX Jurivex Pro");
    expect(progression()).toBe("Apprenant : Awa Mbemba · Progression : 0 module(s) réussi(s) sur 5 (seuil de réussite : 14/20).");
    await waitFor(() => expect(screen.getByTestId("ligne-formation-module1").textContent).toContain("Note : À évaluer"));
    expect(screen.getByTestId("badge-formation-module1").textContent).toBe("À commencer");
    expect(screen.queryByTestId("certificat-module1")).toBeNull();
    expect(screen.queryByTestId("carte-diplome")).toBeNull();
  });

  it("refuses an incomplete evaluation, keeps the form open and stores nothing", async () => {
    monter();
    await evaluer("module1", 4, 4);
    await waitFor(() => expect(message()).toContain("Répondez à l'ensemble des 5 questions avant de valider votre évaluation."));
    expect(defilements.at(-1)).toBe(screen.getByTestId("message-formation"));
    expect(screen.getByTestId("quiz-formation")).toBeTruthy();
    expect(await db.formation.count()).toBe(0);
  });

  it("3 correct answers: 12/20, en_cours, no certificate; then 16 then 8 keeps 16 and the first pass date", async () => {
    monter();
    await evaluer("module1", 3);
    await waitFor(() => expect(message()).toContain("Note obtenue : 12/20 (3/5). Le seuil requis est de 14/20 — relisez le sujet ou le guide et réessayez."));
    expect(screen.queryByTestId("quiz-formation")).toBeNull();
    // The submit button is at the form's foot: the answer is brought into view above.
    expect(defilements.at(-1)).toBe(screen.getByTestId("message-formation"));
    expect(screen.getByTestId("badge-formation-module1").textContent).toBe("À reprendre");
    expect(screen.queryByTestId("certificat-module1")).toBeNull();
    expect(await db.formation.get("compte-awa::module1")).toMatchObject({ etat: "en_cours", note: 12, apprenant_id: "compte-awa" });

    await evaluer("module1", 4);
    await waitFor(() => expect(message()).toContain("Évaluation réussie pour « Permanences d'écoute & Accueil » : 16/20 (4/5 bonnes réponses)."));
    horloge = new Date(2026, 11, 8, 9, 0, 0, 1111);
    await evaluer("module1", 2);
    await waitFor(() => expect(message()).toContain("Note obtenue : 8/20 (2/5)."));
    expect(await db.formation.get("compte-awa::module1")).toMatchObject({ etat: "reussi", note: 16, date_reussite: "03/12/2026", reference: "CERT-JVP-MODULE1-9430" });
    expect(screen.getByTestId("ligne-formation-module1").textContent).toContain("Note : 16/20");
    expect(screen.getByTestId("badge-formation-module1").textContent).toBe("Réussi");
    expect(progression()).toContain("Progression : 1 module(s) réussi(s) sur 5");

    fireEvent.click(screen.getByTestId("certificat-module1"));
    const visualiseur = await screen.findByTestId("visualiseur-a4-interne");
    const feuille = within(visualiseur).getByTestId("apercu-feuille-a4");
    expect(feuille.textContent).toContain("CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE");
    expect(feuille.textContent).toContain("Réf. : CERT-JVP-MODULE1-9430");
    expect(feuille.textContent).toContain("Réussite : 03/12/2026");
    expect(within(feuille).getByTestId("titre-apprenant").textContent).toBe("Awa Mbemba");
    expect(feuille.textContent).toContain(`OKAVIX certifie que Awa Mbemba a réussi le module « ${module1.nom} » de OKAVIX Jurivex Pro avec la note vérifiée de 16/20.`);
    expect(within(visualiseur).getByTestId("doc-page-ind").textContent).toBe("Page 1 sur 1");
    expect(within(feuille).getByAltText("Cachet officiel OKAVIX")).toBeTruthy();
  });

  it("says so and keeps the answers when the mark cannot be stored", async () => {
    const services: ServicesFormation = {
      lireResultats,
      enregistrerResultat: () => Promise.reject(new Error("disque plein")),
      compterFichesEntrainement,
      maintenant: () => horloge,
    };
    render(<EcranFormation modules={MODULES} apprenant={AWA} structure={STRUCTURE_PAR_DEFAUT} onPratiquer={vi.fn()} services={services} />);
    await evaluer("module1", 5);
    await waitFor(() => expect(message()).toContain("Note non enregistrée : disque plein. Réessayez."));
    expect(screen.getByTestId("quiz-formation")).toBeTruthy();
    expect(within(screen.getByTestId("question-q1")).getAllByRole("radio")[0]).toHaveProperty("checked", true);
  });

  it("keeps each account's marks apart, even under the same full name", async () => {
    const premier = monter(AWA);
    await evaluer("module1", 5);
    await waitFor(() => expect(screen.queryByTestId("certificat-module1")).toBeTruthy());
    premier.unmount();
    monter(HOMONYME);
    await waitFor(() => expect(screen.getByTestId("ligne-formation-module1").textContent).toContain("Note : À évaluer"));
    expect(screen.queryByTestId("certificat-module1")).toBeNull();
    expect(progression()).toContain("Progression : 0 module(s)");
  });

  it("offers the diploma after five passes, with a new reference at each opening", async () => {
    monter();
    for (const module of MODULES) {
      await evaluer(module.id, 5);
      await waitFor(() => expect(screen.queryByTestId(`certificat-${module.id}`)).toBeTruthy());
    }
    expect(progression()).toContain("Progression : 5 module(s) réussi(s) sur 5");
    expect(screen.getByTestId("carte-diplome").textContent).toContain("Tous les 5 modules ont atteint le seuil de 14/20.");
    const referenceOuverte = async (ms: number) => {
      horloge = new Date(2026, 11, 13, 10, 0, 0, ms);
      fireEvent.click(screen.getByTestId("ouvrir-diplome-officiel"));
      const feuille = within(await screen.findByTestId("visualiseur-a4-interne")).getByTestId("apercu-feuille-a4");
      const reference = /Réf\. : (DIPL-JVP-\d{4})/.exec(feuille.textContent ?? "")?.[1];
      expect(feuille.textContent).toContain("Réussite : 03/12/2026");
      expect(feuille.textContent).toContain("Délivré le : 13/12/2026");
      fireEvent.click(screen.getByTestId("fermer-apercu"));
      return reference;
    };
    const premiere = await referenceOuverte(1234);
    const seconde = await referenceOuverte(5678);
    expect(premiere).toBe("DIPL-JVP-1234");
    expect(seconde).toBe("DIPL-JVP-5678");
  });

  it("counts training records per module, apart from ordinary ones, and hands practice to the shell", async () => {
    await enregistrerFiche(module1.table, { beneficiaire_nom: "Essai" }, "awa", true);
    await enregistrerFiche(module1.table, { beneficiaire_nom: "Essai 2" }, "awa", true);
    await enregistrerFiche(module1.table, { beneficiaire_nom: "Réel" }, "awa", false);
    const { pratiquer } = monter();
    await waitFor(() => expect(screen.getByTestId("ligne-formation-module1").textContent).toBe(
      "Exercice guidé sur « Dossier d'accueil » · Fiches d'entraînement créées : 2 · Note : À évaluer",
    ));
    expect(screen.getByTestId("ligne-formation-module2").textContent).toContain("Fiches d'entraînement créées : 0");
    fireEvent.click(screen.getByTestId("pratiquer-module1"));
    expect(pratiquer).toHaveBeenCalledWith("module1");
  });

  it("opens the subject from the card and the answer key once passed", async () => {
    monter();
    fireEvent.click(await screen.findByTestId("sujet-pdf-module1"));
    let feuille = within(await screen.findByTestId("visualiseur-a4-interne")).getByTestId("apercu-feuille-a4");
    expect(feuille.getAttribute("data-orientation")).toBe("portrait");
    expect(feuille.textContent).toContain("SUJET D'ÉVALUATION OFFICIELLE — PERMANENCES D'ÉCOUTE & ACCUEIL");
    expect(feuille.textContent).toContain("Réf. : SUJ-JVP-MODULE1");
    expect(feuille.textContent).toContain("[ ] Dossier d'accueil");
    fireEvent.click(screen.getByTestId("fermer-apercu"));
    await evaluer("module1", 5);
    fireEvent.click(await screen.findByTestId("corrige-pdf-module1"));
    feuille = within(await screen.findByTestId("visualiseur-a4-interne")).getByTestId("apercu-feuille-a4");
    expect(feuille.textContent).toContain("Note validée : 20/20 (seuil officiel : 14/20 — 4 points par bonne réponse).");
    expect(feuille.textContent).toContain("[X] Dossier d'accueil");
    expect(feuille.textContent).toContain("Bonne réponse : N° fiche accueil");
  });
});
