// Dialogs of the module screen: delete confirmation, unsaved changes, and the row action
// sheet of the narrow list.
import type { ReactNode } from "react";

function Modale({ nom, testid, children }: { nom: string; testid?: string; children: ReactNode }) {
  return (
    <div className="okavix-modal-backdrop">
      <div className="okavix-modal-sheet" role="dialog" aria-modal="true" aria-label={nom} data-testid={testid}>
        {children}
      </div>
    </div>
  );
}

export function DialogueSuppression(p: { libelle: string; onAnnuler: () => void; onConfirmer: () => void }) {
  return (
    <Modale nom="Confirmer la suppression">
      <h3>Confirmer la suppression</h3>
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

export function DialogueProtectionSaisie(p: { onContinuer: () => void; onAbandonner: () => void; onEnregistrer: () => void }) {
  return (
    <Modale nom="Modifications non enregistrées" testid="modal-protection-saisie">
      <h3>Modifications non enregistrées</h3>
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
        <button type="button" className="okavix-btn okavix-btn-primaire" data-testid="btn-enregistrer-quitter" onClick={p.onEnregistrer}>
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
}) {
  return (
    <div className="okavix-modal-backdrop" onClick={p.onFermer}>
      <div
        className="okavix-modal-sheet okavix-feuille-bas"
        role="dialog"
        aria-modal="true"
        aria-label={`Actions — ${p.reference}`}
        data-testid={`menu-actions-ligne-${p.moduleId}`}
        onClick={(e) => e.stopPropagation()}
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
        {p.peutSupprimer && (
          <button type="button" className="okavix-btn okavix-feuille-entree okavix-btn-destructif" onClick={p.onSupprimer}>
            Supprimer
          </button>
        )}
      </div>
    </div>
  );
}
