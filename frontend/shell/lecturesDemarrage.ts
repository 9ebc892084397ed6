/**
 * The start-up reads of this page, begun when this module is evaluated. The entry point imports
 * it before React, so the database and the host answer while React's code is still evaluated.
 * A page that may be a colleague's browser (collaborator marker, join path or invitation code)
 * reads nothing here: detection decides first, and a colleague's browser never opens a local
 * database of its own.
 */
import { indicesCollaborateur } from "../collab/client/detection.ts";
import { lecturesAuChargement, lireDemarrage, type LecturesAuChargement } from "./demarrage.ts";
import { servicesLocaux } from "./services.ts";
import { transmettreCleEtatAuHote } from "./cleEtatHote.ts";

/** The owner device's reads, begun at the call; the host receives its state key as soon as the data key opens. */
export const lecturesProprietaire = (): LecturesAuChargement => {
  transmettreCleEtatAuHote();
  return lecturesAuChargement(() => lireDemarrage(servicesLocaux));
};

const indices = indicesCollaborateur();

/** True when the page may be a colleague's browser: detection must answer before anything is read. */
export const collaborateurPossible = indices.marqueur || indices.cheminRejoindre || indices.code !== "";

/** Null when detection must answer first. */
export const lecturesDemarrage: LecturesAuChargement | null = collaborateurPossible ? null : lecturesProprietaire();
