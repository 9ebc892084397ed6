import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Compte } from "../../access/compte.ts";
import { db } from "../../data/index.ts";
import { STRUCTURE_PAR_DEFAUT } from "../../data/structure.ts";
import { viderBase } from "../../data/test-utils.ts";
import type { OptionsDocument } from "../../documents/index.ts";
import { statutParDefaut, type StatutServeurWifi } from "../../native/index.ts";
import { construireCompteCollaborateur } from "./collaborateurs.ts";
import { EcranEquipe } from "./EcranEquipe.tsx";
import { CLE_INVITATIONS, type Invitation } from "./invitations.ts";
import { SERVICES_EQUIPE, type ServicesEquipe } from "./services.ts";
import type { BilanApplication } from "../sync/index.ts";

const PROPRIETAIRE: Compte = {
  id: "p-1",
  identifiant: "chef",
  nom_affiche: "chef",
  nom_complet: "Maître Sow",
  role: "proprietaire",
  sel_hex: "00".repeat(16),
  pin_hash_hex: "ab".repeat(32),
  actif: true,
  cree_le: "2026-01-01T00:00:00.000Z",
};
const SERVEUR = "http://192.168.1.24:47820";
const EMISSION = new Date("2026-03-05T14:00:00.000Z");

function actif(sessions: StatutServeurWifi["sessions"] = []): StatutServeurWifi {
  return { actif: true, ip: "192.168.1.24", port: 47820, url_base: SERVEUR, sessions, revision: 3 };
}

/** Real storage; the host, clipboard, printer and clock are stand-ins. */
function monter(statut: { courant: StatutServeurWifi }, changements: Partial<ServicesEquipe> = {}) {
  let codes = 0;
  const services: ServicesEquipe = {
    ...SERVICES_EQUIPE,
    construireCompte: (saisie) => construireCompteCollaborateur(saisie, EMISSION, async (secret, sel) => `${sel}:${secret.length}`),
    etatServeur: vi.fn(async () => statut.courant),
    revoquerSession: vi.fn(async () => undefined),
    copier: vi.fn(async () => undefined),
    ouvrirWhatsApp: vi.fn(async () => undefined),
    imprimer: vi.fn(async (_o: OptionsDocument) => "Impression prête."),
    codeInvitation: () => ["048213", "551100", "730001"][codes++],
    maintenant: () => EMISSION,
    ...changements,
  };
  render(<EcranEquipe compte={PROPRIETAIRE} structure={{ ...STRUCTURE_PAR_DEFAUT, paysCode: "SN" }} telephone={false} services={services} />);
  return services;
}

const champ = (cle: string) => screen.getByTestId(`equipe-${cle}`) as HTMLInputElement;
const message = () => screen.queryByTestId("equipe-message")?.textContent ?? "";
const journal = async () => (await db.journal.orderBy("horodatage").toArray()).map((e) => [e.utilisateur, e.action, e.cible, e.details]);
const invitationsStockees = async () => ((await db.meta.get(CLE_INVITATIONS))?.valeur ?? []) as Invitation[];

async function creer(nom: string, identifiant: string, pin = "135790", motDePasse = "secret1") {
  fireEvent.change(champ("nomComplet"), { target: { value: nom } });
  fireEvent.change(champ("identifiant"), { target: { value: identifiant } });
  fireEvent.change(champ("pin"), { target: { value: pin } });
  fireEvent.change(champ("motDePasse"), { target: { value: motDePasse } });
  fireEvent.click(screen.getByTestId("equipe-creer"));
}

beforeEach(async () => {
  await viderBase();
  await db.comptes.put({ ...PROPRIETAIRE });
});
afterEach(cleanup);

