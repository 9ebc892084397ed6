import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./shell/App";
import { composantDiffere } from "./shell/composantDiffere.ts";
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
  createRoot(racine).render(
    <StrictMode>
      {/* Last resort: "Réessayer" starts the application again, and the session marker brings the user back in. */}
      <LimiteErreur>
        <App rendreModule={(proprietes) => <EcranModule {...proprietes} />} prechargerEcrans={prechargerEcrans} />
      </LimiteErreur>
    </StrictMode>,
  );
}
