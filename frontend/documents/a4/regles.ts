// Content rules every output of a document shares (PDF, print page, viewer sheet).
import { imageAcceptee } from "./images.ts";
import { libelleOrientationCourt } from "./geometrie.ts";
import type { AlignementHorizontal, OptionsDocument, Orientation, StructureDocument } from "./types.ts";

export function titreEnMajuscules(titre: string): string {
  return titre.toLocaleUpperCase("fr-FR");
}

function lignesNonVides(lignes: readonly unknown[]): string[] {
  return lignes.map((l) => (typeof l === "string" ? l.trim() : "")).filter((l) => l !== "");
}

/** Left block of the header: the organisation name, then its `niveaux` lines. */
export function lignesOrganisme(structure: StructureDocument): string[] {
  return lignesNonVides([structure.nomOrganisme, ...(Array.isArray(structure.niveaux) ? structure.niveaux : [])]);
}

/** Right block of the header: the mention lines, "Réf. : …" when there is a reference, "Date : …". */
export function lignesEnteteDroite(options: Pick<OptionsDocument, "structure" | "reference" | "dateDocument">): string[] {
  const mentions = typeof options.structure.mentionsDroite === "string" ? options.structure.mentionsDroite.split(/\r?\n/) : [];
  const lignes = lignesNonVides(mentions);
  const reference = options.reference?.trim();
  if (reference) lignes.push(`Réf. : ${reference}`);
  lignes.push(`Date : ${options.dateDocument}`);
  return lignes;
}

/** The logo when it is to be shown and usable. */
export function logoAffiche(structure: StructureDocument): string | undefined {
  return structure.afficherLogo ? imageAcceptee(structure.logoDataUrl) : undefined;
}

export function texteFaitA(structure: StructureDocument, dateDocument: string): string {
  const ville = structure.villeSignature?.trim() || "________";
  return `Fait à ${ville}, le ${dateDocument}`;
}

export function fonctionSignataire(structure: StructureDocument): string {
  return structure.signataireFonction?.trim() || "Le Responsable";
}

/** Title and name joined by a space; empty when both are. */
export function nomSignataire(structure: StructureDocument): string {
  return [structure.signataireTitre?.trim(), structure.signataireNom?.trim()].filter(Boolean).join(" ");
}

export interface ImagesSignature {
  signature?: string;
  cachet?: string;
}

/** The signature and stamp images that apply; none means room for a handwritten signature. */
export function imagesSignature(structure: StructureDocument): ImagesSignature {
  const images: ImagesSignature = {};
  const signature = structure.apposerSignature ? imageAcceptee(structure.signatureDataUrl) : undefined;
  const cachet = structure.apposerCachet ? imageAcceptee(structure.cachetDataUrl) : undefined;
  if (signature) images.signature = signature;
  if (cachet) images.cachet = cachet;
  return images;
}

export const TEXTE_SIGNATURE_MANUSCRITE = "Signature et cachet";
export const TEXTE_SIGNATURE_IMPORTEE = "Signature importée";

/** "A4 Portrait" or "A4 Paysage". */
export function formatA4(orientation: Orientation | undefined): string {
  return `A4 ${libelleOrientationCourt(orientation)}`;
}

/** "A4 Portrait · Page 2 sur 5". */
export function texteBasDePage(orientation: Orientation | undefined, page: number, total: number): string {
  return `${formatA4(orientation)} · Page ${page} sur ${total}`;
}

/** Table text size (pt) from the orientation and the number of columns. */
export function taillePoliceTableau(orientation: Orientation | undefined, nbColonnes: number): number {
  if (orientation === "landscape") return nbColonnes >= 8 ? 8 : 8.5;
  return nbColonnes >= 6 ? 8.2 : 9;
}

export function alignementColonne(options: Pick<OptionsDocument, "alignements">, colonne: number): AlignementHorizontal | undefined {
  return options.alignements?.[colonne];
}

export function alignementEntete(
  options: Pick<OptionsDocument, "alignements" | "alignementsEntetes">,
  colonne: number,
): AlignementHorizontal {
  return options.alignementsEntetes?.[colonne]?.h ?? alignementColonne(options, colonne) ?? "left";
}

export function alignementCorps(
  options: Pick<OptionsDocument, "alignements" | "alignementsCellules">,
  ligne: number,
  colonne: number,
): AlignementHorizontal {
  return options.alignementsCellules?.[ligne]?.[colonne]?.h ?? alignementColonne(options, colonne) ?? "left";
}

/** The totals row follows the columns; without column alignments the label is left and the sums right. */
export function alignementTotaux(options: Pick<OptionsDocument, "alignements">, colonne: number): AlignementHorizontal {
  return alignementColonne(options, colonne) ?? (colonne === 0 ? "left" : "right");
}

/** A document with a table has at least one header. */
export function aUnTableau(options: Pick<OptionsDocument, "entetes">): boolean {
  return options.entetes.length > 0;
}
