import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useEffect, useState } from "react";
import { App, InterfacePrincipaleDifferee, RAISON_DEMARRAGE } from "./App.tsx";
import { composantDiffere } from "./composantDiffere.ts";
import { lireDemarrage } from "./demarrage.ts";
import { MESSAGE_ERREUR_AFFICHAGE } from "./LimiteErreur.tsx";
import type { ServicesCoquille } from "./services.ts";
import { ATTENDUS_ROLES } from "../access/attendusRoles.ts";
import type { Compte } from "../access/compte.ts";
import type { ProprietesEcranModule, VueModule } from "../registers/index.ts";

const deriver = async (secret: string, sel: string) => `${secret}@${sel}`;
const tid = (id: string) => screen.getByTestId(id);
const existe = (id: string) => screen.queryByTestId(id) !== null;

function compte(identifiant: string, role: string, id = `id-${identifiant}`): Compte {
  return { id, identifiant, nom_affiche: identifiant, nom_complet: `Nom ${identifiant}`, role, sel_hex: "ab", pin_hash_hex: "123456@ab", actif: true, cree_le: "2026-12-01T10:00:00.000Z" };
}

/** An in-memory stand-in for the database side of the shell. */
function servicesMemoire(comptes: Compte[] = [], total = 0) {
  const etat = { comptes: [...comptes], structure: null as unknown, exemples: 0 };
  const services: ServicesCoquille = {
    chargerComptes: async () => [...etat.comptes],
    chargerStructure: async () => ({ ...(etat.structure as object) }) as never,
    chargerInvitations: async () => [],
    compterFiches: async () => ({ module1: total + etat.exemples, module2: 0, module3: 0, module4: 0, module5: 0 }),
    creerProprietaire: vi.fn(async (c: Compte, s: unknown) => {
      etat.comptes.push(c);
      etat.structure = s;
    }),
    genererExemples: vi.fn(async () => {
      etat.exemples = 3;
      return 3;
    }),
  };
  return { services, etat };
}

async function monter(services: ServicesCoquille, rendreModule?: (p: ProprietesEcranModule) => React.ReactNode) {
  await act(async () => {
    render(<App services={services} deriver={deriver} rendreModule={rendreModule} />);
  });
}

async function attendre(ms = 5) {
  await act(async () => {
    await new Promise((r) => setTimeout(r, ms));
  });
}

