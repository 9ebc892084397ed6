// First, so the start-up reads begin before React's code is evaluated.
import { lecturesDemarrage, lecturesProprietaire } from "./shell/lecturesDemarrage.ts";
import { StrictMode, type ReactNode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { App } from "./shell/App";
import { Chargement } from "./shell/Chargement.tsx";
import { composantDiffere } from "./shell/composantDiffere.ts";
import { ATTENTE_PREMIER_RENDU_MS, type LecturesAuChargement } from "./shell/demarrage.ts";
import { LimiteErreur } from "./shell/LimiteErreur.tsx";
import { detecterModeCollaborateur } from "./collab/client/detection.ts";
import { exposerLectureEssai } from "./shell/lectureEssai.ts";
// The module screen's sheet stays in the first style sheet, ahead of the shell's: the dashboard and
// the shell's dialogs use some of its rules, and the shell's equal rules must keep winning.
import "./registers/registres.css";
import "./shell/styles.css";

// The registers arrive in their own script, after the first screen.
const EcranModule = composantDiffere(() => import("./registers/index.ts").then((m) => m.EcranModule));
const prechargerEcrans = () => void EcranModule.precharger().catch(() => undefined);

/** Last resort: "Réessayer" starts the application again, and the session marker brings the user back in. */
const afficher = (racine: Root, contenu: ReactNode) =>
  racine.render(
    <StrictMode>
      <LimiteErreur>{contenu}</LimiteErreur>
    </StrictMode>,
  );

function demarrerProprietaire(racine: Root, lectures: LecturesAuChargement) {
  exposerLectureEssai();
  // Reads that answer within the wait give a first frame that is already the first screen.
  void lectures.attendre(ATTENTE_PREMIER_RENDU_MS).then(() => {
    afficher(
      racine,
      <App demarrage={lectures.prendre} demarrageLu={lectures.dejaLu} rendreModule={(proprietes) => <EcranModule {...proprietes} />} prechargerEcrans={prechargerEcrans} />,
    );
  });
}

/** A colleague's browser, perhaps: the owner device answers first; the local database waits for its answer. */
async function demarrerSelonDetection(racine: Root) {
  afficher(racine, <Chargement />);
  // Fetched while the owner device answers; only a colleague's browser uses it.
  const ecran = import("./shell/AppCollaborateur.tsx");
  ecran.catch(() => undefined);
  const info = await detecterModeCollaborateur();
  if (!info) {
    demarrerProprietaire(racine, lecturesProprietaire());
    return;
  }
  let AppCollaborateur: typeof import("./shell/AppCollaborateur.tsx").AppCollaborateur;
  try {
    ({ AppCollaborateur } = await ecran);
  } catch (cause) {
    afficher(racine, <Chargement erreur={`Impossible de charger l'application : ${cause instanceof Error ? cause.message : String(cause)}`} />);
    return;
  }
  afficher(racine, <AppCollaborateur info={info} rendreModule={(proprietes) => <EcranModule {...proprietes} />} prechargerEcrans={prechargerEcrans} />);
}

const element = document.getElementById("root");
if (element) {
  const racine = createRoot(element);
  if (lecturesDemarrage) demarrerProprietaire(racine, lecturesDemarrage);
  else void demarrerSelonDetection(racine);
}
