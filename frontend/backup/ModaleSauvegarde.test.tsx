import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { db } from "../data/index.ts";
import { fusionnerStructure } from "../data/structure.ts";
import { viderBase } from "../data/test-utils.ts";
import { base64EnOctets } from "../native/base64.ts";
import { ChoixFichierSauvegarde } from "./ChoixFichierSauvegarde.tsx";
import { chiffrerSauvegarde, dechiffrerSauvegarde } from "./chiffrement.ts";
import { texteEnveloppe } from "./fichier.ts";
import { MESSAGES_SAUVEGARDE } from "./messages.ts";
import { ModaleSauvegarde, type ModeSauvegarde } from "./ModaleSauvegarde.tsx";
import { STRUCTURE_BUREAU } from "./test-utils.ts";

type Invoke = (commande: string, args?: Record<string, unknown>) => Promise<unknown>;
const g = globalThis as unknown as { __OKAVIX__?: { core: { invoke: Invoke } } };

/** The desktop window's bridge, answering the save command with a path under Documents. */
function installerHote(invoke: Invoke = async (_c, args) => `C:\\Users\\juriste\\Documents\\OKAVIX\\${String(args?.nomFichier)}`) {
  const espion = vi.fn(invoke);
  g.__OKAVIX__ = { core: { invoke: espion } };
  return espion;
}

function ouvrir(mode: ModeSauvegarde, contenuFichier?: Uint8Array | string) {
  const rappels = { onFermer: vi.fn(), onMessage: vi.fn(), onRestauration: vi.fn() };
  render(<ModaleSauvegarde mode={mode} contenuFichier={contenuFichier} structure={STRUCTURE_BUREAU} utilisateur="chef" {...rappels} />);
  return rappels;
}

const champ = () => screen.getByLabelText("Phrase secrète *") as HTMLInputElement;
const erreur = () => screen.queryByRole("alert")?.textContent ?? null;

function soumettre(phrase: string) {
  fireEvent.change(champ(), { target: { value: phrase } });
  fireEvent.click(screen.getByTestId("sauvegarde-valider"));
}

beforeEach(viderBase);
afterEach(() => {
  cleanup();
  delete g.__OKAVIX__;
  vi.restoreAllMocks();
});

