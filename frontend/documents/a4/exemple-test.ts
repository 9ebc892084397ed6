// Small document options for the tests of the A4 outputs.
import type { OptionsDocument, StructureDocument } from "./types.ts";

export const PNG_1PX =
  "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";
/** A 1×1 baseline JPEG. */
export const JPEG_1PX =
  "data:image/jpeg;base64,/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAP//////////////////////////////////////////////////////////////////////////////////////wgALCAABAAEBAREA/8QAFBABAAAAAAAAAAAAAAAAAAAAAP/aAAgBAQABPxA=";

export const STRUCTURE_TEST: StructureDocument = {
  nomOrganisme: "Clinique Juridique Solidaire",
  niveaux: ["Antenne de Poto-Poto"],
  mentionsDroite: "République du Congo\nDevise : FCFA (XAF)",
  villeSignature: "Brazzaville",
  signataireFonction: "La Coordinatrice",
  signataireTitre: "Me",
  signataireNom: "Awa Mbemba",
  afficherLogo: false,
  apposerSignature: false,
  apposerCachet: false,
};

export function optionsTest(partiel: Partial<OptionsDocument> = {}): OptionsDocument {
  return {
    titre: "État — Fonds",
    dateDocument: "05/03/2026",
    structure: STRUCTURE_TEST,
    entetes: [],
    lignes: [],
    signable: false,
    orientation: "portrait",
    ...partiel,
  };
}

/** A table of `nbLignes` rows and `nbColonnes` columns: cell texts "L{row}C{column}". */
export function tableauTest(nbLignes: number, nbColonnes: number): Pick<OptionsDocument, "entetes" | "lignes"> {
  return {
    entetes: Array.from({ length: nbColonnes }, (_, c) => `Colonne ${c + 1}`),
    lignes: Array.from({ length: nbLignes }, (_, l) => Array.from({ length: nbColonnes }, (_, c) => `L${l + 1}C${c + 1}`)),
  };
}

/** The audit journal's A4 table as its screen composes it: five columns, the long record targets included. */
export function documentJournalTest(lignes: string[][], orientation: "portrait" | "landscape" = "portrait"): OptionsDocument {
  return {
    titre: "Journal d'audit chaîné SHA-256",
    sousTitre: `${lignes.length} opération(s)`,
    reference: "AUD-JVP",
    dateDocument: "05/03/2026",
    structure: STRUCTURE_TEST,
    entetes: ["Horodatage UTC", "Utilisateur", "Action", "Cible", "Empreinte SHA-256"],
    alignements: ["left", "left", "left", "left", "left"],
    lignes,
    signable: true,
    orientation,
  };
}
