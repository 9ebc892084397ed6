import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { useState } from "react";
import { MODULES } from "../config/index.ts";
import { db } from "../data/index.ts";
import { fusionnerStructure, type Structure } from "../data/structure.ts";
import { viderBase } from "../data/test-utils.ts";
import { CLE_ORIENTATIONS, lireOrientations } from "../documents/index.ts";
import { EcranParametres, type ProprietesEcranParametres, type ServicesParametres } from "./EcranParametres.tsx";
import { stockerStructure } from "./stockage.ts";
import { chiffrerSauvegarde, texteEnveloppe } from "../backup/index.ts";
import { effacerExemples, genererExemples } from "../data/index.ts";

const PNG = "data:image/png;base64,iVBORw0KGgo=";

/** The shell's part: it holds the identity in force and hands it back at every render. */
function monter(
  options: { services?: Partial<ServicesParametres>; telephone?: boolean; depart?: Partial<Structure>; plus?: Partial<ProprietesEcranParametres> } = {},
) {
  const enVigueur = { courante: fusionnerStructure(options.depart ?? {}) };
  const rappels = { onDonneesModifiees: vi.fn(), onAffichage: vi.fn() };
  const services: ServicesParametres = {
    stockerStructure,
    genererExemples,
    effacerExemples,
    normaliserImage: async () => PNG,
    ...options.services,
  };
  function Coquille() {
    const [structure, setStructure] = useState(enVigueur.courante);
    return (
      <EcranParametres
        structure={structure}
        utilisateur="chef"
        telephone={options.telephone ?? false}
        affichage={{ hauteurChampPx: 48, espacementLibellePx: 6 }}
        defautsAffichage={{ hauteurChampPx: 44, espacementLibellePx: 8 }}
        onStructure={(s) => {
          enVigueur.courante = s;
          setStructure(s);
        }}
        services={services}
        {...rappels}
        {...options.plus}
      />
    );
  }
  render(<Coquille />);
  return { enVigueur, rappels };
}

const message = () => screen.queryByTestId("parametres-message")?.querySelector("span")?.textContent ?? null;
const sectionsVisibles = () =>
  ["identite", "visuels", "orientation", "affichage"].filter((s) => screen.queryByTestId(`parametres-section-${s}`) !== null);
const saisir = (testId: string, valeur: string) => fireEvent.change(screen.getByTestId(testId), { target: { value: valeur } });
const importer = (visuel: string, fichier = new File(["x"], "logo.png", { type: "image/png" })) =>
  fireEvent.change(screen.getByTestId(`parametres-import-${visuel}`), { target: { files: [fichier] } });
const structureStockee = async () => fusionnerStructure((await db.parametres.get("structure"))?.valeur);
const entreesJournal = () => db.journal.orderBy("horodatage").toArray();

beforeEach(async () => {
  await viderBase();
  localStorage.clear();
});
afterEach(cleanup);

describe("tabs", () => {
  it.each([
    { clics: [], attendu: ["identite", "visuels", "orientation", "affichage"] },
    { clics: ["orientation"], attendu: ["orientation"] },
    { clics: ["orientation", "orientation"], attendu: ["identite", "visuels", "orientation", "affichage"] },
    { clics: ["identite", "affichage"], attendu: ["affichage"] },
    { clics: ["visuels", "tout"], attendu: ["identite", "visuels", "orientation", "affichage"] },
  ])("after $clics the screen shows $attendu", ({ clics, attendu }) => {
    monter();
    for (const clic of clics) fireEvent.click(screen.getByTestId(clic === "tout" ? "parametres-tout-afficher" : `parametres-onglet-${clic}`));
    expect(sectionsVisibles()).toEqual(attendu);
    expect(screen.queryByTestId("parametres-tout-afficher") !== null).toBe(attendu.length === 1);
  });
});

