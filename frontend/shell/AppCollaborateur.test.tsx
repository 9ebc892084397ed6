import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { MODULES } from "../config/index.ts";
import type { EtatCollaborateur, InfoProprietaire, VueCompteCollaborateur } from "../collab/client/contrat.ts";
import { ajouterConflits, viderConflits } from "../collab/sync/index.ts";
import type { FicheModule } from "../data/index.ts";
import { fusionnerStructure } from "../data/structure.ts";
import type { ProprietesEcranModule } from "../registers/index.ts";
import { InterfacePrincipaleDifferee } from "./App.tsx";
import { AppCollaborateur, type ClientDemarrable } from "./AppCollaborateur.tsx";

const INFO: InfoProprietaire = { app_nom: "App", app_version: "2.1.0", structure_nom: "Clinique du Droit", revision: 3, code_invitation: "" };
const AWA: VueCompteCollaborateur = { id: "c-awa", identifiant: "awa", nom_complet: "Awa Diop", role: "operateur" };
const [PREMIER, SECOND] = MODULES;

const fiche = (id: string, formation = false): FicheModule => ({
  id,
  op_uuid: `op-${id}`,
  version_enregistrement: 1,
  cree_le: "2026-01-01T00:00:00.000Z",
  modifie_le: "2026-01-01T00:00:00.000Z",
  est_exemple: false,
  est_formation: formation,
});
const REGISTRES = { [PREMIER.table]: [fiche("a"), fiche("b"), fiche("f", true)], [SECOND.table]: [fiche("c")] };

/** A client held in memory: its state changes as the tests say, and sign-in and sign-out act on it. */
function fauxClient(depart: Partial<EtatCollaborateur> = {}) {
  let etat: EtatCollaborateur = { info: INFO, compte: null, structure: fusionnerStructure({ nomOrganisme: "Clinique du Droit" }), registres: {}, enLigne: true, file: [], message: "", ...depart };
  const ecouteurs = new Set<() => void>();
  const changer = (partie: Partial<EtatCollaborateur>) => {
    etat = { ...etat, ...partie };
    for (const ecouteur of ecouteurs) ecouteur();
  };
  let demarrage: () => void = () => undefined;
  const client = {
    etat: () => etat,
    abonner: (ecouteur: () => void) => {
      ecouteurs.add(ecouteur);
      return () => void ecouteurs.delete(ecouteur);
    },
    demarrer: vi.fn(() => new Promise<void>((r) => (demarrage = r))),
    arreter: vi.fn(),
    rejoindre: vi.fn(async () => ({ ok: false })),
    demanderSel: vi.fn(async () => ({ ok: true, sel_hex: "ab".repeat(16), a_mot_de_passe: false, premier_acces: false })),
    connecter: vi.fn(async () => {
      changer({ compte: AWA, registres: REGISTRES, message: "" });
      return null;
    }),
    muter: vi.fn(async () => ({ ok: true })),
    synchroniser: vi.fn(async () => undefined),
    deconnecter: vi.fn(async (raison: string) => changer({ compte: null, registres: {}, message: raison })),
    resoudreConflit: vi.fn(async () => undefined),
    noterActivite: vi.fn(),
  } satisfies ClientDemarrable;
  return { client, changer, demarre: () => act(async () => demarrage()) };
}

async function monter(faux: ReturnType<typeof fauxClient>, rendreModule?: (p: ProprietesEcranModule) => React.ReactNode) {
  const vue = render(<AppCollaborateur info={INFO} creerClient={() => faux.client} rendreModule={rendreModule} />);
  await faux.demarre();
  return vue;
}

beforeAll(() => InterfacePrincipaleDifferee.precharger());
beforeEach(() => {
  window.scrollTo = () => {};
  localStorage.clear();
  viderConflits();
});
afterEach(() => {
  cleanup();
  viderConflits();
});

