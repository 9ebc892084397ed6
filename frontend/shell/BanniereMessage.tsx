/** A one-line message above the header (a synchronisation outcome) that the user closes. */
interface Props {
  message: string;
  onFermer(): void;
  /** Extra class for where it is shown. */
  classe?: string;
}

export function BanniereMessage({ message, onFermer, classe }: Props) {
  if (!message) return null;
  return (
    <div className={`okavix-banniere okavix-no-print${classe ? ` ${classe}` : ""}`} role="status" data-testid="banniere-synchro">
      <span>{message}</span>
      <button type="button" className="okavix-btn" aria-label="Fermer le message" onClick={onFermer}>
        ×
      </button>
    </div>
  );
}
