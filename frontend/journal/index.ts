// The audit journal screen and its A4 document.
export { EcranJournal } from "./EcranJournal.tsx";
export type { ProprietesEcranJournal, ServicesJournal } from "./EcranJournal.tsx";
export { composerDocumentJournal, horodatageAffiche, messageVerification, NOM_BASE_DOCUMENT_JOURNAL } from "./presentation.ts";
