/** The manual check of an invitation code. */
import type { FormEvent } from "react";

interface Props {
  code: string;
  onChange(code: string): void;
  onValider(): void;
}

export function VerificationCode({ code, onChange, onValider }: Props) {
  const soumettre = (e: FormEvent) => {
    e.preventDefault();
    onValider();
  };
  return (
    <form className="okavix-equipe-verification" onSubmit={soumettre} data-testid="equipe-verification">
      <h3>Vérifier un code d'invitation (15 minutes)</h3>
      <div className="okavix-equipe-ligne">
        <label className="okavix-champ">
          <span className="okavix-libelle">Code à 6 chiffres</span>
          <input
            type="text"
            inputMode="numeric"
            value={code}
            data-testid="equipe-code-saisi"
            onChange={(e) => onChange(e.target.value.replace(/\D/g, "").slice(0, 6))}
          />
        </label>
        <button type="submit" className="okavix-btn" data-testid="equipe-valider-code">
          Valider l'invitation
        </button>
      </div>
    </form>
  );
}