describe("équipe : création et invitation", () => {
  it("serveur en marche : crée le compte, l'invitation, l'entrée du journal, et montre le lien du serveur avec son QR Code", async () => {
    monter({ courant: actif() });
    await waitFor(() => expect(screen.getByTestId("equipe-badge-serveur").textContent).toBe(`Actif · ${SERVEUR}`));
    expect(champ("telephone").value).toBe("+221 ");
    fireEvent.change(champ("role"), { target: { value: "gestionnaire" } });
    await creer("Awa Diallo", "  Awa ");
    await waitFor(() => expect(message()).toBe("Collaborateur créé (premier accès protégé). Invitation 048213 valable 15 minutes prête."));

    const stocke = (await db.comptes.toArray()).find((c) => c.identifiant === "awa")!;
    expect(stocke).toMatchObject({ role: "gestionnaire", actif: true, premier_acces: true, telephone_whatsapp: "+221" });
    const [invitation] = await invitationsStockees();
    expect(invitation).toMatchObject({ code: "048213", identifiant: "awa", collaborateur_id: stocke.id, lien_local: `${SERVEUR}/rejoindre-equipe?invite=048213` });
    expect(await journal()).toEqual([["chef", "AJOUT_COLLABORATEUR", "awa", "gestionnaire"]]);

    expect(screen.getByTestId("equipe-invitation-lien").textContent).toBe(`${SERVEUR}/rejoindre-equipe?invite=048213`);
    const qr = screen.getByTestId("equipe-qr") as HTMLImageElement;
    expect(qr.alt).toBe("QR Code invitation 048213");
    expect(qr.getAttribute("src")).toMatch(/^data:image\/svg\+xml;charset=utf-8,/);
    expect(screen.getByText("Scanner pour rejoindre")).toBeTruthy();
    // Name, identifier, PIN and password are cleared; number, role and Wi-Fi name stay.
    expect([champ("nomComplet").value, champ("identifiant").value, champ("pin").value, champ("motDePasse").value]).toEqual(["", "", "", ""]);
    expect([champ("telephone").value, champ("role").value, champ("nomWifi").value]).toEqual(["+221 ", "gestionnaire", "Wi-Fi Équipe"]);
  });

  it("serveur arrêté : ni lien ni QR Code (jamais l'adresse privée de la fenêtre), puis le lien du serveur dès qu'il démarre", async () => {
    const statut = { courant: statutParDefaut() };
    monter(statut);
    await creer("Awa Diallo", "awa");
    await waitFor(() => expect(screen.getByTestId("equipe-invitation-code").textContent).toBe("048213"));
    expect(screen.queryByTestId("equipe-invitation-lien")).toBeNull();
    expect(screen.queryByTestId("equipe-qr")).toBeNull();
    expect(screen.queryByTestId("equipe-copier-lien")).toBeNull();
    expect(screen.getByTestId("equipe-invitation-message").textContent).not.toContain(window.location.origin);
    expect((await invitationsStockees())[0].lien_local).toBe("");

    statut.courant = actif();
    await waitFor(() => expect(screen.queryByTestId("equipe-qr")).not.toBeNull(), { timeout: 5000 });
    expect(screen.getByTestId("equipe-invitation-lien").textContent).toBe(`${SERVEUR}/rejoindre-equipe?invite=048213`);
    expect(screen.getByTestId("equipe-invitation-message").textContent).toContain(`${SERVEUR}/rejoindre-equipe?invite=048213`);
  });

  it("refuse une saisie incomplète ou un identifiant déjà pris à la casse près, sans rien stocker", async () => {
    monter({ courant: statutParDefaut() });
    await creer("Awa", "awa", "12345");
    await waitFor(() => expect(message()).toContain("un PIN initial à 6 chiffres"));
    await creer("Awa", "awa", "135790", "abcde");
    await waitFor(() => expect(message()).toContain("mot de passe initial (6 caractères min.)"));
    await creer("Autre chef", " CHEF ");
    await waitFor(() => expect(message()).toBe("Cet identifiant existe déjà sur cet appareil."));
    expect(await db.comptes.count()).toBe(1);
    expect(await invitationsStockees()).toEqual([]);
    expect(await journal()).toEqual([]);
    expect(screen.queryByTestId("equipe-invitation")).toBeNull();
  });

  it("copie le lien et le message, et envoie l'invitation sur WhatsApp au numéro du collaborateur", async () => {
    const services = monter({ courant: actif() });
    await waitFor(() => expect(screen.getByTestId("equipe-badge-serveur").textContent).toContain("Actif"));
    fireEvent.change(champ("telephone"), { target: { value: "+221 77 123 45 67" } });
    await creer("Awa Diallo", "awa");
    await waitFor(() => expect(screen.queryByTestId("equipe-invitation")).not.toBeNull());
    fireEvent.click(screen.getByTestId("equipe-copier-lien"));
    await waitFor(() => expect(message()).toBe("Lien d'invitation exact copié dans le presse-papiers."));
    expect(services.copier).toHaveBeenLastCalledWith(`${SERVEUR}/rejoindre-equipe?invite=048213`);
    fireEvent.click(screen.getByTestId("equipe-copier-invitation"));
    await waitFor(() => expect(message()).toBe("Message d'invitation copié dans le presse-papiers."));
    const texte = screen.getByTestId("equipe-invitation-message").textContent;
    expect(services.copier).toHaveBeenLastCalledWith(texte);
    fireEvent.click(screen.getByTestId("equipe-whatsapp"));
    expect(services.ouvrirWhatsApp).toHaveBeenCalledWith(texte, "+221 77 123 45 67");
  });
});

