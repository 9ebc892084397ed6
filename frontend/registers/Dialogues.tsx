// Dialogs of the module screen: delete confirmation, unsaved changes, and the row action
// sheet of the narrow list, each drawn inside the application's one modal frame.
import { Modale } from "../commun/Modale.tsx";

export function DialogueSuppression(p: { libelle: string; onAnnuler: () => void; onConfirmer: () => void }) {
  return (
    <Modale etiquette="Confirmer la suppression" onEchap={p.onAnnuler}>
      <h2 className="okavix-modal-titre">Confirmer la suppression</h2>
      <p>
        Voulez-vous supprimer définitivement {p.libelle} ? Cette opération est enregistrée dans le journal d'audit SHA-256.
      </p>
      <div className="okavix-modal-actions">
        <button type="button" className="okavix-btn" onClick={p.onAnnuler}>
          Annuler
        </button>
        <button type="button" className="okavix-btn okavix-btn-destructif" data-testid="confirmer-suppression" onClick={p.onConfirmer}>
          Confirmer la suppression
        </button>
      </div>
    </Modale>
  );
}

export function DialogueProtectionSaisie(p: {
  /** A save is running: "Enregistrer" waits for it. */
  enregistrement: boolean;
  onContinuer: () => void;
  onAbandonner: () => void;
  onEnregistrer: () => void;
}) {
  return (
    <Modale etiquette="Modifications non enregistrées" testId="modal-protection-saisie" onEchap={p.onContinuer}>
      <h2 className="okavix-modal-titre">Modifications non enregistrées</h2>
      <p>
        Vous avez commencé à renseigner ce formulaire. Souhaitez-vous enregistrer avant de quitter ou abandonner vos
        modifications ?
      </p>
      <div className="okavix-modal-actions">
        <button type="button" className="okavix-btn" data-testid="btn-continuer-saisie" onClick={p.onContinuer}>
          Continuer la saisie
        </button>
        <button type="button" className="okavix-btn okavix-btn-destructif" data-testid="btn-abandonner-saisie" onClick={p.onAbandonner}>
          Abandonner
        </button>
        <button
          type="button"
          className="okavix-btn okavix-btn-primaire"
          data-testid="btn-enregistrer-quitter"
          disabled={p.enregistrement}
          aria-busy={p.enregistrement}
          onClick={p.onEnregistrer}
        >
          Enregistrer
        </button>
      </div>
    </Modale>
  );
}

export function FeuilleActionsLigne(p: {
  moduleId: string;
  reference: string;
  peutEcrire: boolean;
  peutSupprimer: boolean;
  onFermer: () => void;
  onOuvrir: () => void;
  onModifier: () => void;
  onSupprimer: () => void;
  /** The record sheet in the viewer, and printed directly. */
  onApercu: () => void;
  onImprimer: () => void;
}) {
  return (
    <Modale
      etiquette={`Actions — ${p.reference}`}
      classeFeuille="okavix-feuille-bas"
      testId={`menu-actions-ligne-${p.moduleId}`}
      onFermer={p.onFermer}
      onEchap={p.onFermer}
    >
      <div className="okavix-feuille-barre">
        <button type="button" className="okavix-btn" data-testid="btn-retour-actions-ligne" onClick={p.onFermer}>
          Retour
        </button>
        <strong>{p.reference}</strong>
        <button type="button" className="okavix-btn" data-testid="btn-fermer-actions-ligne" onClick={p.onFermer}>
          Fermer
        </button>
      </div>
      <button type="button" className="okavix-btn okavix-feuille-entree" data-testid={`action-ouvrir-${p.moduleId}`} onClick={p.onOuvrir}>
        Ouvrir la fiche détaillée
      </button>
      {p.peutEcrire && (
        <button type="button" className="okavix-btn okavix-feuille-entree" data-testid={`modifier-ligne-${p.moduleId}`} onClick={p.onModifier}>
          Modifier l'enregistrement
        </button>
      )}
      <button type="button" className="okavix-btn okavix-feuille-entree" data-testid={`action-pdf-ligne-${p.moduleId}`} onClick={p.onApercu}>
        Aperçu & PDF A4
      </button>
      <button type="button" className="okavix-btn okavix-feuille-entree" onClick={p.onImprimer}>
        Imprimer A4
      </button>
      {p.peutSupprimer && (
        <button type="button" className="okavix-btn okavix-feuille-entree okavix-btn-destructif" onClick={p.onSupprimer}>
          Supprimer
        </button>
      )}
    </Modale>
  );
}