describe("how the records are protected", () => {
  it.each([
    [
      "systeme",
      "Vos fiches sont chiffrées sur cet ordinateur : leur clé est gardée par votre compte système et par votre mot de passe de protection des données.",
    ],
    [
      "mot_de_passe",
      "Vos fiches sont chiffrées sur cet ordinateur : leur clé est gardée par votre seul mot de passe de protection des données, aucun coffre de clés du système n'étant joignable ; ce mot de passe vous sera donc demandé à chaque démarrage.",
    ],
  ] as const)("kept by %s: one line, on every section", (mode, texte) => {
    monter({ plus: { protectionDonnees: mode } });
    for (const onglet of ["identite", "affichage"]) {
      fireEvent.click(screen.getByTestId(`parametres-onglet-${onglet}`));
      expect(screen.getAllByTestId("parametres-protection").map((ligne) => ligne.textContent)).toEqual([texte]);
    }
  });

  it.each([null, undefined])("says nothing when the records are not encrypted (%s)", (mode) => {
    monter({ plus: { protectionDonnees: mode } });
    expect(screen.queryByTestId("parametres-protection")).toBeNull();
  });
});

describe("identity", () => {
  it("puts every keystroke in force, stores on submit with one MAJ_PARAMETRES entry, and the message line closes", async () => {
    const { enVigueur } = monter();
    saisir("parametres-nomOrganisme", "Clinique juridique de Pointe-Noire");
    expect(enVigueur.courante.nomOrganisme).toBe("Clinique juridique de Pointe-Noire");
    expect(await db.parametres.get("structure")).toBeUndefined();

    fireEvent.click(screen.getByTestId("parametres-enregistrer-identite"));
    await waitFor(() => expect(message()).toBe("Identité et préférences documentaires enregistrées."));
    expect((await structureStockee()).nomOrganisme).toBe("Clinique juridique de Pointe-Noire");
    const journal = await entreesJournal();
    expect(journal.map((e) => [e.utilisateur, e.action, e.cible, e.details])).toEqual([["chef", "MAJ_PARAMETRES", "structure", "Clinique juridique de Pointe-Noire"]]);

    fireEvent.click(screen.getByText("Fermer"));
    expect(message()).toBeNull();
  });

  it("an empty organisation name is stored as empty", async () => {
    monter();
    saisir("parametres-nomOrganisme", "");
    fireEvent.click(screen.getByTestId("parametres-enregistrer-identite"));
    await waitFor(async () => expect((await db.parametres.get("structure"))?.valeur).toMatchObject({ nomOrganisme: "" }));
  });

  it.each([
    { code: "TG", devise: "FCFA", mentions: "Togo\nDevise : FCFA (XOF)" },
    { code: "CD", devise: "CDF", mentions: "République démocratique du Congo\nDevise : CDF (CDF)" },
  ])("choosing $code after editing the mentions replaces them with the country's text", ({ code, devise, mentions }) => {
    const { enVigueur } = monter();
    saisir("parametres-mentionsDroite", "Texte maison");
    saisir("parametres-pays", code);
    expect(enVigueur.courante).toMatchObject({ paysCode: code, devise, mentionsDroite: mentions });
  });

  it("the store refuses an identity of another shape with the invalid-file message and writes nothing", async () => {
    const mauvaise = { ...fusionnerStructure({}), nomOrganisme: { x: 1 }, villeSignature: 5 } as unknown as Structure;
    await expect(stockerStructure(mauvaise, "chef")).rejects.toThrow("Phrase secrète incorrecte ou fichier de sauvegarde invalide.");
    expect(await db.parametres.get("structure")).toBeUndefined();
    expect(await entreesJournal()).toEqual([]);
    // A number is taken as its text.
    await stockerStructure({ ...fusionnerStructure({}), villeSignature: 5 } as unknown as Structure, "chef");
    expect((await structureStockee()).villeSignature).toBe("5");
  });

  it("tells the shell once the identity is stored, so that sharing publishes it at once; not after a failed store", async () => {
    const onStructureEnregistree = vi.fn();
    monter({ plus: { onStructureEnregistree } });
    saisir("parametres-nomOrganisme", "Maison du droit");
    fireEvent.click(screen.getByTestId("parametres-enregistrer-identite"));
    await waitFor(() => expect(onStructureEnregistree).toHaveBeenCalledOnce());
    expect((await structureStockee()).nomOrganisme).toBe("Maison du droit");
    cleanup();

    const apresEchec = vi.fn();
    monter({ services: { stockerStructure: async () => Promise.reject(new Error("disque plein")) }, plus: { onStructureEnregistree: apresEchec } });
    fireEvent.click(screen.getByTestId("parametres-enregistrer-identite"));
    await waitFor(() => expect(message()).toBe("Enregistrement impossible : disque plein"));
    expect(apresEchec).not.toHaveBeenCalled();
  });

  it("a storage failure says so and leaves the edited identity in force", async () => {
    const { enVigueur } = monter({ services: { stockerStructure: async () => Promise.reject(new Error("disque plein")) } });
    saisir("parametres-villeSignature", "Dolisie");
    fireEvent.click(screen.getByTestId("parametres-enregistrer-identite"));
    await waitFor(() => expect(message()).toBe("Enregistrement impossible : disque plein"));
    expect(enVigueur.courante.villeSignature).toBe("Dolisie");
  });
});

