// An identity stored before it was checked (an older restore, a hand-edited database) must not
// break the start: its members of another shape are read as their defaults, never drawn raw.
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { cleanup, render, screen } from "@testing-library/react";
import { permissionsDuRole } from "../access/roles.ts";
import type { Compte } from "../access/compte.ts";
import { MODULES } from "../config/index.ts";
import { db } from "../data/index.ts";
import { viderBase } from "../data/test-utils.ts";
import { composerDocumentModule, construireDefinitionPdf, pageImpression } from "../documents/index.ts";
import { servicesLocaux } from "./services.ts";
import { TableauDeBord } from "./TableauDeBord.tsx";

const STOCKEE = {
  nomOrganisme: { x: 1 },
  villeSignature: 5,
  signataireFonction: ["Directrice"],
  niveaux: "Antenne de Mfoa",
  mentionsDroite: null,
  afficherLogo: "oui",
  logoDataUrl: "javascript:alert(1)",
  apposerSignature: true,
  signatureDataUrl: { src: "x" },
  devise: "XAF",
};

beforeEach(viderBase);
afterEach(cleanup);

describe("an identity stored with members of another shape", () => {
  it("is read with those members at their defaults and numbers as their text", async () => {
    await db.parametres.put({ cle: "structure", valeur: STOCKEE });
    const structure = await servicesLocaux.chargerStructure();
    expect(structure).toEqual({
      nomOrganisme: "Mon Entreprise",
      niveaux: [],
      paysCode: "CG",
      devise: "XAF",
      mentionsDroite: "République du Congo\nDevise : FCFA (XAF)",
      villeSignature: "5",
      signataireTitre: "",
      signataireNom: "",
      signataireFonction: "Le Responsable",
      afficherLogo: false,
      apposerSignature: true,
      apposerCachet: false,
    });
  });

  it("leaves the dashboard drawable and every signed document buildable", async () => {
    await db.parametres.put({ cle: "structure", valeur: STOCKEE });
    const structure = await servicesLocaux.chargerStructure();
    render(
      <TableauDeBord
        modules={MODULES}
        structure={structure}
        compte={{ identifiant: "chef", nom_complet: "Awa Chef", role: "proprietaire" } as Compte}
        permissions={permissionsDuRole("proprietaire")}
        telephone={false}
        collaborateur={false}
        comptes={{}}
        onOuvrirModule={() => undefined}
      />,
    );
    expect(screen.getByText("Tableau de bord — Mon Entreprise")).toBeTruthy();

    const fiche = { id: "f-1", code_dossier: "PEJ-001", beneficiaire_nom: "Mme Nkounkou" };
    const options = composerDocumentModule({ module: MODULES[0], type: "fiche", fiches: [fiche], orientation: "portrait", structure, date: "14/12/2026" });
    expect(options.signable).toBe(true);
    expect(JSON.stringify(construireDefinitionPdf(options))).toContain("Fait à 5, le 14/12/2026");
    expect(pageImpression(options)).toContain("Fait à 5, le 14/12/2026");
  });
});
