/**
 * Runs work the shown screen does not need once that screen has been painted, so it does not
 * hold back the paint. Answers a function that cancels it.
 */
export function apresAffichage(travail: () => void): () => void {
  let minuterie: ReturnType<typeof setTimeout> | undefined;
  // A timer set from inside the frame callback fires after that frame has been drawn.
  const apresImage = () => {
    minuterie = setTimeout(travail, 0);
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