describe("visuals", () => {
  it("an import stores the image with its flag and the name typed before it, without pressing the identity button", async () => {
    const normaliser = vi.fn(async () => PNG);
    monter({ services: { normaliserImage: normaliser } });
    saisir("parametres-nomOrganisme", "Maison du droit");
    importer("logo");
    await waitFor(() => expect(message()).toBe("Visuel importé et activé pour vos documents A4."));
    expect(await structureStockee()).toMatchObject({ nomOrganisme: "Maison du droit", logoDataUrl: PNG, afficherLogo: true });
    expect(normaliser).toHaveBeenCalledTimes(1);
    expect((screen.getByTestId("parametres-import-logo") as HTMLInputElement).value).toBe("");
    expect(screen.getByTestId("parametres-apercu-logo").getAttribute("src")).toBe(PNG);
  });

  it.each([
    ["does not decode as an image", async () => Promise.reject(new Error("decode"))],
    // What the picture becomes must be an accepted image as well, whatever turned it into text.
    ["becomes an SVG", async () => "data:image/svg+xml;base64,PHN2Zz48L3N2Zz4="],
    ["becomes a PNG label on other content", async () => "data:image/png;base64,PHNjcmlwdD4="],
  ])("a file that %s gives the French error and changes nothing", async (_cas, normaliserImage) => {
    const { enVigueur } = monter({ services: { normaliserImage } });
    importer("cachet", new File(["pas une image"], "notes.png", { type: "image/png" }));
    await waitFor(() => expect(message()).toBe("Impossible de charger ce fichier image."));
    expect(enVigueur.courante.cachetDataUrl).toBeUndefined();
    expect(enVigueur.courante.apposerCachet).toBe(false);
    expect(await db.parametres.get("structure")).toBeUndefined();
    expect(await entreesJournal()).toEqual([]);
  });

  it("back to handwriting keeps the images; ticking the signature again prints the stored one", async () => {
    monter({ depart: { signatureDataUrl: PNG, apposerSignature: true, cachetDataUrl: PNG, apposerCachet: true } });
    fireEvent.click(screen.getByTestId("parametres-manuscrit"));
    await waitFor(() => expect(message()).toBe("Retour au manuscrit activé : vos documents laissent un espace libre pour signature manuelle."));
    expect(await structureStockee()).toMatchObject({ apposerSignature: false, apposerCachet: false, signatureDataUrl: PNG, cachetDataUrl: PNG });

    fireEvent.click(screen.getByTestId("parametres-case-signature"));
    await waitFor(() => expect(message()).toBe("Identité et préférences documentaires enregistrées."));
    expect(await structureStockee()).toMatchObject({ apposerSignature: true, signatureDataUrl: PNG, apposerCachet: false });
    expect((await entreesJournal()).map((e) => e.action)).toEqual(["MAJ_PARAMETRES", "MAJ_PARAMETRES"]);
  });
});

