import { describe, expect, it } from "vitest";
import { composerDocumentJournal, horodatageAffiche, messageVerification, verificationAJour } from "./presentation.ts";

describe("journal presentation", () => {
  it.each([
    ["2026-03-05T14:07:09.123Z", "2026-03-05 14:07:09"],
    ["1999-12-31T23:59:59.999Z", "1999-12-31 23:59:59"],
  ])("%s reads %s", (iso, affiche) => expect(horodatageAffiche(iso)).toBe(affiche));

  it.each([
    [{ intact: true, total: 12 }, "Chaîne SHA-256 intacte (12 entrées)."],
    [{ intact: false, total: 12, anomalieIndex: 0 }, "Anomalie détectée à l'index 0."],
    [{ intact: false, total: 12, anomalieIndex: 7 }, "Anomalie détectée à l'index 7."],
  ])("%j → %s", (verification, message) => expect(messageVerification(verification)).toBe(message));

  it.each([
    { etat: { total: 4, dernierHash: "abc" }, aJour: true },
    { etat: { total: 5, dernierHash: "abc" }, aJour: false },
    { etat: { total: 4, dernierHash: "def" }, aJour: false },
  ])("a check of 4 entries ending with abc describes $etat: $aJour", ({ etat, aJour }) => {
    expect(verificationAJour({ message: "m", total: 4, dernierHash: "abc" }, etat)).toBe(aJour);
    expect(verificationAJour(null, etat)).toBe(false);
  });

  it("the document: title, reference, identity, left-aligned columns and 16-character digests", () => {
    const options = composerDocumentJournal(
      [{ id: "1", horodatage: "2026-03-05T14:07:09.123Z", utilisateur: "chef", action: "CREATION", cible: "module1", details: "", hash_precedent: "0", hash_courant: "0123456789abcdef0123" }],
      "sous-titre",
      { nomOrganisme: "Maison du droit" },
      "05/03/2026",
    );
    expect(options).toMatchObject({
      titre: "Journal d'audit chaîné SHA-256",
      sousTitre: "sous-titre",
      reference: "AUD-JVP",
      dateDocument: "05/03/2026",
      structure: { nomOrganisme: "Maison du droit" },
      alignements: ["left", "left", "left", "left", "left"],
      lignes: [["2026-03-05 14:07:09", "chef", "CREATION", "module1", "0123456789abcdef"]],
      signable: true,
    });
  });
});
