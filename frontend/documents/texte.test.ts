import { describe, expect, it } from "vitest";
import { EMETTEUR, moduleParId } from "../config/index.ts";
import type { ChampDefinition } from "../config/index.ts";
import {
  dateIsoVersJJMMAAAA,
  echapperHtml,
  estimerLargeurEm,
  formaterMontant,
  formaterValeurChamp,
  libelleResume,
  libellesFormulaire,
  nettoyerFinLibelle,
  optimiserLibelle,
  raccourcirLibelle,
  texteVersBase64,
} from "./index.ts";

function champ(partiel: Partial<ChampDefinition> & Pick<ChampDefinition, "cle" | "libelle" | "type">): ChampDefinition {
  return { obligatoire: false, court: false, ...partiel };
}

function champCatalogue(moduleId: string, cle: string): ChampDefinition {
  return moduleParId(moduleId)!.champs.find((c) => c.cle === cle)!;
}

describe("money format", () => {
  it.each([
    [1234567, "FCFA", "1 234 567 FCFA"],
    [-2500, "FCFA", "-2 500 FCFA"],
    [0, "FCFA", "0 FCFA"],
    [1234.5, "FCFA", "1 235 FCFA"],
    [-2500.5, "FCFA", "-2 501 FCFA"],
    [-0.4, "FCFA", "0 FCFA"],
    [999, "CDF", "999 CDF"],
    [1000, "CDF", "1 000 CDF"],
    ["abc", "FCFA", "0 FCFA"],
    [Number.NaN, "FCFA", "0 FCFA"],
    [undefined, "FCFA", "0 FCFA"],
  ])("%s with %s gives %j", (montant, devise, attendu) => {
    expect(formaterMontant(montant, devise)).toBe(attendu);
  });

  it("uses FCFA by default", () => {
    expect(formaterMontant(25000)).toBe("25 000 FCFA");
  });
});

describe("display form of a value", () => {
  const montant = champ({ cle: "appui_frais_timbres", libelle: "Appui", type: "montant" });
  const reste = champ({ cle: "reste_a_payer", libelle: "Solde", type: "calcule" });
  const taux = champ({ cle: "taux_reussite", libelle: "Taux", type: "calcule" });
  const entier = champ({ cle: "participants_touches", libelle: "Personnes", type: "entier" });
  const texte = champ({ cle: "beneficiaire_nom", libelle: "Nom", type: "texte" });
  const date = champ({ cle: "date_accueil", libelle: "Date", type: "date" });

  it.each([
    [montant, undefined, "0 FCFA"],
    [montant, "", "0 FCFA"],
    [montant, "25\u00a0000,6", "25 001 FCFA"],
    [montant, "1\u202f234", "1 234 FCFA"],
    [reste, 115000, "115 000 FCFA"],
    [taux, 12.5, "12.5"],
    [texte, "", "—"],
    [texte, "   ", "—"],
    [texte, null, "—"],
    [texte, "  Mme Ndzalé ", "Mme Ndzalé"],
    [entier, 12345, "12 345"],
    [entier, "135", "135"],
    [entier, "1 234,4", "1 234"],
    [entier, "beaucoup", "beaucoup"],
    [date, "05/03/2026", "05/03/2026"],
  ])("%o shows %j as %j", (c, valeur, attendu) => {
    expect(formaterValeurChamp(c, valeur)).toBe(attendu);
  });

  it("shows money with the given currency", () => {
    expect(formaterValeurChamp(montant, 5000, "CDF")).toBe("5 000 CDF");
  });
});

describe("trailing clean-up and width", () => {
  it.each([
    ["Bailleur / Bénéficiaire /", "Bailleur / Bénéficiaire"],
    ["Montant de", "Montant"],
    ["Nom d’", "Nom"],
    ["Total :", "Total"],
    ["Suite...", "Suite"],
    ["Suite …", "Suite"],
    ["Liste - & ; ", "Liste"],
    ["Frais et", "Frais"],
    ["Droits À", "Droits"],
    ["Statut", "Statut"],
    ["Montant   total  ", "Montant total"],
    ["Code-barres", "Code-barres"],
  ])("%j becomes %j", (texte, attendu) => {
    expect(nettoyerFinLibelle(texte)).toBe(attendu);
  });

  it.each([
    ["Statut *", 3.82],
    ["N° fiche accueil *", 8.33],
    ["Tél. ou proche *", 7.48],
    ["MW@#%", 4.5],
    ["mw", 1.52],
    ["", 0],
  ])("%j is %d em wide", (texte, attendu) => {
    expect(estimerLargeurEm(texte)).toBe(attendu);
  });
});

