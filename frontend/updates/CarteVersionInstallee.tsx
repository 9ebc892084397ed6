/** The dashboard's card greeting the first starts of a newly installed version, until acknowledged. */
import "./coquille.css";

interface Props {
  version: string;
  /** Acknowledges the card and opens the updates screen. */
  onLireJournal(): void;
  /** Acknowledges the card. */
  onFermer(): void;
}

export function CarteVersionInstallee({ version, onLireJournal, onFermer }: Props) {
  return (
    <section className="okavix-card okavix-carte-version-installee" data-testid="carte-version-installee">
      <h2>Version {version} installée</h2>
      <p>Vos fiches, vos comptes et vos réglages sont intacts. L'application fonctionne 100 % hors ligne.</p>
      <div className="okavix-carte-version-installee-actions">
        <button type="button" className="okavix-btn okavix-btn-primaire" onClick={onLireJournal} data-testid="btn-lire-journal-maj">
          Lire le journal des mises à jour
        </button>
        <button type="button" className="okavix-btn" onClick={onFermer} data-testid="btn-fermer-version-installee">
          Fermer
        </button>
      </div>
    </section>
  );
}