describe("AppCollaborateur", () => {
  it("waits for a stored session to be tried, then shows the join screen with the reason; a sign-in opens the dashboard over the received registers", async () => {
    const faux = fauxClient({ message: "Session révoquée par le Propriétaire." });
    render(<AppCollaborateur info={INFO} creerClient={() => faux.client} />);
    expect(screen.getByTestId("chargement")).toBeTruthy();
    expect(faux.client.demarrer).toHaveBeenCalledTimes(1);
    await faux.demarre();
    expect(screen.getByTestId("rejoindre-raison").textContent).toBe("Session révoquée par le Propriétaire.");

    await userEvent.click(screen.getByTestId("rejoindre-onglet-connexion"));
    await userEvent.type(screen.getByTestId("rejoindre-identifiant"), "awa");
    await userEvent.type(screen.getByTestId("rejoindre-pin"), "123456");
    await userEvent.click(screen.getByTestId("rejoindre-se-connecter"));

    await waitFor(() => expect(screen.getByTestId("ecran-accueil")).toBeTruthy());
    // Training records are not counted; each module counts its own table.
    expect(screen.getByTestId(`compte-${PREMIER.id}`).textContent).toBe("2");
    expect(screen.getByTestId(`compte-${SECOND.id}`).textContent).toBe("1");
    expect(screen.getByTestId("accueil-total").textContent).toBe("3");
    expect(screen.getByTestId("accueil-infos").textContent).toContain("Session : Awa Diop (Opérateur)");
    expect(screen.getByTestId("accueil-mode-collaborateur").textContent).toBe("Wi-Fi synchronisé");
    expect(screen.queryByTestId("charger-exemples-accueil")).toBeNull();
  });

  it("draws the banner above the header and follows the client's state: offline, queued changes", async () => {
    const faux = fauxClient({ compte: AWA, registres: REGISTRES });
    await monter(faux);
    await waitFor(() => expect(screen.getByTestId("banniere-collaborateur")).toBeTruthy());
    const banniere = screen.getByTestId("banniere-collaborateur");
    expect(banniere.compareDocumentPosition(screen.getByTestId("entete")) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    expect(banniere.textContent).toContain("Connecté au Wi-Fi équipe · Awa Diop (Opérateur)");

    act(() =>
      faux.changer({
        enLigne: false,
        file: [{ op_uuid: "o1", type: "upsert", table: PREMIER.table, cree_le: "2026-01-01T00:00:00.000Z", record: { id: "z" } }],
        registres: { ...REGISTRES, [PREMIER.table]: [fiche("z"), ...REGISTRES[PREMIER.table]] },
      }),
    );
    expect(banniere.textContent).toContain("Hors ligne (brouillons locaux actifs) · Awa Diop (Opérateur) · 1 opération(s) en attente");
    expect(screen.getByTestId("accueil-mode-collaborateur").textContent).toBe("Hors ligne");
    expect(screen.getByTestId(`compte-${PREMIER.id}`).textContent).toBe("3");
    await userEvent.click(screen.getByRole("button", { name: "Synchroniser" }));
    expect(faux.client.synchroniser).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["the banner's button", () => screen.getByRole("button", { name: "Déconnexion" })],
    ["the header's lock button", () => screen.getByTestId("entete-verrouiller")],
  ])("signs out with %s and shows the reason on the join screen", async (_nom, bouton) => {
    const faux = fauxClient({ compte: AWA, registres: REGISTRES });
    await monter(faux);
    await waitFor(() => expect(screen.getByTestId("ecran-accueil")).toBeTruthy());
    await userEvent.click(bouton());
    expect(faux.client.deconnecter).toHaveBeenCalledWith("Vous avez été déconnecté de l'équipe.");
    await waitFor(() => expect(screen.getByTestId("rejoindre-raison").textContent).toBe("Vous avez été déconnecté de l'équipe."));
  });

  it("offers no settings, team, journal or updates entry, whatever the role", async () => {
    const faux = fauxClient({ compte: { ...AWA, role: "gestionnaire" }, registres: REGISTRES });
    await monter(faux);
    await waitFor(() => expect(screen.getByTestId("ecran-accueil")).toBeTruthy());
    const laterale = screen.getByTestId("barre-laterale").textContent ?? "";
    expect(laterale).toContain("Aide");
    for (const absent of ["Équipe", "Audit", "Mises à jour"]) expect(laterale).not.toContain(absent);
    expect(screen.queryByTestId("entete-parametres")).toBeNull();
    expect(screen.getByTestId("entete-verrouiller").getAttribute("aria-label")).toBe("Déconnecter la session Wi-Fi");
  });

  it("notes pointer and key presses only while signed in, and stops the client when unmounted", async () => {
    const faux = fauxClient();
    const vue = await monter(faux);
    fireEvent.pointerDown(document.body);
    expect(faux.client.noterActivite).not.toHaveBeenCalled();
    act(() => faux.changer({ compte: AWA, registres: REGISTRES }));
    fireEvent.pointerDown(document.body);
    fireEvent.keyDown(document.body, { key: "a" });
    expect(faux.client.noterActivite).toHaveBeenCalledTimes(2);
    vue.unmount();
    expect(faux.client.arreter).toHaveBeenCalled();
  });

  it("settles a conflict of the owner device through the client and shows the outcome", async () => {
    const faux = fauxClient({ compte: AWA, registres: REGISTRES });
    await monter(faux);
    await waitFor(() => expect(screen.getByTestId("ecran-accueil")).toBeTruthy());
    const local = { ...fiche("a"), observations: "ma version" };
    const distant = { ...fiche("a"), version_enregistrement: 2, observations: "la leur" };
    act(() => ajouterConflits([{ table: PREMIER.table, id: "a", local, distant, source: "wifi" }]));
    await userEvent.click(screen.getByRole("button", { name: "Garder ma version locale" }));
    await waitFor(() => expect(screen.getByTestId("banniere-synchro").textContent).toContain("Conflit résolu sur a (version locale conservée)."));
    expect(faux.client.resoudreConflit).toHaveBeenCalledWith({ table: PREMIER.table, id: "a", local, distant }, "local");
    expect(screen.queryByTestId("modale-conflits-sync")).toBeNull();
  });

  it("builds the dashboard's synthesis from the received registers, training records left out", async () => {
    const faux = fauxClient({ compte: AWA, registres: REGISTRES });
    await monter(faux);
    await waitFor(() => expect(screen.getByTestId("ecran-accueil")).toBeTruthy());
    fireEvent.click(screen.getByTestId("accueil-synthese"));
    await waitFor(() => expect(screen.getByTestId("apercu-feuille-a4")).toBeTruthy());
    const feuille = screen.getByTestId("apercu-feuille-a4").textContent ?? "";
    expect(feuille).toContain("Équipe Wi-Fi");
    expect(feuille).toContain("3 dossier(s)");
  });

  it("hands the module screens the received registers and the client's change operation", async () => {
    const faux = fauxClient({ compte: AWA, registres: REGISTRES });
    const recues: ProprietesEcranModule[] = [];
    await monter(faux, (p) => {
      recues.push(p);
      return <div data-testid="module-factice" />;
    });
    await waitFor(() => expect(screen.getByTestId("ecran-accueil")).toBeTruthy());
    fireEvent.click(screen.getByTestId(`acces-rapide-${PREMIER.id}`));
    await waitFor(() => expect(screen.getByTestId("module-factice")).toBeTruthy());
    const derniere = recues.at(-1)!;
    expect(derniere.permissions).toMatchObject({ peutEcrire: true, peutSupprimer: false });
    expect(derniere.distant?.registres).toBe(REGISTRES);
    await derniere.distant?.muter({ type: "delete", table: PREMIER.table, id: "a", base_version: 1 });
    expect(faux.client.muter).toHaveBeenCalledWith({ type: "delete", table: PREMIER.table, id: "a", base_version: 1 });
  });
});