// The main interface's script is already there, as the application fetches it behind the first screen.
beforeAll(() => InterfacePrincipaleDifferee.precharger());
beforeEach(() => {
  // jsdom has no scrolling; the shell scrolls to the top after each move.
  window.scrollTo = () => {};
  localStorage.clear();
  sessionStorage.clear();
  document.documentElement.setAttribute("data-theme", "clair");
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("start-up", () => {
  it("shows the set-up assistant on a fresh device and lands on the dashboard after it", async () => {
    const { services } = servicesMemoire();
    await monter(services);
    expect(existe("assistant-installation")).toBe(true);
    fireEvent.change(tid("assistant-pin"), { target: { value: "123456" } });
    fireEvent.change(tid("assistant-mot-de-passe"), { target: { value: "phrase de protection" } });
    fireEvent.change(tid("assistant-confirmation"), { target: { value: "phrase de protection" } });
    fireEvent.click(tid("assistant-creer"));
    await attendre();
    expect(tid("accueil-titre").textContent).toBe("Tableau de bord — Mon Entreprise");
    expect(tid("accueil-infos").textContent).toBe("République du Congo · FCFA · Session : proprietaire (Propriétaire)");
    expect(sessionStorage.getItem("okavix-session-uid")).toMatch(/^[0-9a-f-]{36}$/);
  });

  it("resumes a session named by the marker, and otherwise asks for the PIN on the first account by id", async () => {
    const comptes = [compte("zed", "lecteur", "b-2"), compte("chef", "proprietaire", "a-1")];
    sessionStorage.setItem("okavix-session-uid", "b-2");
    await monter(servicesMemoire(comptes).services);
    expect(tid("accueil-infos").textContent).toContain("Nom zed (Lecteur)");
    cleanup();

    sessionStorage.setItem("okavix-session-uid", "disparu");
    await monter(servicesMemoire(comptes).services);
    expect(tid("connexion-raison").textContent).toBe(RAISON_DEMARRAGE);
  });

  it("shows the screen decided by start-up reads begun before it was mounted", async () => {
    const chef = compte("chef", "proprietaire");
    const { services } = servicesMemoire([]);
    const demarrage = () => lireDemarrage(servicesMemoire([chef]).services);
    await act(async () => {
      render(<App services={services} demarrage={demarrage} deriver={deriver} />);
    });
    expect(tid("connexion-raison").textContent).toBe(RAISON_DEMARRAGE);
  });

  it("draws the first screen at the first render when the start-up reads have already answered", async () => {
    const { services } = servicesMemoire();
    const lu = await lireDemarrage(servicesMemoire([compte("chef", "proprietaire")]).services);
    render(<App services={services} demarrage={async () => lu} demarrageLu={() => lu} deriver={deriver} />);
    expect(existe("chargement")).toBe(false);
    expect(tid("connexion-raison").textContent).toBe(RAISON_DEMARRAGE);
    await attendre();
    expect(tid("connexion-raison").textContent).toBe(RAISON_DEMARRAGE);
  });

  it("does not resume a revoked account", async () => {
    sessionStorage.setItem("okavix-session-uid", "id-ex");
    await monter(servicesMemoire([{ ...compte("ex", "operateur"), actif: false }, compte("chef", "proprietaire")]).services);
    expect(existe("ecran-connexion")).toBe(true);
  });
});

describe("locks", () => {
  it("locks by hand, forgets the marker, and unlocks back to the dashboard", async () => {
    sessionStorage.setItem("okavix-session-uid", "id-chef");
    await monter(servicesMemoire([compte("chef", "proprietaire")]).services);
    fireEvent.click(tid("lateral-apropos"));
    fireEvent.click(tid("entete-verrouiller"));
    expect(tid("connexion-raison").textContent).toBe("Session verrouillée manuellement.");
    expect(sessionStorage.getItem("okavix-session-uid")).toBeNull();
    fireEvent.change(tid("connexion-pin"), { target: { value: "123456" } });
    fireEvent.submit(tid("ecran-connexion"));
    await attendre();
    expect(existe("ecran-accueil")).toBe(true);
    expect(sessionStorage.getItem("okavix-session-uid")).toBe("id-chef");
  });

  it("locks after 15 minutes without input, not before, and input postpones it", async () => {
    vi.useFakeTimers({ now: new Date("2026-12-01T08:00:00Z") });
    sessionStorage.setItem("okavix-session-uid", "id-chef");
    await monter(servicesMemoire([compte("chef", "proprietaire")]).services);
    await act(async () => vi.advanceTimersByTime(10 * 60_000));
    fireEvent.keyDown(window, { key: "a" });
    await act(async () => vi.advanceTimersByTime(10 * 60_000));
    expect(existe("ecran-accueil")).toBe(true);
    await act(async () => vi.advanceTimersByTime(5 * 60_000 + 15_000));
    expect(tid("connexion-raison").textContent).toBe("Verrouillage automatique après 15 minutes d'inactivité.");
    expect(sessionStorage.getItem("okavix-session-uid")).toBeNull();
  });

  it("locks on return after 15 minutes in the background, not after a short absence", async () => {
    vi.useFakeTimers({ now: new Date("2026-12-01T08:00:00Z") });
    sessionStorage.setItem("okavix-session-uid", "id-chef");
    await monter(servicesMemoire([compte("chef", "proprietaire")]).services);
    const visibilite = (etat: string) =>
      act(async () => {
        Object.defineProperty(document, "visibilityState", { configurable: true, get: () => etat });
        document.dispatchEvent(new Event("visibilitychange"));
      });
    await visibilite("hidden");
    vi.setSystemTime(new Date("2026-12-01T08:05:00Z"));
    await visibilite("visible");
    expect(existe("ecran-accueil")).toBe(true);
    await visibilite("hidden");
    vi.setSystemTime(new Date("2026-12-01T08:20:00Z"));
    await visibilite("visible");
    expect(tid("connexion-raison").textContent).toBe("Verrouillage automatique après 15 minutes en arrière-plan.");
  });
});

describe("automatic lock while the page is hidden", () => {
  const visibilite = (etat: string) =>
    act(async () => {
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => etat });
      document.dispatchEvent(new Event("visibilitychange"));
    });

  beforeEach(async () => {
    vi.useFakeTimers({ now: new Date("2026-12-01T08:00:00Z") });
    sessionStorage.setItem("okavix-session-uid", "id-chef");
    await monter(servicesMemoire([compte("chef", "proprietaire")]).services);
  });
  afterEach(() => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "visible" });
  });

  it("gives the background reason after 15 minutes hidden, even though the periodic check ran meanwhile", async () => {
    await visibilite("hidden");
    await act(async () => vi.advanceTimersByTime(20 * 60_000));
    // Nothing shows while hidden, but a reload now would ask for the PIN.
    expect(sessionStorage.getItem("okavix-session-uid")).toBeNull();
    await visibilite("visible");
    expect(tid("connexion-raison").textContent).toBe("Verrouillage automatique après 15 minutes en arrière-plan.");
  });

  it("locks for inactivity on return when idle time before and during a short absence adds up", async () => {
    await act(async () => vi.advanceTimersByTime(10 * 60_000));
    await visibilite("hidden");
    await act(async () => vi.advanceTimersByTime(6 * 60_000));
    await visibilite("visible");
    expect(tid("connexion-raison").textContent).toBe("Verrouillage automatique après 15 minutes d'inactivité.");
  });
});

