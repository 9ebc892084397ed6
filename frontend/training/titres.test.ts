import { describe, expect, it } from "vitest";
import { MODULES, moduleParId } from "../config/index.ts";
import { appliquerTentative, type ResultatFormation } from "./evaluation.ts";
import { nomFichierTitre } from "./references.ts";
import { certificatDe, diplomeDe, lignesTableau, texteCorps } from "./titres.ts";

const reussite = (moduleId: string, jour: number, note = 16): ResultatFormation =>
  appliquerTentative(undefined, { apprenantId: "compte-a", apprenantNom: "Awa", moduleId, note, maintenant: new Date(2026, 10, jour, 9, 0, 0, 4321) });

/** Passed in an order where the latest pass is neither first nor last of the catalogue. */
const cinqReussites = (): Record<string, ResultatFormation> => ({
  module1: reussite("module1", 2),
  module2: reussite("module2", 28),
  module3: reussite("module3", 9),
  module4: reussite("module4", 15, 20),
  module5: reussite("module5", 11),
});

describe("diploma", () => {
  it("exists only once all five modules are passed", () => {
    const resultats = cinqReussites();
    expect(diplomeDe(MODULES, resultats, "Awa", new Date(2026, 11, 13))).not.toBeNull();
    const unEchec = { ...resultats, module3: { ...resultats.module3, note: 12, etat: "en_cours" as const } };
    expect(diplomeDe(MODULES, unEchec, "Awa", new Date(2026, 11, 13))).toBeNull();
    const { module5: _absent, ...quatre } = resultats;
    expect(diplomeDe(MODULES, quatre, "Awa", new Date(2026, 11, 13))).toBeNull();
  });

  it("is passed on the latest pass date of the five modules and delivered on the day it is opened", () => {
    const diplome = diplomeDe(MODULES, cinqReussites(), "Awa", new Date(2026, 11, 13, 8))!;
    expect(diplome.dateReussite).toBe("28/11/2026");
    expect(diplome.dateDelivrance).toBe("13/12/2026");
    expect(lignesTableau(diplome)[2]).toEqual(["Date de réussite / Date de délivrance", "28/11/2026 / 13/12/2026"]);
  });

  it("gets a new reference each time it is opened, while certificate references stay", () => {
    const resultats = cinqReussites();
    const premier = diplomeDe(MODULES, resultats, "Awa", new Date(Date.UTC(2026, 11, 13, 8, 0, 0, 1111)))!;
    const second = diplomeDe(MODULES, resultats, "Awa", new Date(Date.UTC(2026, 11, 13, 8, 0, 7, 2222)))!;
    expect(premier.reference).toMatch(/^DIPL-JVP-\d{4}$/);
    expect(second.reference).not.toBe(premier.reference);
    const module1 = moduleParId("module1")!;
    expect(certificatDe(module1, resultats.module1, "Awa").reference).toBe(certificatDe(module1, resultats.module1, "Awa").reference);
    expect(nomFichierTitre("certificat", "CERT-JVP-MODULE1-9430")).toBe("Certificat-OKAVIX-CERT-JVP-MODULE1-9430.pdf");
  });
});

describe("certificate texts", () => {
  const module1 = moduleParId("module1")!;
  const titre = certificatDe(module1, reussite("module1", 3), "Awa Mbemba");

  it("states the mark with the threshold in the PDF, without it in the print page, shorter in the viewer", () => {
    expect(texteCorps(titre, "pdf")).toMatch(/avec la note vérifiée de 16\/20 \(seuil requis : 14\/20\)\.$/);
    expect(texteCorps(titre, "impression")).toMatch(/avec la note vérifiée de 16\/20\.$/);
    expect(texteCorps(titre, "visualiseur")).toBe(`OKAVIX certifie que Awa Mbemba a réussi le module « ${module1.nom} » de OKAVIX Jurivex Pro avec la note vérifiée de 16/20.`);
    expect(lignesTableau(titre)[1]).toEqual(["Module validé", `${module1.nom} — Note 16/20`]);
  });
});
