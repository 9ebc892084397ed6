// pdfmake and its fonts are large: the viewer starts loading them once its first sheet is on
// screen, so the first save does not wait for them and the opening of the viewer does not either.
// A one-page table is then rendered and dropped: the first real save finds pdfmake's code already
// run once (compiled by the script engine) instead of paying for that too.
import { useEffect } from "react";
import { construireDefinitionPdf } from "../a4/pdf/definition.ts";
import { chargerMoteurPdf, rendreOctetsPdf } from "../a4/rendu.ts";
import type { OptionsDocument } from "../a4/types.ts";

const DOCUMENT_ECHAUFFEMENT: OptionsDocument = {
  titre: "Préparation",
  dateDocument: "01/01/2026",
  structure: { nomOrganisme: "Préparation" },
  entetes: ["A", "B", "C"],
  lignes: Array.from({ length: 20 }, (_, i) => [`Ligne ${i}`, "Texte à mesurer", "10 000 FCFA"]),
  ligneTotaux: ["TOTAL", "", "200 000 FCFA"],
  signable: true,
  orientation: "landscape",
};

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
        chargerMoteurPdf()
          .then(() => rendreOctetsPdf(construireDefinitionPdf(DOCUMENT_ECHAUFFEMENT)))
          .catch(() => undefined);
      }),
    [],
  );
}
