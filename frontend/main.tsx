// First, so the start-up reads begin before React's code is evaluated.
import { lecturesDemarrage } from "./shell/lecturesDemarrage.ts";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./shell/App";
import { composantDiffere } from "./shell/composantDiffere.ts";
import { ATTENTE_PREMIER_RENDU_MS } from "./shell/demarrage.ts";
import { LimiteErreur } from "./shell/LimiteErreur.tsx";
// The module screen's sheet stays in the first style sheet, ahead of the shell's: the dashboard and
// the shell's dialogs use some of its rules, and the shell's equal rules must keep winning.
import "./registers/registres.css";
import "./shell/styles.css";

// The registers arrive in their own script, after the first screen.
const EcranModule = composantDiffere(() => import("./registers/index.ts").then((m) => m.EcranModule));
const prechargerEcrans = () => void EcranModule.precharger().catch(() => undefined);

const racine = document.getElementById("root");
if (racine) {
  // Reads that answer within the wait give a first frame that is already the first screen.
  void lecturesDemarrage.attendre(ATTENTE_PREMIER_RENDU_MS).then(() => {
    createRoot(racine).render(
      <StrictMode>
        {/* Last resort: "Réessayer" starts the application again, and the session marker brings the user back in. */}
        <LimiteErreur>
          <App
            demarrage={lecturesDemarrage.prendre}
            demarrageLu={lecturesDemarrage.dejaLu}
            rendreModule={(proprietes) => <EcranModule {...proprietes} />}
            prechargerEcrans={prechargerEcrans}
          />
        </LimiteErreur>
      </StrictMode>,
    );
  });
}
