// The module screen's one message line, closable.
export function BanniereModule(p: { message: string; onFermer: () => void }) {
  if (!p.message) return null;
  return (
    <div className="okavix-banniere-module" data-testid="message-info-module" role="status">
      <span>{p.message}</span>
      <button type="button" className="okavix-btn" aria-label="Fermer le message" onClick={p.onFermer}>
        ×
      </button>
    </div>
  );
}
