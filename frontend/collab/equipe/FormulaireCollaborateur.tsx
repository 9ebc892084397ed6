/** The creation form of a collaborator; the screen validates, stores and clears it. */
import { useState, type FormEvent } from "react";
import { ROLES_COLLABORATEUR } from "../../access/roles.ts";
import type { SaisieCollaborateur } from "./collaborateurs.ts";

export interface ValeursFormulaire extends SaisieCollaborateur {
  nomWifi: string;
}

export function valeursInitiales(indicatif: string): ValeursFormulaire {
  return { nomComplet: "", identifiant: "", pin: "", motDePasse: "", telephone: `${indicatif} `, role: "operateur", nomWifi: "Wi-Fi Équipe" };
}

interface Props {
  valeurs: ValeursFormulaire;
  onChange(valeurs: ValeursFormulaire): void;
  /** Validates and stores; clearing the fields is the screen's choice. */
  onCreer(valeurs: ValeursFormulaire): Promise<void>;
}

export function FormulaireCollaborateur({ valeurs, onChange, onCreer }: Props) {
  const [enCours, setEnCours] = useState(false);
  const champ = (cle: keyof ValeursFormulaire, libelle: string, attributs: Record<string, unknown> = {}) => (
    <label className="okavix-champ">
      <span className="okavix-libelle">{libelle}</span>
      <input
        type="text"
        value={valeurs[cle]}
        data-testid={`equipe-${cle}`}
        onChange={(e) => onChange({ ...valeurs, [cle]: e.target.value })}
        {...attributs}
      />
    </label>
  );
  const soumettre = async (e: FormEvent) => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    try {
      await onCreer(valeurs);
    } finally {
      setEnCours(false);
    }
  };
  return (
    <form className="okavix-equipe-formulaire" onSubmit={soumettre} data-testid="equipe-formulaire">
      {champ("nomComplet", "Nom complet *")}
      {champ("identifiant", "Identifiant *", { autoCapitalize: "none", autoComplete: "off" })}
      <label className="okavix-champ">
        <span className="okavix-libelle">PIN (6 chiffres) *</span>
        <input
          type="password"
          inputMode="numeric"
          autoComplete="new-password"
          value={valeurs.pin}
          data-testid="equipe-pin"
          onChange={(e) => onChange({ ...valeurs, pin: e.target.value.replace(/\D/g, "").slice(0, 6) })}
        />
      </label>
      {champ("motDePasse", "Mot de passe *", { type: "password", placeholder: "6 caractères min.", autoComplete: "new-password" })}
      {champ("telephone", "N° WhatsApp", { type: "tel" })}
      <label className="okavix-champ">
        <span className="okavix-libelle">Rôle</span>
        <select value={valeurs.role} data-testid="equipe-role" onChange={(e) => onChange({ ...valeurs, role: e.target.value as ValeursFormulaire["role"] })}>
          {ROLES_COLLABORATEUR.map(({ role, libelle }) => (
            <option key={role} value={role}>
              {libelle}
            </option>
          ))}
        </select>
      </label>
      {champ("nomWifi", "Nom Wi-Fi")}
      <div className="okavix-equipe-actions">
        <button type="submit" className="okavix-btn okavix-btn-primaire" disabled={enCours} data-testid="equipe-creer">
          Créer collaborateur & invitation 15 min
        </button>
      </div>
    </form>
  );
}