describe("orientation", () => {
  it.each([
    { type: "fiche", choix: "landscape", texte: "Orientation des fiches individuelles enregistrée : Paysage." },
    { type: "liste", choix: "portrait", texte: "Orientation des états récapitulatifs enregistrée : Portrait." },
    { type: "vierge", choix: "portrait", texte: "Orientation des fiches vierges enregistrée : Portrait." },
  ] as const)("choosing $choix for $type stores it and says so", ({ type, choix, texte }) => {
    monter();
    fireEvent.click(screen.getByTestId(`parametres-orientation-${type}-${choix}`));
    expect(lireOrientations()[type]).toBe(choix);
    expect(message()).toBe(texte);
    expect(screen.getByTestId(`parametres-orientation-${type}-${choix}`).getAttribute("aria-checked")).toBe("true");
  });

  it("with a storage that refuses writes, each choice keeps the ones before and says it was not kept", () => {
    monter();
    const refus = vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("quota", "QuotaExceededError");
    });
    try {
      fireEvent.click(screen.getByTestId("parametres-orientation-fiche-landscape"));
      fireEvent.click(screen.getByTestId("parametres-orientation-liste-portrait"));
      expect(screen.getByTestId("parametres-orientation-fiche-landscape").getAttribute("aria-checked")).toBe("true");
      expect(screen.getByTestId("parametres-orientation-liste-portrait").getAttribute("aria-checked")).toBe("true");
      expect(message()).toBe("Réglage appliqué mais non mémorisé : le stockage local de l'application refuse l'enregistrement.");
    } finally {
      refus.mockRestore();
    }
  });

  it("the reset forgets the choices; a new screen reads the stored preferences", () => {
    localStorage.setItem(CLE_ORIENTATIONS, JSON.stringify({ fiche: "landscape" }));
    monter();
    expect(screen.getByTestId("parametres-orientation-fiche-landscape").getAttribute("aria-checked")).toBe("true");
    fireEvent.click(screen.getByTestId("parametres-orientations-retablir"));
    expect(localStorage.getItem(CLE_ORIENTATIONS)).toBeNull();
    expect(screen.getByTestId("parametres-orientation-fiche-portrait").getAttribute("aria-checked")).toBe("true");
    expect(message()).toBe("Orientations recommandées rétablies (Portrait pour fiches, Paysage pour états et fiches vierges).");
  });
});

