import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { construireCompteProprietaire, type Compte } from "../access/compte.ts";
import { construireStructure } from "../access/assistant.ts";
import { stockerNouveauCollaborateur } from "../collab/equipe/stockage.ts";
import { db, enregistrerFiche, supprimerFiches, verifierChaineJournal } from "../data/index.ts";
import { installerCleDonnees, oublierCleDonnees } from "../data/chiffrement/cleActive.ts";
import { lignesBrutes, ouSeLit } from "../data/chiffrement/test-utils.ts";
import { viderBase } from "../data/test-utils.ts";
import { enregistrerResultat, lireResultats } from "../training/resultats.ts";
import { prendreCopieSecurite } from "../updates/copieSecurite.ts";
import { servicesLocaux } from "./services.ts";
import { chargerFichesSynthese } from "./synthese.ts";

const NOM = "Zérbinette Ouédraogo-Kaboré";
const CLE = new Uint8Array(32).fill(0x5c);
const deriverVite = async (pin: string, sel: string) => `${sel}:${pin}`.padEnd(64, "0");

/** The owner's first days through the application's own writers. */
async function premiersJours(): Promise<Compte> {
  const proprietaire = await construireCompteProprietaire({ identifiant: "proprietaire", pin: "123456", signataireNom: NOM }, new Date(), deriverVite);
  await servicesLocaux.creerProprietaire(proprietaire, construireStructure({ ...brouillon(), signataireNom: NOM }));
  await enregistrerFiche("permanences_ecoute_juridique", { id: "d1", beneficiaire_nom: NOM, telephone_usager: "+242 06 555 12 34" }, "proprietaire");
  await enregistrerFiche("mediations_communautaires", { id: "m1", partie_invitee: NOM }, "proprietaire");
  await supprimerFiches("mediations_communautaires", ["m1"], "proprietaire");
  await enregistrerResultat({ id: `${proprietaire.id}::module1`, apprenant_id: proprietaire.id, apprenant_nom: NOM, module_id: "module1", etat: "reussi", note: 16, reference: "CERT-JVP-MODULE1-0001" });
  const collegue: Compte = { ...proprietaire, id: "c2", identifiant: "aminata", nom_affiche: "aminata", nom_complet: `Aminata, invitée par ${NOM}`, role: "operateur" };
  await stockerNouveauCollaborateur(collegue, [{ code: "482913", collaborateur_id: "c2", identifiant: "aminata", nom_complet: NOM, telephone_whatsapp: "+242 06 555 12 34", lien_local: "", cree_le: "", expire_le: "", expire_le_ms: 0, statut: "active" }], "proprietaire");
  await prendreCopieSecurite("proprietaire");
  return proprietaire;
}

function brouillon() {
  return { etape: 2, identifiant: "proprietaire", nomOrganisme: "Clinique juridique de Mfoa", paysCode: "CG", villeSignature: "Brazzaville", signataireNom: "", signataireFonction: "Le Directeur" };
}

beforeEach(async () => {
  oublierCleDonnees();
  await viderBase();
});
afterEach(() => oublierCleDonnees());

describe("an owner device with a data key", () => {
  it("keeps no name or phone number readable on disk after set-up, records, team, training and a safety copy", async () => {
    installerCleDonnees(CLE);
    const proprietaire = await premiersJours();
    const lignes = await lignesBrutes();
    expect(ouSeLit(lignes, NOM)).toEqual([]);
    expect(ouSeLit(lignes, "555 12 34")).toEqual([]);
    expect(ouSeLit(lignes, "Clinique juridique de Mfoa")).toEqual([]);

    // And every screen's reads still see it all.
    expect((await servicesLocaux.chargerComptes()).map((c) => c.identifiant).sort()).toEqual(["aminata", "proprietaire"]);
    expect((await servicesLocaux.chargerStructure()).signataireNom).toBe(NOM);
    expect(await servicesLocaux.chargerInvitations()).toEqual([expect.objectContaining({ nom_complet: NOM })]);
    expect((await lireResultats(proprietaire.id)).module1).toMatchObject({ apprenant_nom: NOM, note: 16 });
    expect((await chargerFichesSynthese()).module1).toEqual([expect.objectContaining({ beneficiaire_nom: NOM })]);
    expect(await verifierChaineJournal()).toMatchObject({ intact: true, total: 6 });
    expect((await db.meta.get("sauvegarde_preventive_avant_maj"))?.valeur).toMatchObject({ total_fiches: 1 });
  });

  it("shows those same writes on disk without a key, which is what the key prevents", async () => {
    await premiersJours();
    expect(ouSeLit(await lignesBrutes(), NOM).sort()).toEqual(["comptes", "formation", "meta", "parametres", "permanences_ecoute_juridique"]);
  });
});
