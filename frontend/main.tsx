import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./shell/App";
import { composantDiffere } from "./shell/composantDiffere.ts";
import { lireDemarrage, type Demarrage } from "./shell/demarrage.ts";
import { LimiteErreur } from "./shell/LimiteErreur.tsx";
import { servicesLocaux } from "./shell/services.ts";
// The module screen's sheet stays in the first style sheet, ahead of the shell's: the dashboard and
// the shell's dialogs use some of its rules, and the shell's equal rules must keep winning.
import "./registers/registres.css";
import "./shell/styles.css";

// The start-up reads begin now, while React draws the loading text, not after it.
let lecturesEnCours: Promise<Demarrage> | null = lireDemarrage(servicesLocaux);
lecturesEnCours.catch(() => undefined); // the application shows the failure once it is mounted
/** The reads begun above for the first mount; a mount after "Réessayer" reads afresh. */
const demarrage = () => {
  const lectures = lecturesEnCours ?? lireDemarrage(servicesLocaux);
  lecturesEnCours = null;
  return lectures;
};

// The registers arrive in their own script, after the first screen.
const EcranModule = composantDiffere(() => import("./registers/index.ts").then((m) => m.EcranModule));
const prechargerEcrans = () => void EcranModule.precharger().catch(() => undefined);

const racine = document.getElementById("root");
if (racine) {
  createRoot(racine).render(
    <StrictMode>
      {/* Last resort: "Réessayer" starts the application again, and the session marker brings the user back in. */}
      <LimiteErreur>
        <App demarrage={demarrage} rendreModule={(proprietes) => <EcranModule {...proprietes} />} prechargerEcrans={prechargerEcrans} />
      </LimiteErreur>
    </StrictMode>,
  );
}