describe("display, backups and samples", () => {
  it.each([
    { telephone: true, hauteur: "Hauteur (48dp)", ecart: "Écart libellé (6dp)", retablir: "Rétablir (40 dp / 2 dp)", apercu: "Saisie 40 dp / 2 dp — compacte et confortable" },
    { telephone: false, hauteur: "Hauteur (48px)", ecart: "Écart libellé (6px)", retablir: "Rétablir les valeurs par défaut", apercu: "Saisie confortable 16 px — hauteur et espacement appliqués" },
  ])("phone=$telephone: slider labels, preview and reset", ({ telephone, hauteur, ecart, retablir, apercu }) => {
    const { rappels } = monter({ telephone });
    expect(screen.getByText(hauteur)).toBeTruthy();
    expect(screen.getByText(ecart)).toBeTruthy();
    expect((screen.getByTestId("parametres-apercu-saisie") as HTMLInputElement).value).toBe(apercu);
    fireEvent.change(screen.getByTestId("parametres-hauteurChampPx"), { target: { value: "52" } });
    expect(rappels.onAffichage).toHaveBeenLastCalledWith({ hauteurChampPx: 52, espacementLibellePx: 6 });
    fireEvent.click(screen.getByText(retablir));
    expect(rappels.onAffichage).toHaveBeenLastCalledWith({ hauteurChampPx: 44, espacementLibellePx: 8 });
  });

  it.each([
    { rappel: true, point: true },
    { rappel: false, point: false },
  ])("offers the updates screen after the reset button, with the reminder dot when due ($rappel)", ({ rappel, point }) => {
    const onMisesAJour = vi.fn();
    monter({ plus: { onMisesAJour, rappelMiseAJour: rappel } });
    const boutons = [...screen.getByTestId("parametres-section-affichage").querySelectorAll("button")].map((b) => b.textContent);
    expect(boutons.slice(0, 3)).toEqual(["Rétablir les valeurs par défaut", "Mises à jour & Nouveautés", "Exporter sauvegarde AES-256-GCM"]);
    const bouton = screen.getByTestId("parametres-mises-a-jour");
    expect(bouton.querySelector(".okavix-maj-dot[title='Pensez à vérifier les mises à jour si vous le souhaitez']") !== null).toBe(point);
    fireEvent.click(bouton);
    expect(onMisesAJour).toHaveBeenCalledOnce();
  });

  it("has no updates button where that screen cannot be opened", () => {
    monter();
    expect(screen.queryByText(/Mises à jour/)).toBeNull();
  });

  it("samples: generated then cleared with their counts, and the shell recounts", async () => {
    const { rappels } = monter();
    const total = MODULES.reduce((n, m) => n + m.exemples.length, 0);
    fireEvent.click(screen.getByTestId("parametres-exemples-generer"));
    await waitFor(() => expect(message()).toBe(`${total} exemples créés.`));
    fireEvent.click(screen.getByTestId("parametres-exemples-effacer"));
    await waitFor(() => expect(message()).toBe(`${total} exemples supprimés (vos fiches réelles sont préservées).`));
    expect(rappels.onDonneesModifiees).toHaveBeenCalledTimes(2);
  });

  it.each([
    { ouvrir: "export", titre: "Exporter une sauvegarde chiffrée" },
    { ouvrir: "restauration", titre: "Restaurer une sauvegarde chiffrée" },
  ])("the $ouvrir modal opens and the back action closes it", async ({ ouvrir, titre }) => {
    monter();
    if (ouvrir === "export") fireEvent.click(screen.getByTestId("parametres-sauvegarde-exporter"));
    else fireEvent.change(screen.getByTestId("sauvegarde-fichier"), { target: { files: [new File(["{}"], "s.okavix.json", { type: "application/json" })] } });
    await waitFor(() => expect(screen.getByText(titre)).toBeTruthy());
    const retour = new Event("okavix-back-viewer", { cancelable: true });
    act(() => {
      window.dispatchEvent(retour);
    });
    expect(retour.defaultPrevented).toBe(true);
    expect(screen.queryByTestId("modal-sauvegarde")).toBeNull();
    const sansModale = new Event("okavix-back-viewer", { cancelable: true });
    window.dispatchEvent(sansModale);
    expect(sansModale.defaultPrevented).toBe(false);
  });

  it("the back action does not close the modal while a restore works, so its failure is shown there", async () => {
    const envelope = texteEnveloppe(await chiffrerSauvegarde({ permanences_ecoute_juridique: [{ id: "r-1" }] }, "phrase-secrete", 1000));
    let echouer!: (cause: Error) => void;
    const dechiffrement = vi.spyOn(crypto.subtle, "decrypt").mockImplementation(() => new Promise((_ok, ko) => (echouer = ko)));
    try {
      monter();
      fireEvent.change(screen.getByTestId("sauvegarde-fichier"), { target: { files: [new File([envelope], "s.okavix.json", { type: "application/json" })] } });
      await screen.findByText("Restaurer une sauvegarde chiffrée");
      fireEvent.change(screen.getByTestId("sauvegarde-phrase"), { target: { value: "phrase-secrete" } });
      fireEvent.click(screen.getByTestId("sauvegarde-valider"));
      await waitFor(() => expect(dechiffrement).toHaveBeenCalled());

      const retour = new Event("okavix-back-viewer", { cancelable: true });
      act(() => {
        window.dispatchEvent(retour);
      });
      // Taken by the modal (the screen stays), which stays open.
      expect(retour.defaultPrevented).toBe(true);
      expect(screen.getByTestId("modal-sauvegarde")).toBeTruthy();

      await act(async () => echouer(new Error("OperationError")));
      expect((await screen.findByTestId("sauvegarde-erreur")).textContent).toBe("Phrase secrète incorrecte ou fichier de sauvegarde invalide.");
      expect(await db.tableModule("permanences_ecoute_juridique").count()).toBe(0);

      // Done working: the back action closes it again.
      act(() => {
        window.dispatchEvent(new Event("okavix-back-viewer", { cancelable: true }));
      });
      expect(screen.queryByTestId("modal-sauvegarde")).toBeNull();
    } finally {
      dechiffrement.mockRestore();
    }
  });
});
