// The updates screen arrives in its own script the first time it is opened.
import type { ProprietesEcranMisesAJour } from "../updates/index.ts";
import { composantDiffere } from "./composantDiffere.ts";

export const EcranMisesAJourDiffere = composantDiffere<ProprietesEcranMisesAJour>(() => import("../updates/index.ts").then((m) => m.EcranMisesAJour));