describe("roles in the shell", () => {
  it.each(ATTENDUS_ROLES)("$role sees the entries of what it may open, and samples only when it may write", async ({ role, ecransPermis, permissions }) => {
    sessionStorage.setItem("okavix-session-uid", "id-u");
    await monter(servicesMemoire([compte("u", role as string)]).services);
    expect(existe("entete-parametres")).toBe(ecransPermis.includes("parametres"));
    expect(existe("lateral-equipe")).toBe(ecransPermis.includes("equipe"));
    expect(existe("lateral-journal")).toBe(ecransPermis.includes("journal"));
    expect(existe("charger-exemples-accueil")).toBe(permissions.peutEcrire);
    fireEvent.click(tid("entete-basculer-menu"));
    expect(existe("barre-laterale")).toBe(false);
  });

  it("loads samples once and refreshes the counts", async () => {
    sessionStorage.setItem("okavix-session-uid", "id-chef");
    const { services } = servicesMemoire([compte("chef", "proprietaire")]);
    await monter(services);
    fireEvent.click(tid("charger-exemples-accueil"));
    await attendre();
    expect(services.genererExemples).toHaveBeenCalledWith("chef");
    expect(tid("accueil-total").textContent).toBe("3");
    expect(tid("compte-module1").textContent).toBe("3");
    expect(existe("charger-exemples-accueil")).toBe(false);
  });

  it("says so when the samples cannot be written, and lets the user try again", async () => {
    sessionStorage.setItem("okavix-session-uid", "id-chef");
    const { services } = servicesMemoire([compte("chef", "proprietaire")]);
    services.genererExemples = vi.fn(async () => {
      throw new Error("QuotaExceededError");
    });
    await monter(services);
    fireEvent.click(tid("charger-exemples-accueil"));
    await attendre();
    expect(tid("accueil-erreur-exemples").textContent).toBe("Chargement des exemples impossible : QuotaExceededError");
    expect((tid("charger-exemples-accueil") as HTMLButtonElement).disabled).toBe(false);
    expect(tid("accueil-total").textContent).toBe("0");
  });
});