describe("label shortening rules", () => {
  it.each([
    ["Prix (XAF TTC)", "Prix"],
    ["Dotation (F CFA)", "Dotation"],
    ["Montant (voir détail)", "Montant"],
    ["Taille (cm)", "Taille (cm)"],
    ["Code (auto)", "Code"],
    ["Poids (ex. 5)", "Poids"],
    ["Moyenne indicative / jour ouvre", "Moyenne / jour ouvré"],
    ["Moyenne indicative / jour ouvrés", "Moyenne / jour ouvrés"],
    ["Numéro d'ordre", "N° ordre"],
    ["Numero d’acte", "N° acte"],
    ["Numéro de la pièce", "N° pièce"],
    ["Numéro du contrat", "N° contrat"],
    ["numéro de reçu", "N° reçu"],
    ["Numéro client", "N° client"],
    ["Date d'expiration de la carte", "Fin carte"],
    ["Date d'expiration du permis", "Fin permis"],
    ["Date de mise en service", "Date service"],
    ["Date prevue de retour", "Date retour"],
    ["Montant total versé", "Total versé"],
    ["Montant restant a payer", "Reste à payer"],
    ["Quantité totale livrée", "Qté livrée"],
    ["Quantite stock", "Qté stock"],
    ["Nombre total de jours", "Nb jours"],
    ["Nombre de cas", "Nb cas"],
    ["Dénombre de cas", "Dénombre de cas"],
    ["Référence du dossier", "Réf. dossier"],
    ["Reference client", "Réf. client"],
    ["Solde actuellement dû", "Solde dû"],
    ["Dégâts constatés sur place", "Dégâts sur place"],
    ["Date enregistrement", "Date enregistrement"],
    ["Biens enregistrées au registre", "Biens au registre"],
  ])("%j becomes %j", (libelle, attendu) => {
    expect(raccourcirLibelle(libelle)).toBe(attendu);
  });
});

describe("label optimiser", () => {
  it("labels a money field with the currency", () => {
    const l = optimiserLibelle(champCatalogue("module3", "appui_frais_timbres"), "CDF");
    expect(l).toMatchObject({
      label: "Appui timbres/frais (CDF)",
      labelComplet: "Appui timbres/frais",
      placeholder: "Ex. 25 000",
      hint: "Chiffres uniquement (espaces auto)",
      tooltip: "Appui timbres/frais — Chiffres uniquement (espaces auto)",
    });
  });

  it("gives telephone fields the issuer number as example and a half row", () => {
    const l = optimiserLibelle(champCatalogue("module1", "telephone_usager"));
    expect(l).toMatchObject({
      label: "Tél. ou proche",
      placeholder: `Ex. ${EMETTEUR.telephone}`,
      hint: "Renseigner : tél. ou proche",
      largeurEmEstimee: 7.48,
      compatibleDemiColonne: true,
      compatibleTiersColonne: false,
    });
  });

  it("keeps a long text area label whole and on a full row", () => {
    const l = optimiserLibelle(champCatalogue("module1", "observations"));
    expect(l).toMatchObject({
      label: "Récit résumé & premier avis légal",
      placeholder: "Précisions ou notes (facultatif)",
      hint: "Notes facultatives",
      compatibleDemiColonne: false,
    });
  });

  it.each([
    [champ({ cle: "nb_seances", libelle: "Nombre de séances prévues (facultatif)", type: "entier" }), "Nb séances prévues", "Facultatif", "Ex. 1"],
    [champ({ cle: "montant_encaisse", libelle: "Montant total encaissé (FCFA)", type: "montant" }), "Total encaissé (FCFA)", "Chiffres uniquement (espaces auto)", "Ex. 25 000"],
    [champ({ cle: "notes", libelle: "Observations du juriste, pièces reçues et suites", type: "texte" }), "Observations du juriste", "Renseigner : observations du juriste", "Saisir observations du juriste"],
    [champ({ cle: "frais_note", libelle: "Frais de transport et de restauration des bénévoles", type: "texte" }), "Frais de transport", "Renseigner : frais de transport", "Saisir frais de transport"],
    [champ({ cle: "reste_a_payer", libelle: "Solde disponible", type: "calcule" }), "Solde disponible (FCFA)", "Chiffres uniquement (espaces auto)", "Ex. 25 000"],
    [champ({ cle: "taux_reussite", libelle: "Taux de réussite", type: "calcule" }), "Taux de réussite", "Calcul automatique en temps réel", "Saisir taux de réussite"],
    [champ({ cle: "mode", libelle: "Mode (espèces)", type: "select", options: ["A"] }), "Mode (espèces)", "Espèces", "Saisir mode (espèces)"],
    [champ({ cle: "statut", libelle: "Statut", type: "statut" }), "Statut", "Choisir une option", "Saisir statut"],
    [champ({ cle: "code", libelle: "(Auto)", type: "texte" }), "(Auto)", "Renseigner : (auto)", "Saisir (auto)"],
  ])("%#: %o → %j, hint %j, placeholder %j", (c, label, hint, placeholder) => {
    expect(optimiserLibelle(c)).toMatchObject({ label, hint, placeholder });
  });

  it.each([
    ["module1", "statut", true, false],
    ["module1", "profil_usager", true, false],
    ["module3", "structure_accueil", false, false],
    ["module1", "beneficiaire_nom", false, false],
    ["module1", "code_dossier", true, false],
    ["module1", "juriste_referent", true, false],
    ["module2", "nb_rencontres", true, true],
    ["module4", "depliants_remis", false, false],
    ["module5", "montant_attendu", false, false],
    ["module5", "date_operation", true, false],
  ])("%s %s: half row %s, third row %s", (moduleId, cle, demi, tiers) => {
    const l = optimiserLibelle(champCatalogue(moduleId, cle));
    expect([l.compatibleDemiColonne, l.compatibleTiersColonne]).toEqual([demi, tiers]);
  });

  it("keeps select keys naming countries or currencies off half rows", () => {
    const c = champ({ cle: "pays_origine", libelle: "Pays", type: "select", options: ["Gabon"] });
    expect(optimiserLibelle(c).compatibleDemiColonne).toBe(false);
    expect(optimiserLibelle({ ...c, cle: "origine" }).compatibleDemiColonne).toBe(true);
  });
});

