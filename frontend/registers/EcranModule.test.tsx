import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { moduleParId, type ModuleDefinition } from "../config/index.ts";
import { db, enregistrerFiche, genererExemples } from "../data/index.ts";
import { viderBase } from "../data/test-utils.ts";
import { EcranModule } from "./EcranModule.tsx";
import type { ProprietesEcranModule } from "./proprietesEcran.ts";
import { oublierMemoireVues } from "./memoireVues.ts";

// Storage failures injected into the record operations, one test at a time.
const pannes = vi.hoisted(() => ({ suppression: null as Error | null }));
vi.mock("../data/index.ts", async (original) => {
  const reel = await original<typeof import("../data/index.ts")>();
  return {
    ...reel,
    supprimerFiches: vi.fn((...args: Parameters<typeof reel.supprimerFiches>) =>
      pannes.suppression ? Promise.reject(pannes.suppression) : reel.supprimerFiches(...args),
    ),
  };
});

const fichiersEnregistres: { nomFichier: string; typeMime: string; contenuBase64: string; ouvrirApres?: boolean }[] = [];
vi.mock("../native/index.ts", async (original) => ({
  ...(await original<typeof import("../native/index.ts")>()),
  enregistrerFichier: vi.fn(async (demande: (typeof fichiersEnregistres)[number]) => {
    fichiersEnregistres.push(demande);
    return { ok: true, chemin: `C:/Docs/${demande.nomFichier}`, message: `Fichier enregistré dans : C:/Docs/${demande.nomFichier}` };
  }),
  ouvrirWhatsApp: vi.fn(async () => ({ ok: true, lien: "", message: "" })),
}));

const module1 = moduleParId("module1")!;
const module3 = moduleParId("module3")!;
const module5 = moduleParId("module5")!;
const TOUT = { peutEcrire: true, peutSupprimer: true };

