import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./shell/App";
import { EcranModule } from "./registers/index.ts";
import "./shell/styles.css";

const racine = document.getElementById("root");
if (racine) {
  createRoot(racine).render(
    <StrictMode>
      <App rendreModule={(proprietes) => <EcranModule {...proprietes} />} />
    </StrictMode>,
  );
}
