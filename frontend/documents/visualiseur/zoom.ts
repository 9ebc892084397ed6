// Zoom of the viewer's sheet: fit to the stage's width or to the whole page, or a manual factor.

export type ModeZoom = "width" | "page" | "manual";

export const ZOOM_MIN = 0.2;
export const ZOOM_MAX = 2;
export const PAS_ZOOM = 0.12;
/** Smaller changes are not applied (they would only make the sheet flicker while resizing). */
export const ECART_ZOOM_NEGLIGEABLE = 0.004;
/** Room kept around the sheet, and the least room a fit counts on. */
const MARGE_SCENE_PX = 20;
const SCENE_MINIMALE_PX = 240;

export interface Dimensions {
  largeur: number;
  hauteur: number;
}

function borner(zoom: number): number {
  return Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, Math.round(zoom * 1000) / 1000));
}

export function zoomAvant(zoom: number): number {
  return borner(zoom + PAS_ZOOM);
}

export function zoomArriere(zoom: number): number {
  return borner(zoom - PAS_ZOOM);
}

function rapport(scene: number, feuille: number): number {
  return Math.max(SCENE_MINIMALE_PX, scene - MARGE_SCENE_PX) / feuille;
}

export function zoomLargeur(scene: Dimensions, feuille: Dimensions): number {
  return Math.min(1, rapport(scene.largeur, feuille.largeur));
}

export function zoomPage(scene: Dimensions, feuille: Dimensions): number {
  return Math.min(1, rapport(scene.largeur, feuille.largeur), rapport(scene.hauteur, feuille.hauteur));
}

/** The zoom a mode asks for; a manual zoom stays as it is. */
export function zoomDuMode(mode: ModeZoom, actuel: number, scene: Dimensions, feuille: Dimensions): number {
  if (mode === "width") return zoomLargeur(scene, feuille);
  if (mode === "page") return zoomPage(scene, feuille);
  return actuel;
}

/** The proposed zoom, unless it differs too little from the current one. */
export function zoomRetenu(actuel: number, propose: number): number {
  return Math.abs(propose - actuel) < ECART_ZOOM_NEGLIGEABLE ? actuel : propose;
}

export function pourcentageZoom(zoom: number): string {
  return `${Math.round(zoom * 100)} %`;
}