beforeEach(async () => {
  await viderBase();
  localStorage.clear();
  oublierMemoireVues();
  fichiersEnregistres.length = 0;
  pannes.suppression = null;
  Object.defineProperty(window, "innerWidth", { configurable: true, value: 1280 });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function monter(module: ModuleDefinition, extra: Partial<ProprietesEcranModule> = {}) {
  const rappels = { sale: vi.fn(), donnees: vi.fn(), vue: vi.fn() };
  const vue = render(
    <EcranModule
      module={module}
      identifiant="admin"
      permissions={TOUT}
      devise="FCFA"
      structure={{ nomOrganisme: "Clinique juridique" }}
      modeFormation={false}
      onPratiquer={() => undefined}
      onFormulaireModifie={rappels.sale}
      onDonneesModifiees={rappels.donnees}
      onVueChange={rappels.vue}
      {...extra}
    />,
  );
  return { ...vue, rappels };
}

const compte = (id: string) => screen.getByTestId(`decompte-${id}`).textContent;
const lignes = (id: string) => within(screen.getByTestId(`liste-${id}`)).getAllByRole("row").slice(1);
const bandeau = () => screen.getByTestId("message-info-module").querySelector("span")?.textContent;

/** Opens the edit form from the wide-list row holding `texte`. */
async function modifierLigne(id: string, texte: string) {
  const ligne = lignes(id).find((r) => r.textContent?.includes(texte))!;
  await userEvent.click(within(ligne).getByTestId(`modifier-ligne-${id}`));
}

async function journal() {
  return (await db.journal.orderBy("horodatage").toArray()).map((e) => `${e.action} ${e.cible} ${e.details}`);
}

describe("list, search, filter, indicators", () => {
  it("shows the samples newest first with indicators computed over them", async () => {
    await genererExemples("admin");
    monter(module5);
    await waitFor(() => expect(compte("module5")).toBe("3 éléments (exemples)"));
    expect(lignes("module5").map((r) => r.textContent?.slice(0, 17))).toEqual([
      "EXEMPLEFND-JVP-03",
      "EXEMPLEFND-JVP-02",
      "EXEMPLEFND-JVP-01",
    ]);
    const cartes = screen.getAllByText(/Total encaissé|Reste à recouvrer|Fonds & Caisse|Total fonds/).map((e) => e.parentElement?.textContent);
    expect(cartes).toEqual([
      "Total encaissé340 000 FCFA",
      "Reste à recouvrer145 000 FCFA",
      "Fonds & Caisse (Justifié sur pièces)1",
      "Total fonds & caisse3",
    ]);
  });

  it("searches without accents or case, filters by status and resets filters", async () => {
    await genererExemples("admin");
    monter(module1);
    await waitFor(() => expect(compte("module1")).toBe("3 éléments (exemples)"));
    await userEvent.type(screen.getByTestId("recherche-module1"), "NDZALE");
    expect(compte("module1")).toBe("1 élément (exemples)");
    await userEvent.clear(screen.getByTestId("recherche-module1"));
    await userEvent.selectOptions(screen.getByTestId("filtre-module1"), "Résolu");
    expect(screen.getByText("Aucun résultat ne correspond à votre recherche ou à vos filtres.")).toBeTruthy();
    expect(compte("module1")).toBe("0 élément");
    await userEvent.click(screen.getByRole("button", { name: "Effacer les filtres" }));
    expect(compte("module1")).toBe("3 éléments (exemples)");
  });

  it("sorts by a header click, flips on a second click, and remembers the view per module", async () => {
    await genererExemples("admin");
    const { unmount } = monter(module5);
    await waitFor(() => expect(lignes("module5")).toHaveLength(3));
    const entete = () => screen.getByRole("button", { name: /^Montant exécuté/ });
    // Field headers say both what a click and a double click do.
    const titres = [...screen.getByTestId("liste-module5").querySelectorAll("th[data-col-key]")].map((th) => th.getAttribute("title"));
    expect(new Set(titres)).toEqual(new Set(["Cliquer pour trier (double-clic pour aligner)"]));
    await userEvent.click(entete());
    expect(entete().textContent).toBe("Montant exécuté [A-Z]");
    expect(lignes("module5").map((r) => r.textContent?.match(/FND-JVP-0\d/)?.[0])).toEqual(["FND-JVP-02", "FND-JVP-03", "FND-JVP-01"]);
    await userEvent.click(entete());
    expect(entete().textContent).toBe("Montant exécuté [Z-A]");
    await userEvent.type(screen.getByTestId("recherche-module5"), "fnd");
    unmount();
    monter(module5);
    await waitFor(() => expect(lignes("module5")).toHaveLength(3));
    expect((screen.getByTestId("recherche-module5") as HTMLInputElement).value).toBe("fnd");
    expect(entete().textContent).toBe("Montant exécuté [Z-A]");
  });

  it("shows the narrow list with short headers, short statuses and a total row", async () => {
    Object.defineProperty(window, "innerWidth", { configurable: true, value: 390 });
    await genererExemples("admin");
    monter(module5);
    await waitFor(() => expect(lignes("module5").length).toBeGreaterThan(0));
    const tableau = screen.getByTestId("liste-module5");
    expect(within(tableau).getAllByRole("columnheader").map((h) => h.textContent)).toEqual(["", "Réf.", "Date ▼", "Dotation", "Actions"]);
    expect(screen.getByTestId("ligne-totaux-module5").textContent).toBe("Total (3)485 000 FCFA");
    await userEvent.click(screen.getAllByTestId("btn-actions-ligne-module5")[0]);
    expect(screen.getByRole("dialog", { name: "Actions — FND-JVP-03" })).toBeTruthy();
    act(() => {
      window.dispatchEvent(new Event("okavix-back-module", { cancelable: true }));
    });
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("selects rows of the narrow list for a grouped delete", async () => {
    Object.defineProperty(window, "innerWidth", { configurable: true, value: 390 });
    await genererExemples("admin");
    monter(module5);
    await waitFor(() => expect(compte("module5")).toBe("3 éléments (exemples)"));
    await userEvent.click(screen.getByRole("checkbox", { name: "Sélectionner FND-JVP-03" }));
    await userEvent.click(screen.getByRole("checkbox", { name: "Sélectionner FND-JVP-01" }));
    expect(screen.queryByTestId("fiche-module5")).toBeNull();
    await userEvent.click(screen.getByRole("button", { name: "Supprimer (2)" }));
    await userEvent.click(screen.getByTestId("confirmer-suppression"));
    await waitFor(() => expect(bandeau()).toBe("2 élément(s) supprimé(s) définitivement."));
    expect(compte("module5")).toBe("1 élément (exemples)");
    expect(screen.getByRole("checkbox", { name: "Sélectionner FND-JVP-02" })).toBeTruthy();
    expect((await journal()).at(-1)).toBe(`SUPPRESSION_GROUPEE ${module5.table} nb=2`);
    await userEvent.click(screen.getByRole("checkbox", { name: "Tout sélectionner" }));
    expect(screen.getByRole("button", { name: "Supprimer (1)" })).toBeTruthy();
  });
});

describe("long lists", () => {
  it.each([1280, 390])("keeps every record reachable past the first slice (window %i px wide)", async (largeur) => {
    Object.defineProperty(window, "innerWidth", { configurable: true, value: largeur });
    const instant = "2026-01-01T00:00:00.000Z";
    await db.table(module1.table).bulkPut(
      Array.from({ length: 100 }, (_, i) => ({
        id: `f${i}`, op_uuid: `o${i}`, version_enregistrement: 1, cree_le: instant, modifie_le: instant,
        est_exemple: false, est_formation: false, code_dossier: `DOS-${i}`, beneficiaire_nom: `Usager ${i}`,
      })),
    );
    monter(module1);
    // The sentinel row starts the next slices (at once here: the test window has no IntersectionObserver).
    await waitFor(() => expect(lignes("module1")).toHaveLength(100), { timeout: 5000 });
  }, 15_000);
});

describe("record form", () => {
  it("offers defaults, keeps the draft after abandoning, and shows it again on +", async () => {
    const { rappels } = monter(module1);
    await waitFor(() => screen.getByText(`Aucun élément enregistré dans ${module1.nom}.`));
    await userEvent.click(screen.getByTestId("ajouter-module1"));
    const code = (screen.getByTestId("champ-code_dossier") as HTMLInputElement).value;
    expect(code).toMatch(/^DOS-\d{4}-\d{4}$/);
    expect((screen.getByTestId("champ-profil_usager") as HTMLSelectElement).value).toBe("Veuve / Mère isolée");
    expect((screen.getByTestId("champ-domaine_droit") as HTMLSelectElement).value).toBe("État civil & Naissance");
    expect((screen.getByTestId("champ-statut") as HTMLSelectElement).value).toBe("Conseil délivré");
    expect((screen.getByTestId("champ-date_accueil") as HTMLInputElement).value).toMatch(/^\d{2}\/\d{2}\/\d{4}$/);
    expect(rappels.vue).toHaveBeenLastCalledWith("formulaire", "Nouveau — Dossier d'accueil");
    await userEvent.type(screen.getByTestId("champ-beneficiaire_nom"), "Mme Awa");
    expect(rappels.sale).toHaveBeenLastCalledWith(true);
    await userEvent.click(screen.getByTestId("btn-fermer-vue-module"));
    expect(screen.getByTestId("modal-protection-saisie")).toBeTruthy();
    await userEvent.click(screen.getByTestId("btn-abandonner-saisie"));
    expect(rappels.sale).toHaveBeenLastCalledWith(false);
    expect(rappels.vue).toHaveBeenLastCalledWith("liste", module1.nom);
    await userEvent.click(screen.getByTestId("ajouter-module1"));
    expect((screen.getByTestId("champ-beneficiaire_nom") as HTMLInputElement).value).toBe("Mme Awa");
    expect((screen.getByTestId("champ-code_dossier") as HTMLInputElement).value).toBe(code);
  });

  it("validates required, date and negative amounts, then saves and journals the creation", async () => {
    monter(module3);
    await waitFor(() => screen.getByTestId("ajouter-module3"));
    await userEvent.click(screen.getByTestId("ajouter-module3"));
    await userEvent.clear(screen.getByTestId("champ-date_orientation"));
    await userEvent.type(screen.getByTestId("champ-appui_frais_timbres"), "-500");
    await userEvent.click(screen.getByTestId("bouton-enregistrer"));
    // The date input's own required message wins over the form's; no format message.
    expect(screen.getByTestId("erreur-date-date_orientation").textContent).toBe("La date est obligatoire (format JJ/MM/AAAA).");
    expect(screen.getByText("Le champ « Appui timbres/frais » ne peut pas être négatif.")).toBeTruthy();
    expect(screen.getByText("Le champ « Bénéficiaire référé » est obligatoire.")).toBeTruthy();
    expect(await db.tableModule(module3.table).count()).toBe(0);
    expect(bandeau()).toBe("Enregistrement non appliqué.");

    const montant = screen.getByTestId("champ-appui_frais_timbres") as HTMLInputElement;
    await userEvent.clear(montant);
    await userEvent.type(montant, "12 500");
    fireEvent.blur(montant);
    expect(montant.value).toBe("12 500");
    await userEvent.type(screen.getByTestId("champ-date_orientation"), "15062026");
    await userEvent.type(screen.getByTestId("champ-beneficiaire_nom"), "M. Prosper");
    await userEvent.type(screen.getByTestId("champ-objet_demarche"), "Requête");
    await userEvent.click(screen.getByTestId("bouton-enregistrer"));
    await waitFor(() => expect(bandeau()).toContain("Enregistrement créé avec succès."));
    const [fiche] = await db.tableModule(module3.table).toArray();
    expect(fiche).toMatchObject({ appui_frais_timbres: 12500, date_orientation: "15/06/2026", est_exemple: false, version_enregistrement: 1 });
    expect(await journal()).toEqual([`CREATION ${module3.table}:${fiche.id} version=1`]);
    expect(compte("module3")).toBe("1 élément");
    expect(localStorage.getItem("okavix-draft-module3-op")).toBeNull();
  });

  it("drops a field's save message once that field is changed, the others staying", async () => {
    monter(module1);
    await waitFor(() => screen.getByTestId("ajouter-module1"));
    await userEvent.click(screen.getByTestId("ajouter-module1"));
    const date = screen.getByTestId("champ-date_accueil");
    await userEvent.clear(date);
    await userEvent.type(date, "1506");
    await userEvent.click(screen.getByTestId("bouton-enregistrer"));
    const erreurDate = () => screen.getByTestId("erreur-date-date_accueil").textContent;
    expect(erreurDate()).toBe("Format attendu : JJ/MM/AAAA (ex. 20/11/2026).");
    expect(screen.getByText("Le champ « Nom de l'usager » est obligatoire.")).toBeTruthy();
    await userEvent.click(screen.getByTestId("calendrier-date_accueil"));
    await userEvent.click(screen.getByRole("button", { name: "Aujourd'hui" }));
    expect(erreurDate()).toBe("");
    await userEvent.type(screen.getByTestId("champ-beneficiaire_nom"), "Mme Awa");
    expect(screen.queryByText("Le champ « Nom de l'usager » est obligatoire.")).toBeNull();
    expect(screen.getByText("Le champ « Juriste d'écoute » est obligatoire.")).toBeTruthy();
  });

  it("recomputes the balance at once and never below zero, with the organisation's currency", async () => {
    monter(module5, { devise: "CDF" });
    await waitFor(() => screen.getByTestId("ajouter-module5"));
    await userEvent.click(screen.getByTestId("ajouter-module5"));
    await userEvent.type(screen.getByTestId("champ-montant_attendu"), "1000");
    await userEvent.type(screen.getByTestId("champ-montant_verse"), "400");
    expect((screen.getByTestId("champ-reste_a_payer") as HTMLInputElement).value).toBe("600 CDF");
    await userEvent.type(screen.getByTestId("champ-montant_verse"), "0");
    expect((screen.getByTestId("champ-reste_a_payer") as HTMLInputElement).value).toBe("0 CDF");
    expect(document.querySelector('label[for="f-montant_attendu"]')?.textContent).toBe("Dotation / Budget (CDF) *?");
    const disposition = [...document.querySelectorAll(".okavix-field")].map((e) => [
      e.getAttribute("data-ligne-form"),
      e.getAttribute("data-ratio-pct"),
      e.getAttribute("data-mob-col"),
    ]);
    expect(disposition.slice(3, 8)).toEqual([["1", "34", "full"], ["1", "22", "full"], ["1", "22", "full"], ["1", "22", "full"], ["2", "50", "full"]]);
  });

  it.each([
    ["the submit button", "bouton-enregistrer"],
    ["the unsaved-changes dialog's button", "btn-enregistrer-quitter"],
  ])("creates one record when %s is pressed twice in a row", async (_nom, bouton) => {
    monter(module1);
    await waitFor(() => screen.getByTestId("ajouter-module1"));
    await userEvent.click(screen.getByTestId("ajouter-module1"));
    await userEvent.type(screen.getByTestId("champ-beneficiaire_nom"), "Mme Awa");
    await userEvent.type(screen.getByTestId("champ-telephone_usager"), "06");
    await userEvent.type(screen.getByTestId("champ-juriste_referent"), "J");
    if (bouton === "btn-enregistrer-quitter") await userEvent.click(screen.getByTestId("btn-fermer-vue-module"));
    const enregistrer = screen.getByTestId(bouton);
    fireEvent.click(enregistrer);
    fireEvent.click(enregistrer);
    await waitFor(() => expect(bandeau()).toBe("Enregistrement créé avec succès."));
    expect(await db.tableModule(module1.table).count()).toBe(1);
    expect((await journal()).filter((l) => l.startsWith("CREATION"))).toHaveLength(1);
  });

  it.each([
    ["0,75", 0.75],
    ["12 500,50", 12500.5],
    ["12.500,50", 12500.5],
    ["12500.5", 12500.5],
    ["300 000", 300000],
  ])("stores the amount typed as %j as %j", async (saisie, montant) => {
    await genererExemples("admin");
    monter(module5);
    await waitFor(() => expect(lignes("module5")).toHaveLength(3));
    await modifierLigne("module5", "FND-JVP-03");
    const boite = screen.getByTestId("champ-montant_verse");
    await userEvent.clear(boite);
    await userEvent.type(boite, saisie);
    await userEvent.click(screen.getByTestId("bouton-enregistrer"));
    await waitFor(() => expect(bandeau()).toBe("Modifications enregistrées."));
    expect((await db.tableModule(module5.table).get("ex-module5-3"))?.montant_verse).toBe(montant);
  });

  it("keeps the decimals of a stored amount edited in its focused box", async () => {
    await genererExemples("admin");
    await db.tableModule(module5.table).update("ex-module5-3", { montant_verse: 12500.5 });
    monter(module5);
    await waitFor(() => expect(lignes("module5")).toHaveLength(3));
    await modifierLigne("module5", "FND-JVP-03");
    const boite = screen.getByTestId("champ-montant_verse") as HTMLInputElement;
    expect(boite.value).toBe("12 500");
    await userEvent.click(boite);
    expect(boite.value).toBe("12500,5");
    await userEvent.type(boite, "0");
    await userEvent.click(screen.getByTestId("bouton-enregistrer"));
    await waitFor(() => expect(bandeau()).toBe("Modifications enregistrées."));
    expect((await db.tableModule(module5.table).get("ex-module5-3"))?.montant_verse).toBe(12500.5);
  });

  it("edits a sample into a real record and returns to the list", async () => {
    await genererExemples("admin");
    monter(module1);
    await waitFor(() => expect(lignes("module1")).toHaveLength(3));
    await userEvent.click(screen.getAllByTestId("modifier-ligne-module1")[0]);
    expect(screen.getByRole("heading", { name: /Modifier — Dossier d'accueil/ })).toBeTruthy();
    await userEvent.type(screen.getByTestId("champ-juriste_referent"), " bis");
    await userEvent.click(screen.getByRole("button", { name: "Mettre à jour" }));
    await waitFor(() => expect(bandeau()).toContain("Modifications enregistrées."));
    const fiche = await db.tableModule(module1.table).get("ex-module1-3");
    expect(fiche).toMatchObject({ est_exemple: false, version_enregistrement: 2, juriste_referent: "Juriste Firmin Ibalou bis" });
    expect(compte("module1")).toBe("3 éléments");
  });
});

describe("injected form save", () => {
  it("hands over the version the form opened on, and leaves the form on a conflict without touching the record", async () => {
    await genererExemples("admin");
    const enregistrerSaisie = vi.fn(async () => ({ conflit: {} }));
    const { rappels } = monter(module1, { enregistrerSaisie });
    await waitFor(() => expect(lignes("module1")).toHaveLength(3));
    const avant = await db.tableModule(module1.table).get("ex-module1-3");
    await userEvent.click(screen.getAllByTestId("modifier-ligne-module1")[0]);
    await userEvent.type(screen.getByTestId("champ-juriste_referent"), " bis");
    await userEvent.click(screen.getByRole("button", { name: "Mettre à jour" }));
    await waitFor(() => expect(bandeau()).toBe("Conflit détecté : choisissez la version dans la fenêtre de résolution."));
    expect(enregistrerSaisie).toHaveBeenCalledWith(
      module1.table,
      expect.objectContaining({ id: "ex-module1-3", juriste_referent: "Juriste Firmin Ibalou bis" }),
      1,
      "admin",
      false,
    );
    expect(rappels.sale).toHaveBeenLastCalledWith(false);
    expect(rappels.vue).toHaveBeenLastCalledWith("liste", module1.nom);
    expect(rappels.donnees).not.toHaveBeenCalled();
    expect(await db.tableModule(module1.table).get("ex-module1-3")).toEqual(avant);
  });

  it("hands over no base version for a new record, and says so when the save fails", async () => {
    const enregistrerSaisie = vi.fn(async () => Promise.reject(new Error("base indisponible")));
    monter(module3, { enregistrerSaisie });
    await waitFor(() => screen.getByTestId("ajouter-module3"));
    await userEvent.click(screen.getByTestId("ajouter-module3"));
    await userEvent.clear(screen.getByTestId("champ-date_orientation"));
    await userEvent.type(screen.getByTestId("champ-date_orientation"), "15062026");
    await userEvent.type(screen.getByTestId("champ-beneficiaire_nom"), "M. Prosper");
    await userEvent.type(screen.getByTestId("champ-objet_demarche"), "Requête");
    await userEvent.type(screen.getByTestId("champ-appui_frais_timbres"), "0");
    await userEvent.click(screen.getByTestId("bouton-enregistrer"));
    await waitFor(() => expect(bandeau()).toBe("Enregistrement non appliqué."));
    expect(enregistrerSaisie).toHaveBeenCalledWith(module3.table, expect.objectContaining({ beneficiaire_nom: "M. Prosper" }), null, "admin", false);
    expect(screen.getByTestId("champ-beneficiaire_nom")).toBeTruthy();
  });
});

describe("training mode and back action", () => {
  it("works on training records only, without journal entries, with its own draft", async () => {
    await genererExemples("admin");
    const avant = (await journal()).length;
    monter(module1, { modeFormation: true });
    await waitFor(() => screen.getByText(`Aucun élément enregistré dans ${module1.nom}.`));
    await userEvent.click(screen.getByRole("button", { name: "Créer le premier élément" }));
    expect(screen.queryByRole("button", { name: "S'entraîner sur ce formulaire" })).toBeNull();
    await userEvent.type(screen.getByTestId("champ-beneficiaire_nom"), "Apprenant");
    expect(JSON.parse(localStorage.getItem("okavix-draft-module1-form")!).beneficiaire_nom).toBe("Apprenant");
    expect(localStorage.getItem("okavix-draft-module1-op")).toBeNull();
    await userEvent.type(screen.getByTestId("champ-telephone_usager"), "06");
    await userEvent.type(screen.getByTestId("champ-juriste_referent"), "J");
    await userEvent.click(screen.getByTestId("bouton-enregistrer"));
    await waitFor(() => expect(compte("module1")).toBe("1 élément"));
    const formation = (await db.tableModule(module1.table).toArray()).filter((f) => f.est_formation);
    expect(formation).toHaveLength(1);
    expect((await journal()).length).toBe(avant);
  });

  it("offers practice from a new record and asks before leaving a dirty form on back", async () => {
    const pratiquer = vi.fn();
    monter(module1, { onPratiquer: pratiquer });
    await waitFor(() => screen.getByTestId("ajouter-module1"));
    await userEvent.click(screen.getByTestId("ajouter-module1"));
    await userEvent.click(screen.getByRole("button", { name: "S'entraîner sur ce formulaire" }));
    expect(pratiquer).toHaveBeenCalledWith("module1");
    await userEvent.type(screen.getByTestId("champ-beneficiaire_nom"), "X");
    const retour = () => {
      const e = new Event("okavix-back-module", { cancelable: true });
      act(() => {
        window.dispatchEvent(e);
      });
      return e.defaultPrevented;
    };
    expect(retour()).toBe(true);
    expect(screen.getByTestId("modal-protection-saisie")).toBeTruthy();
    expect(retour()).toBe(true);
    expect(screen.queryByTestId("modal-protection-saisie")).toBeNull();
    expect(screen.getByTestId("champ-beneficiaire_nom")).toBeTruthy();
    retour();
    await userEvent.click(screen.getByTestId("btn-abandonner-saisie"));
    expect(screen.getByTestId("recherche-module1")).toBeTruthy();
    expect(retour()).toBe(false);
  });
});

describe("sheet, deletion and roles", () => {
  it("deletes a selection in one journal entry and the sheet's record from the sheet", async () => {
    await genererExemples("admin");
    monter(module1);
    await waitFor(() => expect(lignes("module1")).toHaveLength(3));
    const cases = screen.getAllByRole("checkbox", { name: /^Sélectionner/ });
    await userEvent.click(cases[0]);
    await userEvent.click(cases[1]);
    await userEvent.click(screen.getByRole("button", { name: "Supprimer (2)" }));
    expect(screen.getByText(/Voulez-vous supprimer définitivement 2 élément\(s\) sélectionné\(s\) \?/)).toBeTruthy();
    await userEvent.click(screen.getByTestId("confirmer-suppression"));
    await waitFor(() => expect(bandeau()).toContain("2 élément(s) supprimé(s) définitivement."));
    expect(lignes("module1")).toHaveLength(1);

    await userEvent.click(screen.getByRole("button", { name: "Ouvrir la fiche PER-JVP-2026-01" }));
    expect(screen.getByTestId("fiche-module1").textContent).toContain("Fiche Dossier d'accueil — PER-JVP-2026-01");
    await userEvent.click(screen.getByTestId("supprimer-fiche-module1"));
    expect(screen.getByText(/cette fiche \(Dossier d'accueil\)/)).toBeTruthy();
    await userEvent.click(screen.getByTestId("confirmer-suppression"));
    await waitFor(() => expect(screen.queryByTestId("fiche-module1")).toBeNull());
    expect(await screen.findByText(`Aucun élément enregistré dans ${module1.nom}.`)).toBeTruthy();
    expect((await journal()).slice(1)).toEqual([
      `SUPPRESSION_GROUPEE ${module1.table} nb=2`,
      `SUPPRESSION_GROUPEE ${module1.table} nb=1`,
    ]);
  });

  it("keeps the records and says why when a deletion fails", async () => {
    await genererExemples("admin");
    monter(module1);
    await waitFor(() => expect(lignes("module1")).toHaveLength(3));
    pannes.suppression = new Error("QuotaExceededError");
    await userEvent.click(screen.getAllByRole("checkbox", { name: /^Sélectionner/ })[0]);
    await userEvent.click(screen.getByRole("button", { name: "Supprimer (1)" }));
    await userEvent.click(screen.getByTestId("confirmer-suppression"));
    await waitFor(() => expect(bandeau()).toBe("Suppression impossible : QuotaExceededError"));
    expect(screen.queryByTestId("confirmer-suppression")).toBeNull();
    expect(lignes("module1")).toHaveLength(3);
    expect(await db.tableModule(module1.table).count()).toBe(3);
    // The selection stays, ready for another try.
    expect(screen.getByRole("button", { name: "Supprimer (1)" })).toBeTruthy();
  });

  it("says why the records could not be read rather than showing an empty module", async () => {
    await genererExemples("admin");
    vi.spyOn(db, "tableModule").mockImplementationOnce(() => ({ toArray: () => Promise.reject(new Error("Base illisible")) }) as never);
    monter(module1);
    await waitFor(() => expect(bandeau()).toBe("Lecture des fiches impossible : Base illisible"));
    expect(screen.queryByText(`Aucun élément enregistré dans ${module1.nom}.`)).toBeNull();
    await userEvent.click(screen.getByRole("button", { name: "Réessayer" }));
    await waitFor(() => expect(lignes("module1")).toHaveLength(3));
  });

  it("shows an imported status that is not an option in blue, and no badge for a record without one", async () => {
    monter(module1);
    await waitFor(() => screen.getByTestId("csv-import-module1"));
    await userEvent.upload(
      screen.getByTestId("csv-import-module1"),
      new File(["code_dossier;statut\nA-1;Transmis\nB-2;\n"], "a.csv"),
    );
    await waitFor(() => expect(bandeau()).toBe("2 ligne(s) importée(s) depuis le fichier CSV."));
    const badge = within(screen.getByTestId("liste-module1")).getByText("Transmis");
    expect(badge.className).toBe("okavix-badge");
    await userEvent.selectOptions(screen.getByTestId("filtre-module1"), "Conseil délivré");
    expect(screen.getByText("Aucun résultat ne correspond à votre recherche ou à vos filtres.")).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Effacer les filtres" }));
    const ligneSansStatut = lignes("module1").find((r) => r.textContent?.includes("B-2"))!;
    expect(ligneSansStatut.querySelectorAll(".okavix-badge")).toHaveLength(0);
    await userEvent.click(within(ligneSansStatut).getByRole("button", { name: "Ouvrir la fiche B-2" }));
    const fiche = screen.getByTestId("fiche-module1");
    expect(fiche.querySelectorAll(".okavix-badge")).toHaveLength(0);
    expect(within(fiche).getByText("Statut").nextElementSibling?.textContent).toBe("—");
  });

  it("a reader sees no write control and its count ends with Lecture seule", async () => {
    await genererExemples("admin");
    monter(module1, { permissions: { peutEcrire: false, peutSupprimer: false } });
    await waitFor(() => expect(compte("module1")).toBe("3 éléments (exemples) · Lecture seule"));
    expect(screen.queryByTestId("ajouter-module1")).toBeNull();
    expect(screen.queryByTestId("csv-import-module1")).toBeNull();
    expect(screen.queryAllByTestId("modifier-ligne-module1")).toHaveLength(0);
    await userEvent.click(screen.getAllByRole("checkbox", { name: /^Sélectionner/ })[0]);
    expect(screen.queryByRole("button", { name: /^Supprimer/ })).toBeNull();
    await userEvent.click(screen.getAllByRole("button", { name: /^Ouvrir la fiche / })[0]);
    expect(screen.queryByTestId("modifier-fiche-module1")).toBeNull();
    expect(screen.queryByTestId("supprimer-fiche-module1")).toBeNull();
    expect(screen.getByTestId("whatsapp-module1")).toBeTruthy();
  });
});

describe("CSV exchange", () => {
  it("exports the shown list through the file save routine and imports it back as new records", async () => {
    await genererExemples("admin");
    monter(module5);
    await waitFor(() => expect(lignes("module5")).toHaveLength(3));
    await userEvent.click(screen.getByTestId("csv-export-module5"));
    await waitFor(() => expect(bandeau()).toMatch(/^3 ligne\(s\) CSV exportée\(s\)\. Fichier enregistré dans : C:\/Docs\/module5-\d{2}-\d{2}-\d{4}\.csv$/));
    const [demande] = fichiersEnregistres;
    expect(demande.typeMime).toBe("text/csv;charset=utf-8");
    expect(demande.ouvrirApres).toBe(false);
    const octets = Uint8Array.from(atob(demande.contenuBase64), (c) => c.charCodeAt(0));
    const texte = new TextDecoder("utf-8", { ignoreBOM: true }).decode(octets);
    const lignesCsv = texte.slice(1).split("\r\n");
    expect(texte.charCodeAt(0)).toBe(0xfeff);
    expect(lignesCsv[0]).toBe(
      "N° pièce / ligne;Date opération;Bailleur / Bénéficiaire;Affectation;Mode;Dotation / Budget;Montant exécuté;Solde disponible;Statut;Justificatifs & impact social",
    );
    expect(lignesCsv.slice(1).map((l) => l.split(";")[0])).toEqual(["FND-JVP-03", "FND-JVP-02", "FND-JVP-01"]);
    expect(lignesCsv[3]).toBe(
      "FND-JVP-01;25/11/2026;Programme Accès au Droit Pour Tous;Fonds timbres état civil;Virement projet;300000;185000;115000;En cours d'exécution;37 actes de naissance d'enfants démunis financés sur reçus de mairie.",
    );

    const entree = screen.getByTestId("csv-import-module5") as HTMLInputElement;
    await userEvent.upload(entree, new File([texte], "module5.csv", { type: "text/csv" }));
    await waitFor(() => expect(bandeau()).toBe("3 ligne(s) importée(s) depuis le fichier CSV."));
    expect(entree.value).toBe("");
    const toutes = await db.tableModule(module5.table).toArray();
    expect(toutes).toHaveLength(6);
    const importees = toutes.filter((f) => !f.id.startsWith("ex-"));
    expect(importees.map((f) => f.reste_a_payer).sort()).toEqual([0, 115000, 30000]);
    expect(importees.every((f) => f.est_exemple === false)).toBe(true);
    expect(compte("module5")).toBe("6 éléments");
    expect((await journal()).filter((l) => l.startsWith("CREATION"))).toHaveLength(3);
  });

  it("imports amounts with spaces and commas, generates codes and dates, refuses empty files", async () => {
    monter(module5);
    await waitFor(() => screen.getByTestId("csv-import-module5"));
    const entree = screen.getByTestId("csv-import-module5") as HTMLInputElement;
    await userEvent.upload(entree, new File(["montant_attendu,montant_verse\n\"12 500,50\",abc\n"], "a.csv"));
    await waitFor(() => expect(bandeau()).toBe("1 ligne(s) importée(s) depuis le fichier CSV."));
    const [fiche] = await db.tableModule(module5.table).toArray();
    expect(fiche).toMatchObject({ montant_attendu: 12500.5, montant_verse: 0, reste_a_payer: 12500.5 });
    expect(fiche.code_ligne).toMatch(/^FON-\d{4}-\d{4}$/);
    expect(fiche.date_operation).toMatch(/^\d{2}\/\d{2}\/\d{4}$/);
    await userEvent.upload(entree, new File(["code_ligne\n"], "b.csv"));
    await waitFor(() => expect(bandeau()).toBe("Le fichier CSV ne contient aucune donnée à importer."));
  });
});

describe("colleagues' changes applied on the owner device", () => {
  /** Renders the screen; `appliquer` stands for the shell after a pulled batch changed records. */
  function monterSuivi(module: ModuleDefinition) {
    let revision = 0;
    const element = () => (
      <EcranModule
        module={module}
        identifiant="admin"
        permissions={TOUT}
        devise="FCFA"
        structure={{ nomOrganisme: "Clinique juridique" }}
        modeFormation={false}
        onPratiquer={() => undefined}
        onFormulaireModifie={() => undefined}
        onDonneesModifiees={() => undefined}
        onVueChange={() => undefined}
        revisionDonnees={revision}
      />
    );
    const vue = render(element());
    return {
      appliquer: () => {
        revision += 1;
        vue.rerender(element());
      },
    };
  }

  const colleguesEcrit = (valeurs: Record<string, unknown>) => enregistrerFiche(module1.table, { est_exemple: false, ...valeurs }, "awa");
  const lignesDonnees = () => lignes("module1").filter((r) => !r.classList.contains("okavix-sentinelle"));

  it("reloads the open list, keeping its rendered rows, its selection and its place", async () => {
    // Slices open only when the observer says the last row is near, as in a browser.
    const observateurs: IntersectionObserverCallback[] = [];
    vi.stubGlobal(
      "IntersectionObserver",
      class {
        constructor(rappel: IntersectionObserverCallback) {
          observateurs.push(rappel);
        }
        observe() {}
        disconnect() {}
      },
    );
    try {
      const instant = "2026-01-01T00:00:00.000Z";
      await db.table(module1.table).bulkPut(
        Array.from({ length: 60 }, (_, i) => ({
          id: `f${i}`, op_uuid: `o${i}`, version_enregistrement: 1, cree_le: instant, modifie_le: instant,
          est_exemple: false, est_formation: false, code_dossier: `DOS-${String(i).padStart(2, "0")}`, beneficiaire_nom: `Usager ${i}`,
        })),
      );
      const { appliquer } = monterSuivi(module1);
      await waitFor(() => expect(lignesDonnees()).toHaveLength(40), { timeout: 5000 });
      act(() => observateurs.at(-1)!([{ isIntersecting: true } as IntersectionObserverEntry], {} as IntersectionObserver));
      await waitFor(() => expect(lignesDonnees()).toHaveLength(60));
      await userEvent.click(screen.getByRole("checkbox", { name: "Sélectionner DOS-55" }));
      const defiler = vi.spyOn(window, "scrollTo").mockImplementation(() => undefined);

      await colleguesEcrit({ code_dossier: "DOS-AWA", beneficiaire_nom: "Mme Nouvelle" });
      appliquer();
      await waitFor(() => expect(lignesDonnees()).toHaveLength(61));
      expect(lignesDonnees()[0].textContent).toContain("DOS-AWA");
      expect((screen.getByRole("checkbox", { name: "Sélectionner DOS-55" }) as HTMLInputElement).checked).toBe(true);
      expect(screen.getByRole("button", { name: "Supprimer (1)" })).toBeTruthy();
      expect(defiler).not.toHaveBeenCalled();
    } finally {
      vi.unstubAllGlobals();
    }
  }, 15_000);

  it.each([
    ["a new record", null],
    ["an edit of the record a colleague changed", "DOS-1"],
  ])("leaves the values typed in an open form (%s) while the list behind it reloads", async (_cas, code) => {
    const { id } = (await colleguesEcrit({ code_dossier: "DOS-1", beneficiaire_nom: "Usager 1", juriste_referent: "Me Diallo" }))!;
    const { appliquer } = monterSuivi(module1);
    await waitFor(() => expect(lignesDonnees()).toHaveLength(1));
    if (code) await modifierLigne("module1", code);
    else await userEvent.click(screen.getByTestId("ajouter-module1"));
    await userEvent.clear(screen.getByTestId("champ-juriste_referent"));
    await userEvent.type(screen.getByTestId("champ-juriste_referent"), "Me Kaboré");

    await colleguesEcrit({ id, beneficiaire_nom: "Usager renommé ailleurs" });
    await colleguesEcrit({ code_dossier: "DOS-2", beneficiaire_nom: "Usager 2" });
    appliquer();
    // Time for the reload to land behind the form.
    await act(async () => {
      await new Promise((r) => setTimeout(r, 50));
    });
    expect((screen.getByTestId("champ-juriste_referent") as HTMLInputElement).value).toBe("Me Kaboré");
    await userEvent.click(screen.getByTestId("btn-fermer-vue-module"));
    await userEvent.click(screen.getByTestId("btn-abandonner-saisie"));
    await waitFor(() => expect(lignesDonnees()).toHaveLength(2));
    expect(lignesDonnees().map((r) => r.textContent?.match(/DOS-\d/)?.[0])).toEqual(["DOS-2", "DOS-1"]);
    expect(lignesDonnees()[1].textContent).toContain("Usager renommé ailleurs");
  });
});
