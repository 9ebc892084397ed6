// Updates: the check the user asks for, the verified install flow, the updates screen, and the
// reminder and welcome rules the shell uses.
export { EcranMisesAJour, type ProprietesEcranMisesAJour, type ServicesMisesAJour } from "./EcranMisesAJour.tsx";
export { comparerVersions } from "./versions.ts";
export { verifierManifeste, type Manifeste } from "./manifeste.ts";
export { verifierMisesAJour } from "./verification.ts";
export { installerMiseAJour } from "./installation.ts";
