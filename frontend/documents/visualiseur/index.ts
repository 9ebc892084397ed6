// The in-app document viewer.
export { Visualiseur } from "./Visualiseur.tsx";
export type { ProprietesVisualiseur, TypeDocumentVisualise } from "./Visualiseur.tsx";
export { paginer } from "./pagination.ts";
export type { PageVisualiseur } from "./pagination.ts";
export { DocumentVisualise, nomFichierDocument } from "./DocumentVisualise.tsx";
export type { ProprietesDocumentVisualise } from "./DocumentVisualise.tsx";