describe("form labels", () => {
  it("shows full labels when short labels collide, ignoring case", () => {
    const champs = [
      champ({ cle: "date_a", libelle: "Date", type: "date", obligatoire: true }),
      champ({ cle: "date_b", libelle: "date (optionnelle)", type: "date" }),
      champ({ cle: "montant_du", libelle: "Montant total du (FCFA)", type: "montant" }),
      champ({ cle: "total_verse", libelle: "Total", type: "montant" }),
      champ({ cle: "lieu", libelle: "Lieu", type: "texte" }),
    ];
    const labels = libellesFormulaire(champs, "CDF");
    expect(Object.fromEntries(Object.entries(labels).map(([cle, l]) => [cle, l.label]))).toEqual({
      date_a: "Date",
      date_b: "date (optionnelle)",
      montant_du: "Montant total (CDF)",
      total_verse: "Total (CDF)",
      lieu: "Lieu",
    });
    expect(labels.date_a.largeurEmEstimee).toBe(estimerLargeurEm("Date *"));
    expect(labels.date_b.largeurEmEstimee).toBe(estimerLargeurEm("date (optionnelle)"));
  });

  it("leaves every catalogue form without collisions", () => {
    for (const id of ["module1", "module2", "module3", "module4", "module5"]) {
      const m = moduleParId(id)!;
      const labels = libellesFormulaire(m.champs);
      expect(Object.keys(labels)).toEqual(m.champs.map((c) => c.cle));
      expect(m.champs.every((c) => labels[c.cle].label === optimiserLibelle(c).label)).toBe(true);
    }
  });
});

describe("summary label, dates and encodings", () => {
  it.each([
    ["Appui timbres/frais (FCFA)", "Appui timbres/frais"],
    ["Montant de (voir) la  dette (x)", "Montant de la dette"],
    ["Montant de (voir)", "Montant"],
    ["(Auto)", "(Auto)"],
  ])("summary label of %j is %j", (libelle, attendu) => {
    expect(libelleResume({ cle: "x", libelle })).toBe(attendu);
  });

  it.each([
    ["2026-03-05", "05/03/2026"],
    ["2026-12-01T21:33:20.043Z", "01/12/2026"],
    ["05/03/2026", "05/03/2026"],
    ["26-03-05", "26-03-05"],
    ["", ""],
  ])("date %j reads %j", (texte, attendu) => {
    expect(dateIsoVersJJMMAAAA(texte)).toBe(attendu);
  });

  it("escapes HTML special characters", () => {
    expect(echapperHtml(`<a title="x">Tom & "Jerry"</a>`)).toBe(
      "&lt;a title=&quot;x&quot;&gt;Tom &amp; &quot;Jerry&quot;&lt;/a&gt;",
    );
    expect(echapperHtml("&amp;")).toBe("&amp;amp;");
  });

  it.each([
    ["", ""],
    ["é", "w6k="],
    ["Médiation — 😀", Buffer.from("Médiation — 😀", "utf8").toString("base64")],
    ["ß€".repeat(40000), Buffer.from("ß€".repeat(40000), "utf8").toString("base64")],
  ])("base64 of a %#th text matches its UTF-8 bytes", (texte, attendu) => {
    expect(texteVersBase64(texte)).toBe(attendu);
  });
});
