/**
 * Runs work the shown screen does not need a moment after that screen was drawn, so it stays off
 * the screen's way to the display. Answers a function that cancels it.
 */

/**
 * A frame leaves the page well before it reaches the display (compositing, then the window
 * system); on a busy two-core machine, work started at once slowed the first screen by about
 * half a second. A second later it is still done long before anyone has typed a PIN.
 */
export const DELAI_APRES_AFFICHAGE_MS = 1000;

export function apresAffichage(travail: () => void): () => void {
  let minuterie: ReturnType<typeof setTimeout> | undefined;
  // Counted from the frame that draws the screen, not from the render that asked for it.
  const apresImage = () => {
    minuterie = setTimeout(travail, DELAI_APRES_AFFICHAGE_MS);
  };
  if (typeof requestAnimationFrame !== "function") {
    apresImage();
    return () => clearTimeout(minuterie);
  }
  const image = requestAnimationFrame(apresImage);
  return () => {
    cancelAnimationFrame(image);
    clearTimeout(minuterie);
  };
}
