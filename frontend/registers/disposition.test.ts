import { describe, expect, it } from "vitest";
import { MODULES } from "../config/index.ts";
import { libellesFormulaire } from "../documents/index.ts";
import {
  colonnesMobiles,
  disposerFormulaire,
  pourcentagesDeLigne,
  profilDuChamp,
  rangerEnLignes,
  type CompatibiliteColonnes,
} from "./disposition.ts";
import type { TypeChamp } from "../config/index.ts";
import type { ChampRegistre } from "./types.ts";

// Expected layout of every module: key, profile, row (from 1), width %.
const ATTENDU: Record<string, [string, string, number, number][]> = {
  module1: [
    ["code_dossier", "modere", 1, 20], ["date_accueil", "modere", 1, 20], ["beneficiaire_nom", "etendu", 1, 40],
    ["telephone_usager", "modere", 1, 20], ["profil_usager", "modere", 2, 25], ["domaine_droit", "modere", 2, 25],
    ["juriste_referent", "modere", 2, 25], ["statut", "modere", 2, 25], ["observations", "pleine_largeur", 3, 100],
  ],
  module2: [
    ["code_mediation", "modere", 1, 20], ["date_seance", "modere", 1, 20], ["partie_demanderesse", "genereux", 1, 30],
    ["partie_invitee", "genereux", 1, 30], ["nature_differend", "genereux", 2, 38], ["mediateur_nom", "modere", 2, 25],
    ["nb_rencontres", "compact", 2, 12], ["statut", "modere", 2, 25], ["observations", "pleine_largeur", 3, 100],
  ],
  module3: [
    ["code_orientation", "modere", 1, 25], ["date_orientation", "modere", 1, 25], ["beneficiaire_nom", "etendu", 1, 50],
    ["structure_accueil", "genereux", 2, 27], ["objet_demarche", "etendu", 2, 37], ["appui_frais_timbres", "modere", 2, 18],
    ["statut", "modere", 2, 18], ["observations", "pleine_largeur", 3, 100],
  ],
  module4: [
    ["code_seance", "modere", 1, 20], ["date_seance", "modere", 1, 20], ["lieu_quartier", "genereux", 1, 30],
    ["theme_juridique", "genereux", 1, 30], ["animateur_equipe", "genereux", 2, 43], ["participants_touches", "compact", 2, 14],
    ["depliants_remis", "compact", 2, 14], ["statut", "modere", 2, 29], ["observations", "pleine_largeur", 3, 100],
  ],
  module5: [
    ["code_ligne", "modere", 1, 25], ["date_operation", "modere", 1, 25], ["libelle_source", "etendu", 1, 50],
    ["rubrique_sociale", "genereux", 2, 34], ["mode_reglement", "modere", 2, 22], ["montant_attendu", "modere", 2, 22],
    ["montant_verse", "modere", 2, 22], ["reste_a_payer", "modere", 3, 50], ["statut", "modere", 3, 50],
    ["observations", "pleine_largeur", 4, 100],
  ],
};

// Form label and phone column of every field, in catalogue order (currency "FCFA").
const LIBELLES_ET_COLONNES: Record<string, [string, string][]> = {
  module1: [
    ["N° fiche accueil", "half"], ["Date permanence", "half"], ["Nom de l'usager", "full"], ["Tél. ou proche", "half"],
    ["Situation sociale", "half"], ["Problème exposé", "half"], ["Juriste d'écoute", "half"], ["Statut", "full"],
    ["Récit résumé & premier avis légal", "full"],
  ],
  module2: [
    ["N° médiation", "half"], ["Date rencontre", "half"], ["Demandeur accompagné", "full"], ["Seconde partie invitée", "full"],
    ["Nature du litige", "full"], ["Médiateur / Parajuriste", "full"], ["Nb séances", "half"], ["Statut", "half"],
    ["Engagements réciproques convenus", "full"],
  ],
  module3: [
    ["Réf. orientation", "half"], ["Date envoi", "half"], ["Bénéficiaire référé", "full"], ["Structure partenaire", "full"],
    ["Acte ou démarche", "full"], ["Appui timbres/frais (FCFA)", "full"], ["Statut", "full"],
    ["Pièces préparées gratuitement", "full"],
  ],
  module4: [
    ["Réf. activité", "half"], ["Date descente", "half"], ["Quartier / Marché / Village", "full"], ["Thème vulgarisé", "full"],
    ["Juristes & Parajuristes", "full"], ["Personnes touchées", "full"], ["Guides illustrés remis", "full"], ["Statut", "full"],
    ["Questions posées par les habitants", "full"],
  ],
  module5: [
    ["N° pièce / ligne", "half"], ["Date opération", "half"], ["Bailleur / Bénéficiaire", "full"], ["Affectation", "full"],
    ["Mode", "full"], ["Dotation / Budget (FCFA)", "full"], ["Montant exécuté (FCFA)", "full"], ["Solde disponible (FCFA)", "full"],
    ["Statut", "full"], ["Justificatifs & impact social", "full"],
  ],
};

