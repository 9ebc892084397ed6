/**
 * The status line above the header of a colleague's browser: online or working on local drafts,
 * who is signed in, how many changes wait for the owner device; synchronise and sign out.
 */
import { useState } from "react";
import { Icone } from "../../commun/Icone.tsx";
import { libelleRole } from "../../access/roles.ts";
import type { MutationEnAttente, VueCompteCollaborateur } from "../client/contrat.ts";
import "./session.css";

interface Props {
  compte: VueCompteCollaborateur;
  enLigne: boolean;
  file: readonly MutationEnAttente[];
  /** Why the owner device refused a queued change; empty otherwise. */
  avis?: string;
  onSynchroniser(): Promise<void>;
  onDeconnexion(): void;
}

/** The banner's text, from the state it draws. */
export function texteBanniere(compte: VueCompteCollaborateur, enLigne: boolean, enAttente: number): string {
  const etat = enLigne ? "Connecté au Wi-Fi équipe" : "Hors ligne (brouillons locaux actifs)";
  const nom = compte.nom_complet || compte.nom_affiche || compte.identifiant;
  const file = enAttente > 0 ? ` · ${enAttente} opération(s) en attente` : "";
  return `${etat} · ${nom} (${libelleRole(compte.role)})${file}`;
}

export function BanniereCollaborateur({ compte, enLigne, file, avis, onSynchroniser, onDeconnexion }: Props) {
  const [synchronisation, setSynchronisation] = useState(false);
  const synchroniser = () => {
    if (synchronisation) return;
    setSynchronisation(true);
    // The outcome shows in the state itself (online flag, queue length).
    onSynchroniser()
      .catch(() => undefined)
      .finally(() => setSynchronisation(false));
  };
  return (
    <div
      className={`okavix-banniere okavix-banniere-collaborateur okavix-no-print ${enLigne ? "okavix-en-ligne" : "okavix-hors-ligne"}`}
      role="status"
      data-testid="banniere-collaborateur"
      data-en-ligne={enLigne ? "oui" : "non"}
    >
      <span className="okavix-banniere-collaborateur-texte" data-testid="banniere-collaborateur-texte">
        {texteBanniere(compte, enLigne, file.length)}
      </span>
      {avis && (
        <span className="okavix-banniere-collaborateur-avis" role="alert" data-testid="banniere-collaborateur-avis">
          {avis}
        </span>
      )}
      <span className="okavix-banniere-collaborateur-actions">
        <button type="button" className="okavix-btn" disabled={synchronisation} onClick={synchroniser} data-testid="banniere-synchroniser">
          <Icone nom="rafraichir" taille={18} />
          <span>Synchroniser</span>
        </button>
        <button type="button" className="okavix-btn" onClick={onDeconnexion} data-testid="banniere-deconnexion">
          <Icone nom="deconnexion" taille={18} />
          <span>Déconnexion</span>
        </button>
      </span>
    </div>
  );
}
