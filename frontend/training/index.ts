// The offline training course: evaluations, results, subjects and answer keys, certificates and the diploma.
export { EcranFormation } from "./EcranFormation.tsx";
export type { ProprietesEcranFormation, ServicesFormation, Apprenant } from "./EcranFormation.tsx";