describe("équipe : comptes, appareils et codes", () => {
  it("révoque puis réactive un collaborateur, avec le journal ; la révocation ferme ses sessions sur le serveur", async () => {
    const session = { token: "a".repeat(64), compte_id: "", identifiant: "awa", nom_complet: "Awa Diallo", role: "operateur", device_label: "Android" };
    const statut = { courant: actif() };
    const services = monter(statut);
    await creer("Awa Diallo", "awa");
    await waitFor(() => expect(screen.queryByTestId("equipe-basculer-awa")).not.toBeNull());
    session.compte_id = (await db.comptes.toArray()).find((c) => c.identifiant === "awa")!.id;
    statut.courant = actif([session, { ...session, token: "b".repeat(64), compte_id: "autre" }]);
    await waitFor(() => expect(screen.getAllByTestId("equipe-appareil")).toHaveLength(2), { timeout: 5000 });

    const ligneChef = within(screen.getByTestId("equipe-compte-chef"));
    expect(ligneChef.getByText("Maître")).toBeTruthy();
    expect(ligneChef.queryAllByRole("button")).toHaveLength(0);

    fireEvent.click(screen.getByTestId("equipe-basculer-awa"));
    await waitFor(() => expect(message()).toBe("Accès de awa révoqué immédiatement."));
    expect(services.revoquerSession).toHaveBeenCalledTimes(1);
    expect(services.revoquerSession).toHaveBeenCalledWith("a".repeat(64));
    expect(within(screen.getByTestId("equipe-compte-awa")).getByText("Révoqué")).toBeTruthy();
    expect(screen.queryByTestId("equipe-inviter-awa")).toBeNull();

    fireEvent.click(screen.getByTestId("equipe-basculer-awa"));
    await waitFor(() => expect(message()).toBe("Compte awa réactivé."));
    expect((await db.comptes.toArray()).find((c) => c.identifiant === "awa")!.actif).toBe(true);
    expect((await journal()).slice(1)).toEqual([
      ["chef", "REVOCATION_COLLAB", "awa", "operateur"],
      ["chef", "REACTIVATION_COLLAB", "awa", "operateur"],
    ]);
  });

  it("déconnecte un appareil : journal et ligne retirée ; si l'hôte échoue, rien ne change", async () => {
    const session = { token: "c".repeat(64), compte_id: "x", identifiant: "awa", nom_complet: "Awa Diallo", role: "lecteur", device_label: "iPhone", derniere_activite_ms: Date.UTC(2026, 2, 5, 14, 3, 9) };
    let echec = true;
    monter({ courant: actif([session]) }, {
      revoquerSession: vi.fn(async () => {
        if (echec) throw new Error("Hôte indisponible");
      }),
    });
    const ligne = await screen.findByTestId("equipe-appareil");
    expect(screen.getByText("Appareils secondaires connectés (1)")).toBeTruthy();
    expect(within(ligne).getByText("Awa Diallo (awa)")).toBeTruthy();
    expect(within(ligne).getByText("Lecteur")).toBeTruthy();
    fireEvent.click(within(ligne).getByText("Révoquer cet appareil"));
    await new Promise((r) => setTimeout(r, 50));
    expect(screen.getAllByTestId("equipe-appareil")).toHaveLength(1);
    expect(message()).toBe("");
    expect(await journal()).toEqual([]);

    echec = false;
    fireEvent.click(within(ligne).getByText("Révoquer cet appareil"));
    await waitFor(() => expect(message()).toBe("Appareil « awa (iPhone) » déconnecté et révoqué immédiatement."));
    expect(screen.queryAllByTestId("equipe-appareil")).toHaveLength(0);
    expect(await journal()).toEqual([["chef", "REVOCATION_APPAREIL_WIFI", "awa (iPhone)", "cccccccccc"]]);
  });

  it("valide un code à la main une seule fois, au nom du collaborateur", async () => {
    monter({ courant: statutParDefaut() });
    await creer("Awa Diallo", "awa");
    await waitFor(() => expect(screen.queryByTestId("equipe-invitation")).not.toBeNull());
    fireEvent.change(champ("code-saisi"), { target: { value: "04-82 13" } });
    expect(champ("code-saisi").value).toBe("048213");
    fireEvent.click(screen.getByTestId("equipe-valider-code"));
    await waitFor(() => expect(message()).toBe("Invitation 048213 vérifiée et validée pour Awa Diallo (awa). Ce collaborateur peut se connecter."));
    expect(champ("code-saisi").value).toBe("");
    expect((await invitationsStockees())[0].statut).toBe("consommee");
    expect((await journal()).at(-1)).toEqual(["awa", "INVITATION_VALIDEE", "048213", "15min_ok"]);
    fireEvent.change(champ("code-saisi"), { target: { value: "048213" } });
    fireEvent.click(screen.getByTestId("equipe-valider-code"));
    await waitFor(() => expect(message()).toBe("Cette invitation a déjà été utilisée."));
  });

  it("imprime la liste des comptes en portrait", async () => {
    const services = monter({ courant: statutParDefaut() });
    await creer("Awa Diallo", "awa");
    await waitFor(() => expect(screen.queryByTestId("equipe-compte-awa")).not.toBeNull());
    fireEvent.click(screen.getByTestId("equipe-imprimer"));
    await waitFor(() => expect(services.imprimer).toHaveBeenCalled());
    const options = vi.mocked(services.imprimer).mock.calls[0][0];
    expect(options).toMatchObject({
      orientation: "portrait",
      titre: "État des accès d'équipe & partage Wi-Fi local",
      sousTitre: "Serveur Wi-Fi local arrêté",
      entetes: ["Identifiant", "Nom complet", "Rôle", "Premier accès", "Statut"],
      alignements: ["left", "left", "center", "center", "center"],
      lignes: [
        ["chef", "Maître Sow", "Propriétaire", "—", "Actif"],
        ["awa", "Awa Diallo", "Opérateur", "À personnaliser", "Actif"],
      ],
      signable: true,
    });
    expect(options.reference).toMatch(/^EQP-/);
  });
});

