/** References and file names of the training documents and titles. */
import { APPLICATION } from "../config/index.ts";

/** The last four digits of a millisecond time. */
export function quatreDerniersChiffres(instantMs: number): string {
  return String(Math.trunc(instantMs)).slice(-4).padStart(4, "0");
}

/** "CERT-JVP-MODULE1-9430": fixed at the module's first evaluation. */
export function referenceCertificat(moduleId: string, instantMs: number): string {
  return `CERT-${APPLICATION.prefixeHwid}-${moduleId.toUpperCase()}-${quatreDerniersChiffres(instantMs)}`;
}

/** "DIPL-JVP-9430": made anew each time the diploma is opened. */
export function referenceDiplome(instantMs: number): string {
  return `DIPL-${APPLICATION.prefixeHwid}-${quatreDerniersChiffres(instantMs)}`;
}

export type TypeSujet = "sujet" | "corrige";

export function referenceSujet(type: TypeSujet, moduleId: string): string {
  return `${type === "sujet" ? "SUJ" : "CORR"}-${APPLICATION.prefixeHwid}-${moduleId.toUpperCase()}`;
}

/** "sujet-module1-jvp.pdf", "corrige-module1-jvp.pdf". */
export function nomFichierSujet(type: TypeSujet, moduleId: string): string {
  return `${type}-${moduleId}-${APPLICATION.prefixeHwid.toLowerCase()}.pdf`;
}

/** "Certificat-OKAVIX-CERT-JVP-MODULE1-9430.pdf", "Diplome-OKAVIX-DIPL-JVP-1234.pdf". */
export function nomFichierTitre(type: "certificat" | "diplome", reference: string): string {
  return `${type === "certificat" ? "Certificat" : "Diplome"}-OKAVIX-${reference}.pdf`;
}