describe("backup modal", () => {
  it.each([
    ["export", "Exporter une sauvegarde chiffrée", "Chiffrer et enregistrer"],
    ["restauration", "Restaurer une sauvegarde chiffrée", "Déchiffrer et restaurer"],
  ] as const)("in %s mode shows its title, the warning, a masked field and its buttons", (mode, titre, action) => {
    ouvrir(mode, "{}");
    const dialogue = screen.getByRole("dialog", { name: "Sauvegarde chiffrée AES-256-GCM" });
    expect(dialogue.className).toContain("okavix-modale-sauvegarde");
    expect(screen.getByRole("heading").textContent).toBe(titre);
    expect(screen.getByText(/^Chiffrement local/).textContent).toBe(
      "Chiffrement local AES-256-GCM (PBKDF2 600 000 itérations). Conservez soigneusement cette phrase secrète.",
    );
    expect(champ().type).toBe("password");
    expect(champ().placeholder).toBe("6 caractères minimum");
    expect(document.activeElement).toBe(champ());
    expect(screen.getAllByRole("button").map((b) => b.textContent)).toEqual(["Annuler", action]);
  });

  it("closes on Escape like Annuler", () => {
    const { onFermer } = ouvrir("export");
    fireEvent.keyDown(champ(), { key: "Escape" });
    expect(onFermer).toHaveBeenCalledTimes(1);
  });

  it("refuses a 5-character passphrase before any work, and typing clears the message", async () => {
    const invoke = installerHote();
    const { onFermer, onMessage } = ouvrir("export");
    soumettre("12345");
    expect(erreur()).toBe("La phrase secrète doit contenir au moins 6 caractères.");
    expect(champ().getAttribute("aria-invalid")).toBe("true");
    fireEvent.change(champ(), { target: { value: "123456" } });
    expect(erreur()).toBeNull();
    expect(champ().getAttribute("aria-invalid")).toBe("false");
    expect(invoke).not.toHaveBeenCalled();
    expect(onMessage).not.toHaveBeenCalled();
    expect(onFermer).not.toHaveBeenCalled();
  });

  it("closes on Annuler without doing anything", () => {
    const invoke = installerHote();
    const { onFermer, onMessage } = ouvrir("export");
    fireEvent.change(champ(), { target: { value: "phrase assez longue" } });
    fireEvent.click(screen.getByText("Annuler"));
    expect(onFermer).toHaveBeenCalledTimes(1);
    expect(invoke).not.toHaveBeenCalled();
    expect(onMessage).not.toHaveBeenCalled();
  });

  /** A desktop host that saves pieces: opens one save, keeps the pieces, answers the path at the end. */
  function hoteParMorceaux(panneAuMorceau = -1) {
    const morceaux: string[] = [];
    let nom = "";
    const invoke = installerHote(async (commande, args) => {
      if (commande === "ouvrir_ecriture_fichier_local") {
        nom = String(args?.nomFichier);
        return "e1";
      }
      if (commande === "ajouter_ecriture_fichier_local") {
        if (morceaux.length === panneAuMorceau) throw "Écriture fichier impossible : disque plein";
        morceaux.push(String(args?.contenuBase64));
        return null;
      }
      if (commande === "terminer_ecriture_fichier_local") return `C:\\Users\\juriste\\Documents\\OKAVIX\\${nom}`;
      return null;
    });
    const commandes = () => invoke.mock.calls.map(([c]) => c);
    const octets = () => Buffer.concat(morceaux.map((m) => Buffer.from(base64EnOctets(m))));
    return { invoke, commandes, octets, nom: () => nom };
  }

  it("exports through the file save routine in pieces, without opening the file, then closes with the saved path", async () => {
    const hote = hoteParMorceaux();
    const { onFermer, onMessage } = ouvrir("export");
    const avant = Date.now();
    soumettre("123456");
    await waitFor(() => expect(onFermer).toHaveBeenCalled(), { timeout: 20_000 });
    const apres = Date.now();

    const commandes = hote.commandes();
    expect(commandes[0]).toBe("ouvrir_ecriture_fichier_local");
    expect(commandes.at(-1)).toBe("terminer_ecriture_fichier_local");
    expect(commandes.slice(1, -1).every((c) => c === "ajouter_ecriture_fichier_local")).toBe(true);
    expect(hote.invoke.mock.calls.at(-1)![1]).toEqual({ ecriture: "e1", ouvrirApres: false });
    const nom = hote.nom();
    const instant = Number(/^jvp-sauvegarde-(\d+)\.okavix\.json$/.exec(nom)?.[1]);
    expect(instant).toBeGreaterThanOrEqual(avant);
    expect(instant).toBeLessThanOrEqual(apres);

    const donnees = await dechiffrerSauvegarde(JSON.parse(hote.octets().toString("utf8")), "123456");
    expect(donnees).toMatchObject({ exporte_le: new Date(instant).toISOString(), structure: STRUCTURE_BUREAU });
    expect(onMessage).toHaveBeenCalledWith(`Sauvegarde chiffrée AES-256-GCM créée. Fichier enregistré dans : C:\\Users\\juriste\\Documents\\OKAVIX\\${nom}`);
  }, 30_000);

  it("abandons the save when a piece cannot be written, and says why", async () => {
    const hote = hoteParMorceaux(0);
    const { onFermer, onMessage } = ouvrir("export");
    soumettre("123456");
    await waitFor(() => expect(onFermer).toHaveBeenCalled(), { timeout: 20_000 });
    expect(hote.commandes()).toEqual(["ouvrir_ecriture_fichier_local", "ajouter_ecriture_fichier_local", "abandonner_ecriture_fichier_local"]);
    expect(onMessage).toHaveBeenCalledWith("Échec d'enregistrement Windows : Écriture fichier impossible : disque plein");
  }, 30_000);

  it("closes with only the save routine's message when saving fails", async () => {
    installerHote(async () => Promise.reject("Accès refusé"));
    const { onFermer, onMessage } = ouvrir("export");
    soumettre("123456");
    await waitFor(() => expect(onFermer).toHaveBeenCalled(), { timeout: 20_000 });
    expect(onMessage).toHaveBeenCalledWith("Échec d'enregistrement Windows : Accès refusé");
  }, 30_000);

  it("stays open with the error's text when the backup cannot be built", async () => {
    const invoke = installerHote();
    vi.spyOn(crypto, "subtle", "get").mockReturnValue(undefined as never);
    const { onFermer, onMessage } = ouvrir("export");
    soumettre("123456");
    await waitFor(() => expect(erreur()).toBe(MESSAGES_SAUVEGARDE.cryptoIndisponible));
    expect(onFermer).not.toHaveBeenCalled();
    expect(onMessage).not.toHaveBeenCalled();
    expect(invoke).not.toHaveBeenCalled();
  });

  it("restores: a wrong passphrase keeps the modal open, the right one restores and reports the counts", async () => {
    const fiches = [{ id: "r-1", beneficiaire_nom: "Mme Loubaki" }, { id: "r-2", beneficiaire_nom: "M. Tsiba" }];
    const enveloppe = await chiffrerSauvegarde({ permanences_ecoute_juridique: fiches, structure: { nomOrganisme: "Restauré" } }, "bonne phrase", 1000);
    const { onFermer, onMessage, onRestauration } = ouvrir("restauration", texteEnveloppe(enveloppe));

    soumettre("mauvaise phrase");
    await waitFor(() => expect(erreur()).toBe("Phrase secrète incorrecte ou fichier de sauvegarde invalide."));
    expect(onFermer).not.toHaveBeenCalled();
    expect(await db.tableModule("permanences_ecoute_juridique").count()).toBe(0);

    soumettre("bonne phrase");
    expect(erreur()).toBeNull();
    await waitFor(() => expect(onFermer).toHaveBeenCalled(), { timeout: 20_000 });
    expect(onRestauration).toHaveBeenCalledWith({ tables: 1, lignes: 2, structure: fusionnerStructure({ nomOrganisme: "Restauré" }) });
    expect(onMessage).toHaveBeenCalledWith("Sauvegarde restaurée : 1 module(s), 2 fiche(s).");
    expect(await db.tableModule("permanences_ecoute_juridique").toArray()).toEqual(fiches);
    expect((await db.journal.orderBy("horodatage").last())?.utilisateur).toBe("chef");
  }, 30_000);

  it("runs one restore only when submitted twice while it works", async () => {
    const enveloppe = await chiffrerSauvegarde({ mediations_communautaires: [{ id: "m-1" }] }, "bonne phrase", 1000);
    const { onFermer } = ouvrir("restauration", texteEnveloppe(enveloppe));
    fireEvent.change(champ(), { target: { value: "bonne phrase" } });
    fireEvent.submit(screen.getByTestId("sauvegarde-valider").closest("form")!);
    fireEvent.submit(screen.getByTestId("sauvegarde-valider").closest("form")!);
    expect((screen.getByTestId("sauvegarde-valider") as HTMLButtonElement).disabled).toBe(true);
    await waitFor(() => expect(onFermer).toHaveBeenCalled(), { timeout: 20_000 });
    expect(await db.journal.where("action").equals("RESTAURATION_SAUVEGARDE").count()).toBe(1);
  }, 30_000);
});

describe("backup file picker", () => {
  it("accepts JSON files, hands over the picked file and empties itself for the next pick", async () => {
    const onFichier = vi.fn();
    render(<ChoixFichierSauvegarde onFichier={onFichier} />);
    const entree = screen.getByLabelText("Restaurer sauvegarde") as HTMLInputElement;
    expect(entree.accept).toBe("application/json,.json");
    await userEvent.upload(entree, new File(['{"version":1}'], "jvp-sauvegarde-1.okavix.json", { type: "application/json" }));
    await waitFor(() => expect(onFichier).toHaveBeenCalled());
    expect(await (onFichier.mock.calls[0][0] as Blob).text()).toBe('{"version":1}');
    expect(entree.files).toHaveLength(0);
  });
});