describe("form layout of the catalogue", () => {
  for (const module of MODULES) {
    it(`${module.id}: label, profile, row, width and phone column of every field`, () => {
      const libelles = libellesFormulaire(module.champs, "FCFA");
      const placements = disposerFormulaire(module.champs, module.champs.map((c) => libelles[c.cle]));
      expect(placements.map((p) => [p.cle, p.profil, p.ligne + 1, p.pourcentage])).toEqual(ATTENDU[module.id]);
      expect(placements.map((p) => [libelles[p.cle].label, p.colonneMobile])).toEqual(LIBELLES_ET_COLONNES[module.id]);
    });
  }
});

const champ = (cle: string, type: TypeChamp = "texte", extra: Partial<ChampRegistre> = {}): ChampRegistre => ({
  cle,
  libelle: cle,
  type,
  ...extra,
});

describe("field profiles beyond the catalogue", () => {
  it.each([
    [champ("notes_longues"), "pleine_largeur"],
    [champ("note_long"), "pleine_largeur"],
    [champ("programme_detail"), "pleine_largeur"],
    [champ("nb_personnes"), "compact"],
    [champ("credits_ects"), "compact"],
    [champ("x", "texte", { libelle: "Âge du patient" }), "compact"],
    [champ("x", "texte", { libelle: "Page de garde" }), "genereux"],
    [champ("kilometrage", "entier"), "modere"],
    [champ("reference_piece"), "modere"],
    [champ("ville_naissance"), "modere"],
    [champ("adresse_postale"), "genereux"],
    [champ("client_nom"), "etendu"],
    [champ("x", "texte", { court: true }), "modere"],
    [champ("x", "select", { options: ["a".repeat(25)] }), "genereux"],
    [champ("x", "select", { options: ["a".repeat(24)] }), "modere"],
  ])("%o → %s", (c, profil) => {
    expect(profilDuChamp(c)).toBe(profil);
  });
});

describe("row packing and widths", () => {
  it("a full-width field closes the row and rows hold at most four fields", () => {
    expect(rangerEnLignes([20, 100, 10, 10, 10, 10, 10])).toEqual([[0], [1], [2, 3, 4], [5, 6]]);
  });
  it("a lone small field borrows the last field of a full previous row", () => {
    // Four fields of 20 then one of 20 alone: it cannot join a row of four.
    expect(rangerEnLignes([20, 20, 20, 20, 20])).toEqual([[0, 1, 2], [3, 4]]);
  });
  it("a lone small field joins the previous row up to 115", () => {
    expect(rangerEnLignes([40, 40, 20, 10])).toEqual([[0, 1, 2, 3]]);
    expect(rangerEnLignes([40, 40, 30])).toEqual([[0, 1, 2]]);
    expect(rangerEnLignes([40, 40, 20, 40])).toEqual([[0, 1, 2], [3]]);
  });
  it.each([
    [[40], [100]],
    [[20, 30, 50], [20, 30, 50]],
    [[30, 20, 10, 20], [38, 25, 12, 25]],
    [[30, 40, 20, 20], [27, 37, 18, 18]],
    // The floor of 10 overshoots: points are taken back from the widest fields.
    [[60, 40, 10, 5], [49, 31, 10, 10]],
  ])("weights %o give %o", (poids, attendu) => {
    const pct = pourcentagesDeLigne(poids);
    expect(pct).toEqual(attendu);
    expect(pct.reduce((s, p) => s + p, 0)).toBe(100);
  });
});

describe("phone columns", () => {
  const c = (demi: boolean, tiers = false): CompatibiliteColonnes => ({ compatibleDemiColonne: demi, compatibleTiersColonne: tiers });
  it("pairs half fields, a wide field breaks a waiting pair, a last waiting field is full", () => {
    const champs = ["a", "b", "c", "d", "e"].map((k) => champ(k));
    expect(colonnesMobiles(champs, [c(true), c(true), c(true), c(false), c(true)])).toEqual(["half", "half", "full", "full", "full"]);
  });
  it("three matching third-column fields share a row", () => {
    const champs = [champ("part_a", "montant"), champ("part_b", "montant"), champ("part_c", "montant"), champ("z")];
    expect(colonnesMobiles(champs, [c(true, true), c(true, true), c(true, true), c(true)])).toEqual(["third", "third", "third", "full"]);
    const melanges = [champ("x", "entier"), champ("y", "montant"), champ("z", "calcule")];
    expect(colonnesMobiles(melanges, [c(true, true), c(true, true), c(true, true)])).toEqual(["half", "half", "full"]);
  });
});
