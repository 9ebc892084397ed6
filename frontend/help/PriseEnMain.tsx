// The "Prise en main" tab: offline work, updates, encrypted backups.
export function PriseEnMain({ onOuvrirMisesAJour }: { onOuvrirMisesAJour?: () => void }) {
  return (
    <div className="okavix-aide-cartes" data-testid="aide-prise-en-main">
      <section className="okavix-card okavix-aide-carte">
        <h2>1. Travail 100 % hors ligne et données locales</h2>
        <p>
          Toutes vos données sont enregistrées directement sur votre appareil. Aucune connexion Internet n'est requise pour saisir,
          rechercher, filtrer, imprimer ou exporter vos documents PDF et CSV.
        </p>
      </section>
      <section className="okavix-card okavix-aide-carte">
        <h2>2. Mises à jour ponctuelles et journal des nouveautés</h2>
        <p>
          « Mises à jour & Nouveautés » présente hors ligne ce qu'apporte chaque version. La recherche d'une mise à jour ne touche pas à vos
          fiches : vos données sont conservées.
        </p>
        {onOuvrirMisesAJour && (
          <button type="button" className="okavix-btn" data-testid="aide-ouvrir-mises-a-jour" onClick={onOuvrirMisesAJour}>
            Ouvrir Mises à jour & Nouveautés
          </button>
        )}
      </section>
      <section className="okavix-card okavix-aide-carte">
        <h2>3. Sauvegardes chiffrées et sécurité</h2>
        <p>
          Dans <strong>Paramètres</strong>, exportez régulièrement une sauvegarde chiffrée protégée par votre phrase secrète. Verrouillez votre
          session en un clic avec le bouton cadenas dans la barre supérieure.
        </p>
      </section>
    </div>
  );
}
