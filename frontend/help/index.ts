// The help screen and the A4 guide.
export { EcranAide } from "./EcranAide.tsx";
export type { ProprietesEcranAide } from "./EcranAide.tsx";
