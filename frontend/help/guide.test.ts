import { describe, expect, it } from "vitest";
import { APPLICATION, MODULES, type ModuleDefinition } from "../config/index.ts";
import { STRUCTURE_TEST } from "../documents/a4/exemple-test.ts";
import { composerGuide, nomFichierGuide, sectionsGuide } from "./guide.ts";
import { champsARenseigner, ongletsAide } from "./onglets.ts";

const [M1, M2] = MODULES as [ModuleDefinition, ModuleDefinition];
const sansDocument: ModuleDefinition = { ...M2, documents: [] };
const sansObligatoire: ModuleDefinition = { ...M2, nomCourt: "", champs: M2.champs.map((c) => ({ ...c, obligatoire: false })) };

describe("the A4 guide", () => {
  it("is a portrait-ready sheet without table or signature, named after the application", () => {
    const guide = composerGuide({ modules: MODULES, structure: STRUCTURE_TEST, orientation: "landscape", date: "12/12/2026" });
    expect(guide).toMatchObject({
      titre: `Guide d'utilisation hors ligne — ${APPLICATION.nom}`,
      sousTitre: `Manuel pratique pas-à-pas · Version ${APPLICATION.version}`,
      reference: "AIDE-JVP",
      dateDocument: "12/12/2026",
      structure: STRUCTURE_TEST,
      entetes: [],
      lignes: [],
      signable: false,
      orientation: "landscape",
    });
    expect(nomFichierGuide()).toBe("Guide-Aide-jvp.pdf");
  });

  it("opens on three framed sections, then one unframed section per module in catalogue order", () => {
    const sections = sectionsGuide(MODULES, "Registre Test");
    expect(sections.map((s) => s.titre)).toEqual([
      "1. Travail 100 % hors ligne et données sur votre appareil",
      "2. Mises à jour ponctuelles, sans perte de données",
      "3. Sauvegardes chiffrées et verrouillage par code PIN",
      ...MODULES.map((m) => `Module : ${m.nom} (${m.objetCentral})`),
    ]);
    expect(sections.map((s) => s.encadre)).toEqual(["simple", "simple", "simple", ...MODULES.map(() => undefined)]);
    expect(sections[0]!.paragraphes[0]).toBe("Toutes vos données dans Registre Test sont enregistrées directement sur votre téléphone ou votre ordinateur.");
    expect(sections[2]!.paragraphes).toEqual([
      "Dans Paramètres, exportez régulièrement une sauvegarde chiffrée protégée par votre phrase secrète. Verrouillez votre session en un geste avec le bouton cadenas en haut à droite.",
    ]);
  });

  it("gives each module its first document, its first six field labels and the three points", () => {
    const [section] = sectionsGuide([M1]).slice(3);
    expect(section!.paragraphes).toEqual([
      `Document officiel associé : ${M1.documents[0]!.nom}.`,
      "Champs principaux : N° fiche accueil, Date permanence, Nom de l'usager, Tél. ou proche, Situation sociale, Problème exposé.",
    ]);
    expect(section!.points).toEqual([
      "Appuyez sur « + » pour créer un nouvel enregistrement.",
      "Ouvrez une ligne pour consulter la fiche complète, partager sur WhatsApp, afficher « Aperçu & PDF A4 » ou « Imprimer ».",
      "Utilisez « Fiche vierge » en tête de liste pour imprimer un relevé papier de terrain.",
    ]);
  });

  it("follows the catalogue: a module without documents reads « Pièce A4 », a shorter catalogue fewer sections", () => {
    const sections = sectionsGuide([sansDocument]);
    expect(sections).toHaveLength(4);
    expect(sections[3]!.paragraphes[0]).toBe("Document officiel associé : Pièce A4.");
  });
});

describe("the help tabs", () => {
  it("start with « Prise en main », then each module by its short name, else its name", () => {
    expect(ongletsAide([M1, sansObligatoire])).toEqual([
      { id: "demarrage", libelle: "Prise en main" },
      { id: "module1", libelle: "Permanences", icone: M1.icone },
      { id: "module2", libelle: M2.nom, icone: M2.icone },
    ]);
  });

  it("list the required fields to fill, or the first four labels when none is required", () => {
    expect(champsARenseigner(M1)).toEqual(M1.champs.filter((c) => c.obligatoire).map((c) => c.libelle));
    expect(champsARenseigner(M1)).not.toContain("Récit résumé & premier avis légal");
    expect(champsARenseigner(sansObligatoire)).toEqual(M2.champs.slice(0, 4).map((c) => c.libelle));
  });
});
