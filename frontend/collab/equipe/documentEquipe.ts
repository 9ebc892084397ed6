/** The A4 list of the team's accounts. */
import type { Compte } from "../../access/compte.ts";
import { libelleRole } from "../../access/roles.ts";
import { APPLICATION, aujourdhui } from "../../config/index.ts";
import type { OptionsDocument, StructureDocument } from "../../documents/index.ts";
import type { StatutServeurWifi } from "../../native/index.ts";
import { libellePremierAcces, libelleStatut } from "./collaborateurs.ts";

export const NOM_BASE_DOCUMENT_EQUIPE = `Equipe-WiFi-${APPLICATION.prefixeHwid.toLowerCase()}`;

export function composerDocumentEquipe(
  comptes: readonly Compte[],
  statut: Pick<StatutServeurWifi, "actif" | "url_base">,
  structure: StructureDocument,
  date: string = aujourdhui(),
): OptionsDocument {
  return {
    titre: "État des accès d'équipe & partage Wi-Fi local",
    sousTitre: statut.actif ? `Serveur Wi-Fi actif : ${statut.url_base}` : "Serveur Wi-Fi local arrêté",
    reference: `EQP-${APPLICATION.prefixeHwid}`,
    dateDocument: date,
    structure,
    entetes: ["Identifiant", "Nom complet", "Rôle", "Premier accès", "Statut"],
    alignements: ["left", "left", "center", "center", "center"],
    lignes: comptes.map((c) => [c.identifiant, c.nom_complet, libelleRole(c.role), libellePremierAcces(c), libelleStatut(c)]),
    signable: true,
  };
}