describe("équipe : partage Wi-Fi et synchronisation", () => {
  it("le bouton du serveur passe par la synchro du propriétaire, montre son message et le lien renvoyé", async () => {
    const statut = { courant: statutParDefaut() };
    const basculerPartage = vi.fn(async (demande: Parameters<ServicesEquipe["basculerPartage"]>[0]) => {
      statut.courant = actif();
      const inv = demande.invitationAffichee!;
      return { statut: statut.courant, message: "Partage démarré (message de la synchro).", invitationAffichee: { ...inv, lien_local: `${SERVEUR}/rejoindre-equipe?invite=${inv.code}` } };
    });
    monter(statut, { basculerPartage });
    await creer("Awa Diallo", "awa");
    await waitFor(() => expect(screen.getByTestId("equipe-invitation-code").textContent).toBe("048213"));
    const bouton = screen.getByTestId("equipe-basculer-partage");
    expect(bouton.textContent).toBe("Activer le partage Wi-Fi local");

    fireEvent.click(bouton);
    await waitFor(() => expect(message()).toBe("Partage démarré (message de la synchro)."));
    expect(basculerPartage).toHaveBeenCalledTimes(1);
    const demande = basculerPartage.mock.calls[0][0];
    expect(demande.utilisateur).toBe("chef");
    expect(demande.invitationAffichee?.code).toBe("048213");
    expect(demande.secours?.structure).toMatchObject({ paysCode: "SN" });
    expect(screen.getByTestId("equipe-badge-serveur").textContent).toBe(`Actif · ${SERVEUR}`);
    expect(screen.getByTestId("equipe-basculer-partage").textContent).toBe("Arrêter le partage Wi-Fi");
    expect(screen.getByTestId("equipe-invitation-lien").textContent).toBe(`${SERVEUR}/rejoindre-equipe?invite=048213`);
  });

  it("sans hôte natif, la vraie bascule explique l'alternative des paquets sans rien démarrer", async () => {
    monter({ courant: statutParDefaut() });
    fireEvent.click(screen.getByTestId("equipe-basculer-partage"));
    await waitFor(() => expect(message()).toContain("utilisez les paquets de synchronisation (.json)"));
    expect(screen.getByTestId("equipe-badge-serveur").textContent).toBe("Serveur Wi-Fi arrêté");
    expect(screen.getByText("Exporter paquet sync (.json)")).toBeTruthy();
    expect(screen.getByText("Importer paquet sync (.json)")).toBeTruthy();
  });

  it("publie aussitôt après création, invitation, validation de code et (dés)activation d'un compte", async () => {
    const synchroniserMaintenant = vi.fn(async () => null);
    monter({ courant: actif() }, { synchroniserMaintenant });
    await creer("Awa Diallo", "awa");
    await waitFor(() => expect(screen.queryByTestId("equipe-inviter-awa")).not.toBeNull());
    expect(synchroniserMaintenant).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByTestId("equipe-inviter-awa"));
    await waitFor(() => expect(message()).toContain("Nouvelle invitation 15 minutes"));
    expect(synchroniserMaintenant).toHaveBeenCalledTimes(2);
    fireEvent.change(champ("code-saisi"), { target: { value: "551100" } });
    fireEvent.click(screen.getByTestId("equipe-valider-code"));
    await waitFor(() => expect(message()).toContain("Invitation 551100 vérifiée et validée"));
    expect(synchroniserMaintenant).toHaveBeenCalledTimes(3);
    fireEvent.click(screen.getByTestId("equipe-basculer-awa"));
    await waitFor(() => expect(message()).toBe("Accès de awa révoqué immédiatement."));
    expect(synchroniserMaintenant).toHaveBeenCalledTimes(4);
  });

  it("un changement de compte tiré d'un collègue rafraîchit le tableau ; un lot sans compte ne le relit pas", async () => {
    let abonne: ((bilan: BilanApplication) => void) | null = null;
    const lireComptes = vi.fn(SERVICES_EQUIPE.lireComptes);
    monter({ courant: actif() }, { lireComptes, abonnerApplications: (cb) => ((abonne = cb), () => (abonne = null)) });
    await waitFor(() => expect(screen.queryByTestId("equipe-compte-chef")).not.toBeNull());
    const bilan: BilanApplication = { fichesChangees: true, comptesChanges: false, invitationsChangees: false, conflits: [], resteEnAttente: false };
    const lectures = lireComptes.mock.calls.length;
    await db.comptes.put({ ...PROPRIETAIRE, id: "c-2", identifiant: "binta", nom_complet: "Binta Ba", role: "operateur" });
    abonne!(bilan);
    await new Promise((r) => setTimeout(r, 30));
    expect(lireComptes.mock.calls.length).toBe(lectures);
    expect(screen.queryByTestId("equipe-compte-binta")).toBeNull();

    abonne!({ ...bilan, comptesChanges: true });
    await waitFor(() => expect(screen.queryByTestId("equipe-compte-binta")).not.toBeNull());
  });

  it("une invitation annulée par le serveur après trop de codes erronés dit pourquoi", async () => {
    let abonne: ((bilan: BilanApplication) => void) | null = null;
    monter({ courant: actif() }, { abonnerApplications: (cb) => ((abonne = cb), () => (abonne = null)) });
    await waitFor(() => expect(screen.getByTestId("equipe-badge-serveur").textContent).toBe(`Actif · ${SERVEUR}`));
    await creer("Awa Diallo", "awa");
    await waitFor(() => expect(screen.getByTestId("equipe-invitation-code").textContent).toBe("048213"));
    expect(screen.queryByTestId("equipe-invitation-annulee")).toBeNull();

    // What the owner's pull stores when the server cancelled the live invitations.
    const annulees = (await invitationsStockees()).map((i) => ({ ...i, statut: "annulee", motif_annulation: "codes_errones" }));
    await db.meta.put({ cle: CLE_INVITATIONS, valeur: annulees });
    abonne!({ fichesChangees: false, comptesChanges: false, invitationsChangees: true, conflits: [], resteEnAttente: false });
    await waitFor(() =>
      expect(screen.getByTestId("equipe-invitation-annulee").textContent).toBe(
        "Invitation annulée par sécurité : trop de codes d'invitation erronés ont été essayés sur le réseau local. Générez une nouvelle invitation.",
      ),
    );
  });
});
