import { describe, expect, it } from "vitest";
import {
  ajouterInvitation,
  baseLienRejoindre,
  codeInvitation,
  invitationSurServeur,
  messageInvitation,
  nouvelleInvitation,
  verifierCode,
  type Invitation,
} from "./invitations.ts";

const COMPTE = { id: "c-1", identifiant: "awa", nom_complet: "Awa Diallo", telephone_whatsapp: "+221 77 000 00 00" };
const EMISSION = new Date("2026-03-05T14:00:00.000Z");
const MINUTE = 60_000;

/** A generator that hands out the given 32-bit values in turn. */
const generateur = (...valeurs: number[]) => ({
  getRandomValues<T extends ArrayBufferView | null>(tableau: T): T {
    (tableau as unknown as Uint32Array)[0] = valeurs.shift()!;
    return tableau;
  },
});

describe("code et lien", () => {
  it.each([
    [0, "000000"],
    [42, "000042"],
    [4_294_967_295, "967295"],
    [1_000_000, "000000"],
  ])("la valeur %i donne le code %s", (valeur, code) => {
    expect(codeInvitation(generateur(valeur))).toBe(code);
  });

  it("refuse de tirer un code sans générateur cryptographique", () => {
    expect(() => codeInvitation(null)).toThrow("Générateur aléatoire cryptographique indisponible.");
  });

  it("ne construit le lien que sur l'adresse du serveur en marche, sans « / » final", () => {
    expect(baseLienRejoindre({ actif: false, url_base: "" })).toBeNull();
    expect(baseLienRejoindre({ actif: true, url_base: "http://192.168.1.24:47820" })).toBe("http://192.168.1.24:47820");
    const sansServeur = nouvelleInvitation(COMPTE, null, "048213", EMISSION);
    expect(sansServeur.lien_local).toBe("");
    const avecServeur = nouvelleInvitation(COMPTE, "http://192.168.1.24:47820//", "048213", EMISSION);
    expect(avecServeur).toMatchObject({
      lien_local: "http://192.168.1.24:47820/rejoindre-equipe?invite=048213",
      cree_le: "2026-03-05T14:00:00.000Z",
      expire_le: "2026-03-05T14:15:00.000Z",
      expire_le_ms: EMISSION.getTime() + 15 * MINUTE,
      statut: "active",
      identifiant: "awa",
      telephone_whatsapp: "+221 77 000 00 00",
    });
    // When the server starts, the displayed copy moves onto its address.
    expect(invitationSurServeur(sansServeur, "http://10.0.0.5:47821").lien_local).toBe("http://10.0.0.5:47821/rejoindre-equipe?invite=048213");
    expect(invitationSurServeur(sansServeur, null)).toBe(sansServeur);
  });

  it("garde les 30 invitations les plus récentes, la plus récente en tête", () => {
    let liste: Invitation[] = [];
    for (let i = 1; i <= 31; i += 1) liste = ajouterInvitation(liste, nouvelleInvitation(COMPTE, null, String(i).padStart(6, "0"), EMISSION));
    expect(liste).toHaveLength(30);
    expect(liste[0].code).toBe("000031");
    expect(liste.at(-1)!.code).toBe("000002");
  });
});

describe("vérification manuelle d'un code", () => {
  const active = nouvelleInvitation(COMPTE, null, "123456", EMISSION);
  const t = (minutes: number) => EMISSION.getTime() + minutes * MINUTE;

  it.each([
    ["moins de six chiffres", [active], "12345", t(1), "Saisissez le code d'invitation à 6 chiffres."],
    ["un code inconnu", [active], "654321", t(1), "Aucun code d'invitation correspondant trouvé sur cet appareil maître."],
    ["une invitation annulée", [{ ...active, statut: "annulee" }], "123456", t(1), "Cette invitation a été annulée."],
    ["une invitation déjà utilisée", [{ ...active, statut: "consommee" }], "123456", t(1), "Cette invitation a déjà été utilisée."],
    ["16 minutes après l'émission", [active], "123456", t(16), "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire."],
    // Checks run in order: a used invitation says so even once expired.
    ["une invitation utilisée et expirée", [{ ...active, statut: "consommee" }], "123456", t(20), "Cette invitation a déjà été utilisée."],
  ])("refuse %s", (_, liste, saisie, maintenant, message) => {
    expect(verifierCode(liste as Invitation[], saisie as string, maintenant as number)).toEqual({ ok: false, message });
  });

  it("accepte un code valide, espaces autour compris, et consomme toutes les invitations de ce code", () => {
    const autre = nouvelleInvitation({ ...COMPTE, id: "c-2", identifiant: "binta" }, null, "999999", EMISSION);
    const resultat = verifierCode([active, autre, { ...active }], " 123456 ", t(14));
    expect(resultat.ok).toBe(true);
    if (!resultat.ok) return;
    expect(resultat.liste.map((i) => i.statut)).toEqual(["consommee", "active", "consommee"]);
    expect(resultat.message).toBe("Invitation 123456 vérifiée et validée pour Awa Diallo (awa). Ce collaborateur peut se connecter.");
  });

  it("lit l'échéance dans le texte quand le nombre manque", () => {
    const sansMs = { ...active, expire_le_ms: undefined } as unknown as Invitation;
    expect(verifierCode([sansMs], "123456", t(16)).ok).toBe(false);
    expect(verifierCode([sansMs], "123456", t(14)).ok).toBe(true);
  });
});

describe("message d'invitation", () => {
  it("suit les lignes prévues, avec l'heure locale d'échéance et le lien exact", () => {
    const invitation = nouvelleInvitation(COMPTE, "http://192.168.1.24:47820", "048213", EMISSION);
    const echeance = new Date(invitation.expire_le);
    const heure = `${String(echeance.getHours()).padStart(2, "0")}:${String(echeance.getMinutes()).padStart(2, "0")}`;
    const lignes = messageInvitation(invitation, { nomApplication: "OKAVIX Jurivex Pro", nomWifi: "Bureau-2G", nomProprietaire: "Maître Sow" }).split("\n");
    expect(lignes).toHaveLength(18);
    expect(lignes[0]).toBe("*OKAVIX | Invitation à rejoindre l'équipe*");
    expect(lignes[2]).toBe("Bonjour *Awa Diallo*,");
    expect(lignes[4]).toBe("Votre accès collaborateur à *OKAVIX Jurivex Pro* est prêt.");
    expect(lignes[7]).toBe("Connectez votre appareil à Bureau-2G. L'appareil maître doit être allumé et le partage local actif.");
    expect(lignes[10]).toBe("http://192.168.1.24:47820/rejoindre-equipe?invite=048213");
    expect(lignes[11]).toBe("Code d'invitation : *048213*");
    expect(lignes[12]).toBe(`Valable jusqu'à *${heure}*, soit 15 minutes après sa génération.`);
    expect(lignes[15]).toContain("utilisez votre identifiant *awa*, votre mot de passe");
    expect(lignes[17]).toBe("Si votre invitation a expiré, demandez-en une nouvelle à Maître Sow.");
    expect(lignes.filter((l) => l === "")).toHaveLength(6);
    const sansReseau = messageInvitation(invitation, { nomApplication: "X", nomWifi: "  ", nomProprietaire: "Y" }).split("\n");
    expect(sansReseau[7]).toBe("Connectez votre appareil à le réseau Wi-Fi de l'équipe. L'appareil maître doit être allumé et le partage local actif.");
  });
});