describe("navigation and back", () => {
  async function ouvrir() {
    sessionStorage.setItem("okavix-session-uid", "id-chef");
    await monter(servicesMemoire([compte("chef", "proprietaire")], 2).services, (p) => <FauxModule {...p} />);
  }

  /** A module screen that reports a dirty form and may claim the back action. */
  function FauxModule(p: ProprietesEcranModule) {
    useEffect(() => {
      const surRetour = (e: Event) => {
        if (document.body.dataset.sousVue === "fiche") {
          e.preventDefault();
          delete document.body.dataset.sousVue;
        }
      };
      window.addEventListener("okavix-back-module", surRetour);
      return () => window.removeEventListener("okavix-back-module", surRetour);
    }, []);
    return (
      <div data-testid={`faux-${p.module.id}`}>
        <button data-testid="salir" onClick={() => p.onFormulaireModifie(true)} />
      </div>
    );
  }

  const retour = () => act(async () => void window.dispatchEvent(new Event("okavix-back")));

  it("stays on the dashboard, returns to it from other screens, and lets overlays claim back first", async () => {
    await ouvrir();
    await retour();
    expect(existe("ecran-accueil")).toBe(true);
    expect(window.__okavixBackHandled).toBe(true);

    fireEvent.click(tid("acces-rapide-module2"));
    fireEvent.click(tid("lateral-apropos"));
    expect(tid("ctx-titre").textContent).toBe("À propos");
    const visionneuse = (e: Event) => e.preventDefault();
    window.addEventListener("okavix-back-viewer", visionneuse);
    await retour();
    expect(existe("ecran-apropos")).toBe(true);
    window.removeEventListener("okavix-back-viewer", visionneuse);

    await retour();
    expect(existe("faux-module2")).toBe(true);
    document.body.dataset.sousVue = "fiche";
    await retour();
    expect(existe("faux-module2")).toBe(true);
    await retour();
    expect(existe("ecran-accueil")).toBe(true);
  });

  it("holds navigation away from a dirty form behind the modal", async () => {
    await ouvrir();
    fireEvent.click(tid("lateral-module3"));
    fireEvent.click(tid("salir"));
    fireEvent.click(tid("lateral-journal"));
    expect(existe("modal-quitter-formulaire")).toBe(true);
    expect(screen.getByRole("dialog").getAttribute("aria-label")).toBe("Quitter le formulaire en cours");
    fireEvent.click(tid("modal-continuer-saisie"));
    expect(existe("faux-module3")).toBe(true);
    expect(existe("modal-quitter-formulaire")).toBe(false);

    fireEvent.click(tid("lateral-accueil"));
    await retour();
    expect(existe("modal-quitter-formulaire")).toBe(false);
    expect(existe("faux-module3")).toBe(true);

    fireEvent.click(tid("lateral-apropos"));
    fireEvent.click(tid("modal-quitter-sans-enregistrer"));
    expect(existe("ecran-apropos")).toBe(true);
    fireEvent.click(tid("ctx-accueil"));
    expect(existe("ecran-accueil")).toBe(true);
    await retour();
    expect(existe("ecran-accueil")).toBe(true);
  });

  /** A module screen with its own list/form state, as the registers keep it. */
  function ModuleAvecFormulaire(p: ProprietesEcranModule) {
    const [vue, setVue] = useState<VueModule>("liste");
    const { onVueChange, onFormulaireModifie } = p;
    useEffect(() => onVueChange(vue, vue), [vue, onVueChange]);
    useEffect(() => onFormulaireModifie(vue === "formulaire"), [vue, onFormulaireModifie]);
    return (
      <div data-testid={`vue-${p.module.id}`} data-vue={vue}>
        <button data-testid="ouvrir-formulaire" onClick={() => setVue("formulaire")} />
      </div>
    );
  }

  it("reopens the module on its list when it is chosen again from a dirty form", async () => {
    sessionStorage.setItem("okavix-session-uid", "id-chef");
    await monter(servicesMemoire([compte("chef", "proprietaire")]).services, (p) => <ModuleAvecFormulaire {...p} />);
    fireEvent.click(tid("lateral-module3"));
    fireEvent.click(tid("ouvrir-formulaire"));
    expect(tid("vue-module3").dataset.vue).toBe("formulaire");

    fireEvent.click(tid("lateral-module3"));
    expect(existe("modal-quitter-formulaire")).toBe(true);
    fireEvent.click(tid("modal-continuer-saisie"));
    expect(tid("vue-module3").dataset.vue).toBe("formulaire");

    fireEvent.click(tid("lateral-module3"));
    fireEvent.click(tid("modal-quitter-sans-enregistrer"));
    expect(tid("vue-module3").dataset.vue).toBe("liste");
    // The list is really shown again, so leaving it needs no confirmation.
    fireEvent.click(tid("lateral-apropos"));
    expect(existe("modal-quitter-formulaire")).toBe(false);
    expect(tid("ctx-titre").textContent).toBe("À propos");
  });

  it("switches the theme and stores it for the account", async () => {
    await ouvrir();
    fireEvent.click(tid("entete-theme"));
    expect(document.documentElement.getAttribute("data-theme")).toBe("sombre");
    expect(localStorage.getItem("okavix-theme")).toBe("sombre");
    expect(localStorage.getItem("okavix-theme-id-chef")).toBe("sombre");
  });
});

