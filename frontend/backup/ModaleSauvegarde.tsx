/**
 * The backup modal: export the office to an encrypted file, or restore one. The settings screen
 * opens it; the back action closes it unless it is working. Typing clears the error; the
 * passphrase and the file text are forgotten when it closes.
 */
import { useEffect, useRef, useState, type FormEvent } from "react";
import { Modale } from "../commun/Modale.tsx";
import type { Structure } from "../data/structure.ts";
import { phraseAssezLongue } from "./chiffrement.ts";
import { MESSAGES_SAUVEGARDE } from "./messages.ts";
import { exporterSauvegarde, restaurerSauvegarde, type IssueSauvegarde } from "./operations.ts";
import type { ResultatRestauration } from "./restauration.ts";
import "./sauvegarde.css";

export type ModeSauvegarde = "export" | "restauration";

export interface ProprietesModaleSauvegarde {
  mode: ModeSauvegarde;
  /** Text of the picked backup file (restore mode). */
  contenuFichier?: Blob | Uint8Array | string;
  /** The organisation identity in force, saved with the registers. */
  structure: Structure;
  /** Identifiant of the signed-in account, journaled by a restore; "proprietaire" when none. */
  utilisateur?: string;
  onFermer(): void;
  /** The settings screen's message after a finished export or restore. */
  onMessage(message: string): void;
  /** After a restore: the shell takes the restored identity (when there is one) and recounts the records. */
  onRestauration(resultat: ResultatRestauration): void;
}

const TEXTES = {
  export: { titre: "Exporter une sauvegarde chiffrée", action: "Chiffrer et enregistrer" },
  restauration: { titre: "Restaurer une sauvegarde chiffrée", action: "Déchiffrer et restaurer" },
} as const;

export function ModaleSauvegarde(props: ProprietesModaleSauvegarde) {
  const { mode, contenuFichier = "", structure, utilisateur = "proprietaire" } = props;
  const [phrase, setPhrase] = useState("");
  const [erreur, setErreur] = useState("");
  const [occupe, setOccupe] = useState(false);
  const enCours = useRef(false);
  const champ = useRef<HTMLInputElement>(null);
  useEffect(() => champ.current?.focus(), []);

  // The back action closes the modal, as "Annuler" does, but never while it works: the
  // outcome of a restore (a failure above all) must reach this open dialog.
  const fermer = useRef(props.onFermer);
  fermer.current = props.onFermer;
  useEffect(() => {
    const retour = (evenement: Event) => {
      evenement.preventDefault();
      if (!enCours.current) fermer.current();
    };
    window.addEventListener("okavix-back-viewer", retour);
    return () => window.removeEventListener("okavix-back-viewer", retour);
  }, []);

  async function soumettre(evenement: FormEvent) {
    evenement.preventDefault();
    if (enCours.current) return;
    if (!phraseAssezLongue(phrase)) {
      setErreur(MESSAGES_SAUVEGARDE.phraseCourte);
      return;
    }
    enCours.current = true;
    setOccupe(true);
    setErreur("");
    let issue: IssueSauvegarde;
    try {
      issue =
        mode === "export"
          ? await exporterSauvegarde(structure, phrase)
          : await restaurerSauvegarde(contenuFichier, phrase, utilisateur);
    } finally {
      enCours.current = false;
      setOccupe(false);
    }
    if (!issue.ok) {
      setErreur(issue.erreur);
      return;
    }
    // Reported even if the modal was closed meanwhile: a finished restore must reach the shell.
    if (issue.restauration) props.onRestauration(issue.restauration);
    props.onMessage(issue.message);
    props.onFermer();
  }

  return (
    <Modale
      etiquette="Sauvegarde chiffrée AES-256-GCM"
      descriptionId="okavix-sauvegarde-texte"
      classeFeuille="okavix-modale-sauvegarde"
      testId="modal-sauvegarde"
      onEchap={occupe ? undefined : props.onFermer}
    >
      <form onSubmit={soumettre} aria-busy={occupe} noValidate>
        <h2 className="okavix-modal-titre">{TEXTES[mode].titre}</h2>
        <p id="okavix-sauvegarde-texte">
          Chiffrement local AES-256-GCM (PBKDF2 600 000 itérations). Conservez soigneusement cette phrase secrète.
        </p>
        <label className="okavix-champ okavix-sauvegarde-champ">
          <span className="okavix-libelle">Phrase secrète *</span>
          <input
            ref={champ}
            type="password"
            autoComplete="off"
            placeholder="6 caractères minimum"
            value={phrase}
            aria-invalid={erreur !== ""}
            data-testid="sauvegarde-phrase"
            onChange={(e) => {
              setPhrase(e.target.value);
              setErreur("");
            }}
          />
        </label>
        {erreur !== "" && (
          <p className="okavix-message-erreur okavix-sauvegarde-erreur" role="alert" data-testid="sauvegarde-erreur">
            {erreur}
          </p>
        )}
        <div className="okavix-modal-actions">
          <button type="button" className="okavix-btn" data-testid="sauvegarde-annuler" disabled={occupe} onClick={props.onFermer}>
            Annuler
          </button>
          <button type="submit" className="okavix-btn okavix-btn-primaire" data-testid="sauvegarde-valider" disabled={occupe}>
            {TEXTES[mode].action}
          </button>
        </div>
      </form>
    </Modale>
  );
}
