/**
 * The start-up reads of this page, begun when this module is evaluated. The entry point imports
 * it before React, so the database and the host answer while React's code is still evaluated.
 */
import { lecturesAuChargement, lireDemarrage } from "./demarrage.ts";
import { servicesLocaux } from "./services.ts";

export const lecturesDemarrage = lecturesAuChargement(() => lireDemarrage(servicesLocaux));
