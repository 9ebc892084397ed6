// What the shell shows of the updates outside their screen, loaded with the shell: the reminder
// dot and its timer, and the welcome card of a new version. The screen itself is in index.ts.
export { PastilleRappel } from "../commun/PastilleRappel.tsx";
export { CarteVersionInstallee } from "./CarteVersionInstallee.tsx";
export { useRappelMiseAJour } from "./useRappelMiseAJour.ts";
export { versionBienvenue, acquitterBienvenue } from "./bienvenue.ts";
