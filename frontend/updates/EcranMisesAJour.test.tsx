import { act, cleanup, fireEvent, render, renderHook, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { EcranMisesAJour, type ServicesMisesAJour } from "./EcranMisesAJour.tsx";
import type { Progression, ResultatInstallation } from "./installation.ts";
import { PERIODE_RAPPEL_MS } from "./rappel.ts";
import { CLES_STOCKAGE_MAJ } from "./stockage.ts";
import { EMPREINTE_ESSAI, manifesteSigne, nouvelleCle } from "./test-utils.ts";
import { useRappelMiseAJour } from "./useRappelMiseAJour.ts";
import { verifierMisesAJour, type ResultatVerification } from "./verification.ts";

const manifeste = manifesteSigne(nouvelleCle(), { size_bytes: 3_250_000 });
const DISPONIBLE: ResultatVerification = {
  ok: true,
  miseAJourDisponible: true,
  versionActuelle: "2.1.0",
  derniereVersion: "2.2.0",
  manifeste,
  message: "Nouvelle version 2.2.0 disponible et vérifiée.",
};

function monter(services: Partial<ServicesMisesAJour>) {
  const onVerificationTerminee = vi.fn();
  const complets: ServicesMisesAJour = {
    verifier: vi.fn(async () => DISPONIBLE),
    installer: vi.fn(async () => ({ ok: true, permissionRequise: false, message: "Installeur lancé." })),
    lancerInstallationDifferee: vi.fn(async () => ({ ok: false, message: "Installation directe Android indisponible." })),
    ...services,
  };
  render(<EcranMisesAJour utilisateur="proprietaire" onVerificationTerminee={onVerificationTerminee} services={complets} />);
  return { services: complets, onVerificationTerminee };
}

const texte = (id: string) => screen.getByTestId(id).textContent;

describe("updates screen", () => {
  beforeEach(() => localStorage.clear());
  afterEach(cleanup);

  it("shows the installed version, the guarantee and the changelog without any network call", () => {
    const { services } = monter({});
    expect(texte("maj-version-actuelle")).toBe("Version installée : 2.1.0 · 100 % hors ligne par défaut");
    expect(texte("garantie-maj-sans-perte")).toMatch(/ Aucune connexion Internet automatique n'est jamais lancée sans votre accord\.$/);
    expect(screen.queryByTestId("carte-maj-disponible")).toBeNull();
    expect(services.verifier).not.toHaveBeenCalled();
  });

  it("checks on request, shows the verified card, then installs with its progress", async () => {
    let terminer!: (r: ResultatInstallation) => void;
    let rapporter!: (p: Progression) => void;
    const { services, onVerificationTerminee } = monter({
      installer: vi.fn((_m, _u, r) => {
        rapporter = r;
        return new Promise<ResultatInstallation>((ok) => (terminer = ok));
      }),
    });
    fireEvent.click(screen.getByTestId("btn-verifier-mises-a-jour"));
    await screen.findByTestId("carte-maj-disponible");
    expect(onVerificationTerminee).toHaveBeenCalledTimes(1);
    expect(texte("statut-verification-maj")).toBe("Nouvelle version 2.2.0 disponible et vérifiée.");
    expect(texte("maj-empreinte-verifiee")).toBe(`Empreinte vérifiée : ${EMPREINTE_ESSAI.slice(0, 16)}… · Taille : 3,1 Mo`);

    fireEvent.click(screen.getByTestId("btn-installer-maj"));
    expect(screen.getByTestId("btn-installer-maj").textContent).toBe("Téléchargement sécurisé…");
    expect(screen.getByTestId("btn-verifier-mises-a-jour")).toHaveProperty("disabled", true);
    act(() => rapporter({ pourcentage: 0, moRecus: 1.2, moTotal: 3.1, etape: "Téléchargement : 1,20 Mo / 3,10 Mo" }));
    const barre = screen.getByTestId("barre-progression-maj");
    expect(barre.textContent).toContain("0 % (1,20 Mo / 3,10 Mo)");
    expect((barre.querySelector(".okavix-maj-barre-remplie") as HTMLElement).style.width).toBe("2%");
    await act(async () => terminer({ ok: true, permissionRequise: false, message: "Paquet Linux vérifié (SHA-256 conforme) et lancé." }));
    expect(texte("statut-verification-maj")).toBe("Paquet Linux vérifié (SHA-256 conforme) et lancé.");
    expect(services.installer).toHaveBeenCalledWith(manifeste, "proprietaire", expect.any(Function));
  });

  it("shows a failed install as an error whose retry installs again with the same manifest", async () => {
    const installer = vi
      .fn<ServicesMisesAJour["installer"]>()
      .mockResolvedValueOnce({ ok: false, permissionRequise: false, message: "Échec de la mise à jour Linux : Téléchargement interrompu. Appuyez sur Réessayer." })
      .mockResolvedValueOnce({ ok: true, permissionRequise: false, message: "Installeur lancé." });
    const { services } = monter({ installer });
    fireEvent.click(screen.getByTestId("btn-verifier-mises-a-jour"));
    fireEvent.click(await screen.findByTestId("btn-installer-maj"));
    expect(await screen.findByTestId("erreur-maj")).toHaveProperty("textContent", expect.stringContaining("Téléchargement interrompu"));
    fireEvent.click(screen.getByTestId("btn-reessayer-maj"));
    await waitFor(() => expect(texte("statut-verification-maj")).toBe("Installeur lancé."));
    expect(screen.queryByTestId("erreur-maj")).toBeNull();
    expect(installer).toHaveBeenCalledTimes(2);
    expect(services.verifier).toHaveBeenCalledTimes(1);
  });

  it("shows a refused check as an error, drops the card, and retries the check", async () => {
    const verifier = vi
      .fn<ServicesMisesAJour["verifier"]>()
      .mockResolvedValueOnce(DISPONIBLE)
      .mockResolvedValue({ ok: false, miseAJourDisponible: false, versionActuelle: "2.1.0", message: "Connexion Internet indisponible pour le moment." });
    monter({ verifier });
    fireEvent.click(screen.getByTestId("btn-verifier-mises-a-jour"));
    await screen.findByTestId("carte-maj-disponible");
    fireEvent.click(screen.getByTestId("btn-verifier-mises-a-jour"));
    await screen.findByTestId("erreur-maj");
    expect(screen.queryByTestId("carte-maj-disponible")).toBeNull();
    expect(texte("statut-verification-maj")).toBe("");
    fireEvent.click(screen.getByTestId("btn-reessayer-maj"));
    await waitFor(() => expect(verifier).toHaveBeenCalledTimes(3));
  });

  it("stays on screen and shows the refusal when the manifest's message is not text", async () => {
    const verifier = () =>
      verifierMisesAJour({
        version: "2.1.0",
        plateforme: async () => "linux",
        lireViaHote: async () => ({ status: 200, body: JSON.stringify({ ok: false, message: { x: 1 } }), error: "" }),
      });
    const { onVerificationTerminee } = monter({ verifier });
    fireEvent.click(screen.getByTestId("btn-verifier-mises-a-jour"));
    expect((await screen.findByTestId("erreur-maj")).textContent).toContain("Mise à jour refusée par le contrôle de sécurité.");
    expect(screen.getByTestId("ecran-mises-a-jour")).toBeTruthy();
    expect(onVerificationTerminee).toHaveBeenCalledTimes(1);
  });

  it("shows the date of the last check read", () => {
    localStorage.setItem(CLES_STOCKAGE_MAJ.derniereVerification, String(new Date(2026, 11, 3, 10).getTime()));
    monter({});
    expect(texte("maj-version-actuelle")).toBe("Version installée : 2.1.0 · Dernière vérification : 03/12/2026");
  });

  it("filters the changelog by category", () => {
    monter({});
    const bloc = () => screen.queryByTestId("bloc-version-2.1.0");
    expect(bloc()?.textContent).toContain("Version 2.1.0 — 01/12/2026 (Version actuelle)");
    expect(bloc()?.textContent).toContain("5 points");
    expect(bloc()).toHaveProperty("open", true);
    for (const [filtre, points] of [["nouveautes", "3 points"], ["ameliorations", "1 point"], ["corrections", "1 point"]]) {
      fireEvent.click(screen.getByTestId(`filtre-maj-${filtre}`));
      expect(bloc()?.textContent).toContain(points);
      expect(bloc()?.querySelectorAll("li")).toHaveLength(Number(points[0]));
    }
    fireEvent.click(screen.getByTestId("filtre-maj-tout"));
    expect(bloc()?.querySelectorAll("li")).toHaveLength(5);
  });
});

describe("update reminder in the shell", () => {
  afterEach(() => {
    vi.useRealTimers();
    localStorage.clear();
  });

  it("turns due 30 days after the first start, is re-evaluated every minute, and is cleared by a check", () => {
    vi.useFakeTimers();
    const debut = new Date(2026, 11, 1).getTime();
    vi.setSystemTime(debut);
    const { result } = renderHook(() => useRappelMiseAJour(true));
    expect(result.current.rappel).toBe(false);
    vi.setSystemTime(debut + PERIODE_RAPPEL_MS + 1000);
    expect(result.current.rappel).toBe(false);
    act(() => vi.advanceTimersByTime(60_000));
    expect(result.current.rappel).toBe(true);
    act(() => result.current.acquitter());
    expect(result.current.rappel).toBe(false);
    act(() => vi.advanceTimersByTime(60_000));
    expect(result.current.rappel).toBe(true);
  });

  it("is never shown on a collaborator's device", () => {
    localStorage.setItem(CLES_STOCKAGE_MAJ.ancreRappel, "1");
    const { result } = renderHook(() => useRappelMiseAJour(false));
    expect(result.current.rappel).toBe(false);
  });
});
