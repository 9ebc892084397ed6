// The training screen arrives in its own script the first time it is opened.
import type { ProprietesEcranFormation } from "../training/index.ts";
import { composantDiffere } from "./composantDiffere.ts";

export const EcranFormationDiffere = composantDiffere<ProprietesEcranFormation>(() => import("../training/index.ts").then((m) => m.EcranFormation));
