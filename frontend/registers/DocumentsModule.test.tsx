// The module screen's documents: which button opens which document in the viewer, the
// selection bar, the alignment toolbar and the messages of saving and printing.
import { cleanup, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { moduleParId } from "../config/index.ts";
import { genererExemples } from "../data/index.ts";
import { viderBase } from "../data/test-utils.ts";
import { CLE_ALIGNEMENTS, CLE_ORIENTATIONS, type OptionsDocument } from "../documents/index.ts";
import { EcranModule } from "./EcranModule.tsx";
import { oublierMemoireVues } from "./memoireVues.ts";
import type { ProprietesEcranModule } from "./proprietesEcran.ts";

type Sauvegarde = { nomFichier: string; typeMime: string; contenuBase64: string; ouvrirApres?: boolean };
const sorties = vi.hoisted(() => ({
  sauvegardes: [] as Sauvegarde[],
  reponseSauvegarde: null as null | { ok: boolean; chemin?: string; message: string },
  impressions: [] as OptionsDocument[],
  reponseImpression: { ok: true, message: "Aperçu d'impression A4 envoyé vers l'imprimante." } as { ok: boolean; message: string },
  echecRendu: null as Error | null,
  whatsapp: 0,
  partages: [] as { nomFichier: string; typeMime: string; titre: string }[],
}));

vi.mock("../native/fichiers.ts", async (original) => ({
  ...(await original<typeof import("../native/fichiers.ts")>()),
  enregistrerFichier: vi.fn(async (demande: Sauvegarde) => {
    sorties.sauvegardes.push(demande);
    return sorties.reponseSauvegarde ?? { ok: true, chemin: `/home/u/Documents/OKAVIX/${demande.nomFichier}`, message: `Fichier enregistré dans : /home/u/Documents/OKAVIX/${demande.nomFichier}` };
  }),
  partagerFichier: vi.fn(async (demande: Sauvegarde, titre: string) => {
    sorties.partages.push({ nomFichier: demande.nomFichier, typeMime: demande.typeMime, titre });
    return { ok: true, message: `Fichier prêt à partager : /home/u/Documents/OKAVIX/${demande.nomFichier}` };
  }),
  ouvrirWhatsApp: vi.fn(async () => {
    sorties.whatsapp += 1;
    return { ok: true, lien: "", message: "" };
  }),
}));
// pdfmake itself is exercised by the documents' own tests; here only what reaches it matters.
vi.mock("../documents/a4/rendu.ts", async (original) => ({
  ...(await original<typeof import("../documents/a4/rendu.ts")>()),
  rendrePdfBase64: vi.fn(async () => {
    if (sorties.echecRendu) throw sorties.echecRendu;
    return "JVBERi0xLjc=";
  }),
}));
vi.mock("../documents/a4/impression/imprimer.ts", async (original) => ({
  ...(await original<typeof import("../documents/a4/impression/imprimer.ts")>()),
  imprimerDocument: vi.fn(async (options: OptionsDocument) => {
    sorties.impressions.push(options);
    return sorties.reponseImpression;
  }),
}));

const module5 = moduleParId("module5")!;
const NOM5 = module5.nom;

beforeEach(async () => {
  await viderBase();
  localStorage.clear();
  oublierMemoireVues();
  sorties.sauvegardes.length = 0;
  sorties.impressions.length = 0;
  sorties.reponseSauvegarde = null;
  sorties.reponseImpression = { ok: true, message: "Aperçu d'impression A4 envoyé vers l'imprimante." };
  sorties.echecRendu = null;
  sorties.whatsapp = 0;
  sorties.partages.length = 0;
  largeur(1280);
});
afterEach(() => {
  cleanup();
});

function largeur(px: number) {
  Object.defineProperty(window, "innerWidth", { configurable: true, value: px });
}

const LECTEUR = { peutEcrire: false, peutSupprimer: false };
const TOUT = { peutEcrire: true, peutSupprimer: true };

async function monter(extra: Partial<ProprietesEcranModule> = {}) {
  await genererExemples("admin");
  render(
    <EcranModule
      module={module5}
      identifiant="admin"
      permissions={TOUT}
      devise="FCFA"
      structure={{ nomOrganisme: "Clinique juridique", villeSignature: "Libreville" }}
      modeFormation={false}
      onPratiquer={() => undefined}
      onFormulaireModifie={() => undefined}
      onDonneesModifiees={() => undefined}
      onVueChange={() => undefined}
      {...extra}
    />,
  );
  await waitFor(() => expect(screen.getByTestId("liste-module5").querySelectorAll("tbody tr").length).toBe(3));
}

const visualiseur = () => screen.getByTestId("visualiseur-a4-interne");
const feuille = () => within(visualiseur()).getByTestId("apercu-feuille-a4");
const entetesFeuille = () => [...feuille().querySelectorAll("thead th")].map((th) => th.textContent);
const dernierRang = () => [...feuille().querySelectorAll("tbody tr, tfoot tr")].at(-1)!;
const statutVisualiseur = () => within(visualiseur()).getByRole("status").textContent;
const bandeau = () => screen.queryByTestId("message-info-module")?.textContent ?? "";
const ligneDe = (code: string) => [...screen.getByTestId("liste-module5").querySelectorAll("tbody tr")].find((r) => r.textContent?.includes(code))!;

async function cocher(...codes: string[]) {
  for (const code of codes) await userEvent.click(within(ligneDe(code) as HTMLElement).getByRole("checkbox"));
}

describe("documents open in the viewer", () => {
  const ETAT_PAYSAGE = [
    "N° pièce / ligne", "Date opération", "Bailleur / Bénéficiaire", "Dotation / Budget (FCFA)", "Montant exécuté (FCFA)",
    "Solde disponible (FCFA)", "Affectation", "Mode", "Statut",
  ];
  it.each([
    {
      cas: "the list statement from the tools",
      ouvrir: () => userEvent.click(screen.getByTestId("apercu-module5")),
      titre: `État — ${NOM5}`,
      orientation: "landscape",
      entetes: ETAT_PAYSAGE,
      totaux: ["TOTAL (3)", "", "", "485 000 FCFA", "340 000 FCFA", "145 000 FCFA", "", "", ""],
    },
    {
      cas: "the statement of the selected rows",
      ouvrir: async () => {
        await cocher("FND-JVP-01", "FND-JVP-03");
        await userEvent.click(screen.getByTestId("apercu-selection-module5"));
      },
      titre: `${NOM5} — Sélection (2)`,
      orientation: "landscape",
      entetes: ETAT_PAYSAGE,
      // FND-JVP-01 (300 000 / 185 000) and FND-JVP-03 (120 000 / 90 000).
      totaux: ["TOTAL (2)", "", "", "420 000 FCFA", "275 000 FCFA", "145 000 FCFA", "", "", ""],
    },
    {
      cas: "the blank entry form",
      ouvrir: () => userEvent.click(screen.getByTestId("fiche-vierge-module5")),
      titre: `Fiche de saisie vierge — ${NOM5}`,
      orientation: "landscape",
      entetes: ["Repère", "N° pièce / ligne", "Date opération", "Bailleur / Bénéficiaire", "Affectation", "Mode", "Dotation / Budget", "Montant exécuté", "Statut", "Reporté", "Réf. app"],
      totaux: null,
    },
    {
      cas: "the record sheet from the sheet view",
      ouvrir: async () => {
        await userEvent.click(within(ligneDe("FND-JVP-02") as HTMLElement).getByRole("button", { name: "Ouvrir la fiche FND-JVP-02" }));
        await userEvent.click(screen.getByTestId("pdf-module5"));
      },
      titre: module5.objetCentral,
      orientation: "portrait",
      entetes: [],
      totaux: null,
    },
  ])("$cas", async ({ ouvrir, titre, orientation, entetes, totaux }) => {
    await monter();
    await ouvrir();
    expect(visualiseur().getAttribute("aria-label")).toBe(`Visualiseur PDF A4 : ${titre}`);
    expect(feuille().getAttribute("data-orientation")).toBe(orientation);
    expect(entetesFeuille()).toEqual(entetes);
    if (totaux) expect([...dernierRang().querySelectorAll("td")].map((td) => td.textContent)).toEqual(totaux);
  });

  it("shows the record's fields and reference on its sheet", async () => {
    await monter();
    await userEvent.click(within(ligneDe("FND-JVP-02") as HTMLElement).getByRole("button", { name: "Ouvrir la fiche FND-JVP-02" }));
    await userEvent.click(screen.getByTestId("pdf-module5"));
    const paires = within(feuille()).getByTestId("doc-a4-fiche-structuree");
    expect(paires.textContent).toContain("FND-JVP-02");
    expect(within(feuille()).getByTestId("doc-a4-header-3col").textContent).toContain("Réf. : FND-JVP-02");
  });

  it.each([
    { cas: "the narrow PDF button", ouvrir: () => userEvent.click(screen.getByTestId("pdf-liste-mobile-module5")), titre: `État — ${NOM5}` },
    {
      cas: "the row action sheet",
      ouvrir: async () => {
        await userEvent.click(screen.getByRole("button", { name: "Actions pour FND-JVP-01" }));
        await userEvent.click(screen.getByTestId("action-pdf-ligne-module5"));
      },
      titre: module5.objetCentral,
    },
  ])("on a phone, $cas opens the viewer", async ({ ouvrir, titre }) => {
    largeur(390);
    await monter();
    await ouvrir();
    expect(visualiseur().getAttribute("aria-label")).toBe(`Visualiseur PDF A4 : ${titre}`);
    expect(screen.queryByTestId("menu-actions-ligne-module5")).toBeNull();
  });

  it("follows the orientation chosen in the tools and in the viewer, and stores it per type", async () => {
    await monter();
    await userEvent.click(screen.getByTestId("orientation-liste-portrait"));
    expect(JSON.parse(localStorage.getItem(CLE_ORIENTATIONS)!)).toMatchObject({ liste: "portrait", fiche: "portrait", derniere: "portrait" });
    await userEvent.click(screen.getByTestId("apercu-module5"));
    expect(entetesFeuille()).toHaveLength(6);
    await userEvent.click(within(visualiseur()).getByTestId("orientation-apercu-landscape"));
    expect(feuille().getAttribute("data-orientation")).toBe("landscape");
    expect(entetesFeuille()).toHaveLength(9);
    expect(JSON.parse(localStorage.getItem(CLE_ORIENTATIONS)!)).toMatchObject({ liste: "landscape", derniere: "landscape" });
    expect(screen.getByTestId("orientation-liste-landscape").getAttribute("aria-checked")).toBe("true");
  });
});

describe("selection bar", () => {
  it.each([
    { role: "a reader", permissions: LECTEUR, supprimer: false },
    { role: "a role that may delete", permissions: TOUT, supprimer: true },
  ])("is shown to $role with the statement and print of the shown selection", async ({ permissions, supprimer }) => {
    await monter({ permissions });
    await cocher("FND-JVP-02");
    expect(screen.getByTestId("apercu-selection-module5").textContent).toBe("PDF / Imprimer la sélection (1)");
    expect(screen.queryByRole("button", { name: "Supprimer (1)" }) !== null).toBe(supprimer);
    await userEvent.click(screen.getByRole("button", { name: "Imprimer" }));
    await waitFor(() => expect(sorties.impressions).toHaveLength(1));
    expect(sorties.impressions[0].titre).toBe(`${NOM5} — Sélection (1)`);
    expect(sorties.impressions[0].lignes.map((l) => l[0])).toEqual(["FND-JVP-02"]);
    await waitFor(() => expect(bandeau()).toContain("Aperçu d'impression A4 envoyé vers l'imprimante. (Paysage (A4 horizontal))"));
  });

  it("leaves records hidden by the search out of the statement, while they stay selected", async () => {
    await monter();
    await cocher("FND-JVP-01", "FND-JVP-02");
    await userEvent.type(screen.getByTestId("recherche-module5"), "JVP-02");
    expect(screen.getByTestId("apercu-selection-module5").textContent).toBe("PDF / Imprimer la sélection (1)");
    expect(screen.getByRole("button", { name: "Supprimer (2)" })).toBeTruthy();
    await userEvent.click(screen.getByTestId("apercu-selection-module5"));
    expect(visualiseur().getAttribute("aria-label")).toBe(`Visualiseur PDF A4 : ${NOM5} — Sélection (1)`);
  });
});

describe("saving, printing and sharing", () => {
  const PAYSAGE = "(Paysage (A4 horizontal))";
  it.each([
    {
      cas: "a saved file",
      preparer: () => undefined,
      attendu: (nom: string) => `Fichier enregistré dans : /home/u/Documents/OKAVIX/${nom} ${PAYSAGE}`,
    },
    {
      cas: "a refused save",
      preparer: () => void (sorties.reponseSauvegarde = { ok: false, message: "Échec d'enregistrement Windows : disque plein" }),
      attendu: () => `Échec d'enregistrement Windows : disque plein ${PAYSAGE}`,
    },
    {
      cas: "a failure without a message",
      preparer: () => void (sorties.reponseSauvegarde = { ok: false, message: "" }),
      attendu: () => "Échec de l'export PDF.",
    },
    {
      cas: "a rendering failure",
      preparer: () => void (sorties.echecRendu = new Error("police absente")),
      attendu: () => "Erreur export PDF : police absente",
    },
  ])("shows the outcome of $cas in the viewer's status line", async ({ preparer, attendu }) => {
    await monter();
    preparer();
    await userEvent.click(screen.getByTestId("apercu-module5"));
    await userEvent.click(within(visualiseur()).getByTestId("apercu-telecharger-pdf"));
    const nom = sorties.sauvegardes[0]?.nomFichier ?? "";
    await waitFor(() => expect(statutVisualiseur()).toBe(attendu(nom)));
    if (!sorties.echecRendu) {
      expect(nom).toMatch(/^module5-landscape-\d{13}\.pdf$/);
      expect(sorties.sauvegardes[0]).toMatchObject({ typeMime: "application/pdf", ouvrirApres: false });
    }
    expect(bandeau()).toBe("");
  });

  it("saves and asks to open the file for the external reader", async () => {
    await monter();
    await userEvent.click(screen.getByTestId("fiche-vierge-module5"));
    await userEvent.click(within(visualiseur()).getByTestId("doc-menu-plus-actions"));
    await userEvent.click(within(visualiseur()).getByTestId("apercu-ouvrir-externe"));
    await waitFor(() => expect(sorties.sauvegardes).toHaveLength(1));
    expect(sorties.sauvegardes[0].nomFichier).toMatch(/^fiche-vierge-module5-landscape-\d{13}\.pdf$/);
    expect(sorties.sauvegardes[0].ouvrirApres).toBe(true);
  });

  it.each([
    { cas: "a ready print", reponse: { ok: true, message: "Aperçu d'impression A4 envoyé vers l'imprimante." }, attendu: "Aperçu d'impression A4 envoyé vers l'imprimante. (Portrait (A4 vertical))" },
    { cas: "a print without a message", reponse: { ok: true, message: "" }, attendu: "Impression prête (Portrait (A4 vertical))." },
    { cas: "an impossible print", reponse: { ok: false, message: "" }, attendu: "Impression impossible." },
  ])("prints the record sheet from the sheet view and says so in the banner: $cas", async ({ reponse, attendu }) => {
    await monter();
    sorties.reponseImpression = reponse;
    await userEvent.click(within(ligneDe("FND-JVP-03") as HTMLElement).getByRole("button", { name: "Ouvrir la fiche FND-JVP-03" }));
    await userEvent.click(screen.getByTestId("imprimer-module5"));
    await waitFor(() => expect(bandeau()).toContain(attendu));
    expect(sorties.impressions[0]).toMatchObject({ titre: module5.objetCentral, reference: "FND-JVP-03", orientation: "portrait" });
    expect(screen.queryByTestId("visualiseur-a4-interne")).toBeNull();
  });

  it("shares a one-record document as its PDF file, never as the record summary", async () => {
    await monter();
    await userEvent.click(within(ligneDe("FND-JVP-01") as HTMLElement).getByRole("button", { name: "Ouvrir la fiche FND-JVP-01" }));
    await userEvent.click(screen.getByTestId("pdf-module5"));
    await userEvent.click(within(visualiseur()).getByTestId("apercu-partager"));
    await waitFor(() => expect(statutVisualiseur()).toBe("Fichier prêt à partager : /home/u/Documents/OKAVIX/module5-portrait.pdf"));
    expect(sorties.partages).toEqual([{ nomFichier: "module5-portrait.pdf", typeMime: "application/pdf", titre: module5.objetCentral }]);
    expect(sorties.whatsapp).toBe(0);
  });
});

describe("cell alignment", () => {
  const cellule = (code: string, cle: string) => ligneDe(code).querySelector(`td[data-cell-key$="::${cle}"]`) as HTMLElement;
  const stockes = () => JSON.parse(localStorage.getItem(CLE_ALIGNEMENTS) ?? "{}").module5;
  const bouton = () => screen.getByTestId("alignement-cellules-module5");

  it("targets the first cell, stores a cell choice at once and draws it", async () => {
    await monter();
    expect(bouton().textContent).toBe("Alignement");
    expect(cellule("FND-JVP-03", "code_ligne").dataset).toMatchObject({ alignH: "center", alignV: "middle", alignPad: "normal" });
    await userEvent.click(bouton());
    expect(bouton().className).toContain("actif");
    const barre = screen.getByTestId("barre-alignement-cellules");
    expect(barre.getAttribute("aria-label")).toBe("Alignement et espacement des cellules du tableau");
    expect(within(barre).getByTestId("align-cible-label").textContent).toBe("Ligne 1 · N° pièce / ligne");
    expect(within(barre).getByTestId("align-portee-cellule").className).toContain("actif");
    expect(within(barre).getByTestId("align-h-center").className).toContain("actif");
    await userEvent.click(within(barre).getByTestId("align-h-right"));
    await userEvent.click(within(barre).getByTestId("align-v-bottom"));
    await userEvent.click(within(barre).getByTestId("align-pad-confort"));
    const id = ligneDe("FND-JVP-03").querySelector("td[data-cell-key]")!.getAttribute("data-cell-key")!.split("::")[0];
    expect(stockes().cellules).toEqual({ [`${id}::code_ligne`]: { h: "right", v: "bottom", pad: "confort" } });
    const c = cellule("FND-JVP-03", "code_ligne");
    expect(c.dataset).toMatchObject({ alignH: "right", alignV: "bottom", alignPad: "confort" });
    expect(c.style).toMatchObject({ textAlign: "right", verticalAlign: "bottom", padding: "14px 16px" });
    expect(cellule("FND-JVP-02", "code_ligne").dataset.alignH).toBe("center");
    expect(bouton().textContent).toBe("Alignement (1)");
  });

  it("aligns a whole column from its header, in the list and in the list statement", async () => {
    await monter();
    await userEvent.click(bouton());
    await userEvent.click(screen.getByRole("button", { name: /^Bailleur/ }));
    const barre = screen.getByTestId("barre-alignement-cellules");
    expect(within(barre).getByTestId("align-cible-label").textContent).toBe("En-tête · Bailleur / Bénéficiaire");
    expect(within(barre).getByTestId("align-portee-colonne").className).toContain("actif");
    // In alignment mode a header click targets instead of sorting.
    expect(screen.getByRole("button", { name: /^Bailleur/ }).textContent).not.toContain("[A-Z]");
    await userEvent.click(within(barre).getByTestId("align-h-right"));
    expect(stockes().colonnes).toEqual({ libelle_source: { h: "right" } });
    for (const code of ["FND-JVP-01", "FND-JVP-02", "FND-JVP-03"]) expect(cellule(code, "libelle_source").dataset.alignH).toBe("right");
    expect((screen.getByTestId("liste-module5").querySelector('th[data-col-key="libelle_source"]') as HTMLElement).style.textAlign).toBe("right");
    await userEvent.click(screen.getByTestId("apercu-module5"));
    const colonne = entetesFeuille().indexOf("Bailleur / Bénéficiaire");
    const cellulesEtat = [...feuille().querySelectorAll("tbody tr")].slice(0, 3).map((r) => (r.children[colonne] as HTMLElement).style.textAlign);
    expect(cellulesEtat).toEqual(["right", "right", "right"]);
  });

  it.each([
    { cas: "a header", cible: () => screen.getByRole("button", { name: /^Date opération/ }), label: "En-tête · Date opération" },
    { cas: "a cell", cible: () => cellule("FND-JVP-02", "libelle_source"), label: "Ligne 2 · Bailleur / Bénéficiaire" },
  ])("turns alignment mode on from a double click on $cas", async ({ cible, label }) => {
    await monter();
    await userEvent.dblClick(cible());
    expect(screen.getByTestId("align-cible-label").textContent).toBe(label);
  });

  it("with a storage that refuses writes, builds every change on the one before and says so once", async () => {
    await monter();
    const refus = vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("quota", "QuotaExceededError");
    });
    try {
      await userEvent.click(bouton());
      await userEvent.click(screen.getByTestId("align-h-right"));
      await userEvent.click(screen.getByTestId("align-v-bottom"));
      await userEvent.click(screen.getByRole("button", { name: /^Date opération/ }));
      await userEvent.click(screen.getByTestId("align-h-left"));
      expect(cellule("FND-JVP-03", "code_ligne").dataset).toMatchObject({ alignH: "right", alignV: "bottom" });
      expect(cellule("FND-JVP-01", "date_operation").dataset.alignH).toBe("left");
      expect(bouton().textContent).toBe("Alignement (2)");

      await userEvent.click(screen.getByTestId("orientation-liste-portrait"));
      await userEvent.click(screen.getByTestId("fiche-vierge-module5"));
      await userEvent.click(within(visualiseur()).getByTestId("orientation-apercu-portrait"));
      expect(feuille().getAttribute("data-orientation")).toBe("portrait");
      await userEvent.click(screen.getByTestId("fermer-apercu"));
      expect(screen.getByTestId("orientation-liste-portrait").getAttribute("aria-checked")).toBe("true");

      expect(bandeau()).toContain("Réglage appliqué mais non mémorisé : le stockage local de l'application refuse l'enregistrement.");
      expect(bandeau().match(/Réglage appliqué/g)).toHaveLength(1);
      expect(localStorage.getItem(CLE_ALIGNEMENTS)).toBeNull();
    } finally {
      refus.mockRestore();
    }
  }, 20_000);

  it("counts cell and column overrides, keeps them for a new screen, and resets them all", async () => {
    await monter();
    await userEvent.click(bouton());
    await userEvent.click(screen.getByTestId("align-h-left"));
    await userEvent.click(screen.getByRole("button", { name: /^Date opération/ }));
    await userEvent.click(screen.getByTestId("align-v-top"));
    expect(bouton().textContent).toBe("Alignement (2)");
    cleanup();
    await monter();
    expect(bouton().textContent).toBe("Alignement (2)");
    expect(cellule("FND-JVP-01", "date_operation").dataset.alignV).toBe("top");
    await userEvent.click(bouton());
    await userEvent.click(screen.getByTestId("align-reset"));
    expect(stockes()).toEqual({ densiteGlobale: "normal", colonnes: {}, cellules: {} });
    expect(bouton().textContent).toBe("Alignement");
    expect(cellule("FND-JVP-01", "date_operation").dataset.alignV).toBe("middle");
  });
});