describe("screens that fail or arrive late", () => {
  const ouvrirSessionChef = () => sessionStorage.setItem("okavix-session-uid", "id-chef");

  it("leaves a message in place of a module screen that throws, with the session, the header and a way back kept", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const panne = { active: true };
    function ModuleFragile(p: ProprietesEcranModule) {
      if (panne.active) throw new TypeError("Cannot read properties of undefined (reading 'libelle')");
      return <div data-testid={`faux-${p.module.id}`} />;
    }
    ouvrirSessionChef();
    await monter(servicesMemoire([compte("chef", "proprietaire")]).services, (p) => <ModuleFragile {...p} />);
    fireEvent.click(tid("acces-rapide-module2"));
    expect(tid("limite-erreur-message").textContent).toBe(MESSAGE_ERREUR_AFFICHAGE);
    expect(existe("entete")).toBe(true);
    expect(sessionStorage.getItem("okavix-session-uid")).toBe("id-chef");

    fireEvent.click(tid("limite-erreur-accueil"));
    expect(existe("ecran-accueil")).toBe(true);
    expect(existe("limite-erreur")).toBe(false);

    fireEvent.click(tid("lateral-module2"));
    expect(existe("limite-erreur")).toBe(true);
    panne.active = false;
    fireEvent.click(tid("limite-erreur-reessayer"));
    expect(existe("faux-module2")).toBe(true);
  });

  it("shows the loading text inside the main interface while a module screen's script arrives", async () => {
    let arriver: () => void = () => undefined;
    const EcranLent = composantDiffere(
      () => new Promise<(p: ProprietesEcranModule) => React.ReactNode>((ok) => (arriver = () => ok((p) => <div data-testid={`faux-${p.module.id}`} />))),
    );
    ouvrirSessionChef();
    await monter(servicesMemoire([compte("chef", "proprietaire")]).services, (p) => <EcranLent {...p} />);
    fireEvent.click(tid("acces-rapide-module3"));
    expect(tid("interface-principale").contains(tid("chargement"))).toBe(true);
    expect(existe("entete")).toBe(true);
    await act(async () => arriver());
    expect(existe("faux-module3")).toBe(true);
    expect(existe("chargement")).toBe(false);
  });

  it("shows the sign-in screen without waiting for the per-module counts, and the dashboard once they are known", async () => {
    const { services } = servicesMemoire([compte("chef", "proprietaire")]);
    const enAttente: (() => void)[] = [];
    services.compterFiches = vi.fn(
      () => new Promise<Record<string, number>>((ok) => enAttente.push(() => ok({ module1: 7, module2: 0, module3: 0, module4: 0, module5: 0 }))),
    );
    await monter(services);
    expect(existe("ecran-connexion")).toBe(true);

    fireEvent.change(tid("connexion-pin"), { target: { value: "123456" } });
    fireEvent.submit(tid("ecran-connexion"));
    await attendre();
    expect(existe("chargement")).toBe(true);
    expect(existe("charger-exemples-accueil")).toBe(false);
    await act(async () => enAttente.forEach((arriver) => arriver()));
    expect(tid("accueil-total").textContent).toBe("7");
  });
});
