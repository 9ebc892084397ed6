// The help screen arrives in its own script the first time it is opened.
import type { ProprietesEcranAide } from "../help/index.ts";
import { composantDiffere } from "./composantDiffere.ts";

export const EcranAideDiffere = composantDiffere<ProprietesEcranAide>(() => import("../help/index.ts").then((m) => m.EcranAide));
