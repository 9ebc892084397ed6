// pdfmake and its fonts are large: the viewer starts loading them once its first sheet is on
// screen, so the first save does not wait for them and the opening of the viewer does not either.
import { useEffect } from "react";
import { chargerMoteurPdf } from "../a4/rendu.ts";

/** Runs `action` after the next paint: a frame is drawn after its animation callback, a task after that. */
function apresAffichage(action: () => void): () => void {
  let minuterie: ReturnType<typeof setTimeout> | undefined;
  const planifier = () => {
    minuterie = setTimeout(action, 0);
  };
  const image = typeof requestAnimationFrame === "function" ? requestAnimationFrame(planifier) : undefined;
  if (image === undefined) planifier();
  return () => {
    if (image !== undefined) cancelAnimationFrame(image);
    clearTimeout(minuterie);
  };
}

/** Starts loading the PDF library after the viewer's first paint; a failure is left to the first save to report. */
export function usePrechargementPdf(): void {
  useEffect(
    () =>
      apresAffichage(() => {
        chargerMoteurPdf().catch(() => undefined);
      }),
    [],
  );
}
