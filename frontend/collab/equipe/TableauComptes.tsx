/** The accounts table: the owner's row is "Maître", each collaborator can be invited and revoked or reactivated. */
import type { Compte } from "../../access/compte.ts";
import { libelleRole } from "../../access/roles.ts";
import { estProprietaire, libellePremierAcces, libelleStatut } from "./collaborateurs.ts";

interface Props {
  comptes: readonly Compte[];
  onInviter(compte: Compte): void;
  onBasculer(compte: Compte): void;
}

/** Who a row's buttons act on, in their accessible names: each row's buttons are told apart. */
const nomCompte = (compte: Compte) => `${compte.nom_complet} (${compte.identifiant})`;

export function TableauComptes({ comptes, onInviter, onBasculer }: Props) {
  return (
    <div className="okavix-equipe-tableau" tabIndex={0} role="region" aria-label="Liste des comptes">
      <table data-testid="equipe-comptes">
        <thead>
          <tr>
            <th>Identifiant</th>
            <th>Nom</th>
            <th>Rôle</th>
            <th>Premier accès</th>
            <th>Statut</th>
            <th>Actions</th>
          </tr>
        </thead>
        <tbody>
          {comptes.map((compte) => (
            <tr key={compte.id} data-testid={`equipe-compte-${compte.identifiant}`}>
              <td>{compte.identifiant}</td>
              <td>{compte.nom_complet}</td>
              <td>{libelleRole(compte.role)}</td>
              <td>
                {estProprietaire(compte) ? (
                  libellePremierAcces(compte)
                ) : (
                  <span className={`okavix-badge ${compte.premier_acces ? "okavix-badge-orange" : "okavix-badge-vert"}`}>{libellePremierAcces(compte)}</span>
                )}
              </td>
              <td>
                <span className={`okavix-badge ${compte.actif ? "okavix-badge-vert" : "okavix-badge-rouge"}`}>{libelleStatut(compte)}</span>
              </td>
              <td className="okavix-equipe-actions">
                {estProprietaire(compte) ? (
                  "Maître"
                ) : (
                  <>
                    {compte.actif && (
                      <button
                        type="button"
                        className="okavix-btn"
                        aria-label={`Inviter (15 min) : ${nomCompte(compte)}`}
                        data-testid={`equipe-inviter-${compte.identifiant}`}
                        onClick={() => onInviter(compte)}
                      >
                        Inviter (15 min)
                      </button>
                    )}
                    <button
                      type="button"
                      className="okavix-btn"
                      aria-label={`${compte.actif ? "Révoquer" : "Réactiver"} ${nomCompte(compte)}`}
                      data-testid={`equipe-basculer-${compte.identifiant}`}
                      onClick={() => onBasculer(compte)}
                    >
                      {compte.actif ? "Révoquer" : "Réactiver"}
                    </button>
                  </>
                )}
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
