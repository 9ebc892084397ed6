/** The two fields of the data-protection password and the line that says what it is for. */
import { useId } from "react";
import { EXPLICATION_MOT_DE_PASSE } from "./motDePasseProtection.ts";

interface Props {
  motDePasse: string;
  confirmation: string;
  onMotDePasse(valeur: string): void;
  onConfirmation(valeur: string): void;
  /** Test ids read "{prefix}-mot-de-passe", "{prefix}-confirmation" and "{prefix}-explication". */
  prefixeTestId: string;
  desactive?: boolean;
}

export function ChampsMotDePasseProtection({ motDePasse, confirmation, onMotDePasse, onConfirmation, prefixeTestId, desactive }: Props) {
  const explication = useId();
  return (
    <>
      <label className="okavix-champ">
        <span className="okavix-libelle">Mot de passe de protection des données *</span>
        <input
          type="password"
          autoComplete="new-password"
          value={motDePasse}
          disabled={desactive}
          aria-describedby={explication}
          onChange={(e) => onMotDePasse(e.target.value)}
          data-testid={`${prefixeTestId}-mot-de-passe`}
        />
      </label>
      <label className="okavix-champ">
        <span className="okavix-libelle">Confirmer le mot de passe *</span>
        <input
          type="password"
          autoComplete="new-password"
          value={confirmation}
          disabled={desactive}
          aria-describedby={explication}
          onChange={(e) => onConfirmation(e.target.value)}
          data-testid={`${prefixeTestId}-confirmation`}
        />
      </label>
      <p id={explication} className="okavix-aide-champ" data-testid={`${prefixeTestId}-explication`}>
        {EXPLICATION_MOT_DE_PASSE}
      </p>
    </>
  );
}
