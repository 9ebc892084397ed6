import { describe, expect, it } from "vitest";
import {
  controleCode,
  etapeConnexion,
  invitationAcceptee,
  MESSAGES_CONNEXION as M,
  messageInvitationValidee,
  nettoyerChiffres,
  normaliserIdentifiant,
  type CompteConnu,
  type SaisieConnexion,
} from "./controlesConnexion.ts";

/** A first-access form that passes every check; each case breaks one thing. */
const VALIDE: SaisieConnexion = {
  identifiant: "awa",
  pin: "123456",
  motDePasse: "initial1",
  nouveauMotDePasse: "nouveau1",
  confirmationMotDePasse: "nouveau1",
  nouveauPin: "654321",
  confirmationPin: "654321",
};
const PREMIER_ACCES: CompteConnu = { aMotDePasse: true, premierAcces: true };
const HABITUEL: CompteConnu = { aMotDePasse: true, premierAcces: false };
const SANS_MOT_DE_PASSE: CompteConnu = { aMotDePasse: false, premierAcces: true };

describe("etapeConnexion", () => {
  const cas: Array<[string, Partial<SaisieConnexion>, CompteConnu | null, boolean, ReturnType<typeof etapeConnexion>]> = [
    ["blank identifier, before anything else", { identifiant: "   ", pin: "" }, null, false, { type: "refus", message: M.identifiantVide }],
    ["short PIN, before the salt request", { pin: "12345" }, null, false, { type: "refus", message: M.pinIncomplet }],
    ["seven-character PIN", { pin: "1234567" }, PREMIER_ACCES, false, { type: "refus", message: M.pinIncomplet }],
    ["PIN with a letter", { pin: "12345a" }, HABITUEL, false, { type: "refus", message: M.pinIncomplet }],
    ["unknown salt asks for it", {}, null, false, { type: "demanderSel" }],
    ["first access just read, new PIN empty", { nouveauPin: "", confirmationPin: "" }, PREMIER_ACCES, true, { type: "refus", message: M.premierAccesDetecte }],
    ["first access just read, new password empty", { nouveauMotDePasse: "", motDePasse: "" }, PREMIER_ACCES, true, { type: "refus", message: M.premierAccesDetecte }],
    // Known from the join: the empty block reaches the detailed checks.
    ["first access from a join, block empty", { nouveauMotDePasse: "", nouveauPin: "" }, PREMIER_ACCES, false, { type: "refus", message: M.nouveauMotDePasseCourt }],
    ["password missing", { motDePasse: "" }, HABITUEL, false, { type: "refus", message: M.motDePasseVide }],
    ["password missing comes before the first-access block", { motDePasse: "", nouveauMotDePasse: "abc" }, PREMIER_ACCES, false, { type: "refus", message: M.motDePasseVide }],
    ["no password asked when the account has none", { motDePasse: "" }, { aMotDePasse: false, premierAcces: false }, false, { type: "envoyer" }],
    ["new password of five characters", { nouveauMotDePasse: "abcde", confirmationMotDePasse: "abcde" }, PREMIER_ACCES, false, { type: "refus", message: M.nouveauMotDePasseCourt }],
    ["password confirmation differs", { confirmationMotDePasse: "nouveau2" }, PREMIER_ACCES, false, { type: "refus", message: M.confirmationMotDePasse }],
    ["new password equal to the initial one", { nouveauMotDePasse: "initial1", confirmationMotDePasse: "initial1" }, PREMIER_ACCES, false, { type: "refus", message: M.motDePasseInchange }],
    ["same new password allowed when the account had none", { motDePasse: "", nouveauMotDePasse: "initial1", confirmationMotDePasse: "initial1" }, SANS_MOT_DE_PASSE, false, { type: "envoyer" }],
    ["new PIN of five digits", { nouveauPin: "65432", confirmationPin: "65432" }, PREMIER_ACCES, false, { type: "refus", message: M.nouveauPinIncomplet }],
    ["PIN confirmation differs", { confirmationPin: "654320" }, PREMIER_ACCES, false, { type: "refus", message: M.confirmationPin }],
    ["same PIN as the initial one", { nouveauPin: "123456", confirmationPin: "123456" }, PREMIER_ACCES, true, { type: "refus", message: M.pinInchange }],
    ["complete first access", {}, PREMIER_ACCES, true, { type: "envoyer" }],
    ["usual sign-in ignores the first-access block", { nouveauMotDePasse: "", nouveauPin: "x" }, HABITUEL, true, { type: "envoyer" }],
  ];
  it.each(cas)("%s", (_nom, changements, compte, selVientDEtreLu, attendu) => {
    expect(etapeConnexion({ ...VALIDE, ...changements }, compte, selVientDEtreLu)).toEqual(attendu);
  });
});

describe("codes and identifiers", () => {
  it.each([
    ["12345678", "123456"],
    [" 12 34 56 ", "123456"],
    ["1a2b3c4d5e6f7", "123456"],
    ["abc", ""],
    ["０12", "12"],
  ])("nettoyerChiffres(%j) = %j", (saisie, attendu) => {
    expect(nettoyerChiffres(saisie)).toBe(attendu);
  });

  it.each([
    ["  Awa.DIOP ", "awa.diop"],
    ["KOFFI", "koffi"],
  ])("normaliserIdentifiant(%j) = %j", (saisie, attendu) => {
    expect(normaliserIdentifiant(saisie)).toBe(attendu);
  });

  it("accepts only a code of exactly six digits", () => {
    expect(controleCode("123456")).toBeNull();
    for (const code of ["", "12345", "1234567", "12345a"]) expect(controleCode(code)).toBe("Saisissez le code d'invitation à 6 chiffres fourni par le Propriétaire.");
  });
});

describe("join answers", () => {
  it.each([
    [{ ok: true, identifiant: "awa", sel_hex: "ab" }, true],
    [{ ok: true, identifiant: "awa" }, false],
    [{ ok: true, sel_hex: "ab" }, false],
    [{ ok: false, identifiant: "awa", sel_hex: "ab", erreur: "Invitation expirée." }, false],
  ])("invitationAcceptee(%j) = %s", (resultat, attendu) => {
    expect(invitationAcceptee(resultat)).toBe(attendu);
  });

  it("names the colleague, or their identifier, and asks a first access to change its credentials", () => {
    expect(messageInvitationValidee({ identifiant: "awa", nom: "Awa Diop", premier_acces: true })).toBe(
      "Invitation validée pour Awa Diop. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.",
    );
    expect(messageInvitationValidee({ identifiant: "awa", premier_acces: true })).toBe(
      "Invitation validée pour awa. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.",
    );
    expect(messageInvitationValidee({ identifiant: "awa", nom: "Awa Diop", premier_acces: false })).toBe("Invitation validée pour Awa Diop. Saisissez vos identifiants.");
  });
});
