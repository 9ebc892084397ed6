/**
 * The first card of the team screen: the local-network sharing state, the list-of-accounts
 * document, the screen's message line and, while the server runs, the connected devices.
 */
import type { ReactNode } from "react";
import { libelleRole } from "../../access/roles.ts";
import { heureLocale, texteAppareil, type AppareilConnecte } from "./appareils.ts";

interface Props {
  actif: boolean;
  urlBase: string;
  appareils: readonly AppareilConnecte[];
  message: string;
  onApercu(): void;
  onImprimer(): void;
  onRevoquerAppareil(appareil: AppareilConnecte): void;
  /** True while a start or stop is under way, so a second click cannot race it. */
  basculeEnCours: boolean;
  onBasculer(): void;
  /** The sync package buttons, the file-based alternative to the network. */
  paquetSync: ReactNode;
}

export function CarteServeur(props: Props) {
  return (
    <section className="okavix-card okavix-equipe-carte" data-testid="equipe-carte-serveur">
      <div className="okavix-equipe-tete">
        <div>
          <h2>Partage Wi-Fi local multi-appareils</h2>
          <p className="okavix-texte-attenue">
            Transformez cet appareil maître en serveur Wi-Fi local (zéro cloud). Vos collaborateurs se connectent via leur navigateur ou QR Code sur le
            même réseau Wi-Fi.
          </p>
        </div>
        <div className="okavix-equipe-actions">
          <button type="button" className="okavix-btn" data-testid="equipe-apercu" onClick={props.onApercu}>
            Aperçu & PDF A4
          </button>
          <button type="button" className="okavix-btn" data-testid="equipe-imprimer" onClick={props.onImprimer}>
            Imprimer
          </button>
        </div>
      </div>
      <span className={`okavix-badge ${props.actif ? "okavix-badge-vert" : "okavix-badge-gris"}`} data-testid="equipe-badge-serveur">
        {props.actif ? `Actif · ${props.urlBase}` : "Serveur Wi-Fi arrêté"}
      </span>
      <div className="okavix-equipe-actions">
        <button
          type="button"
          className={`okavix-btn ${props.actif ? "" : "okavix-btn-primaire"}`}
          data-testid="equipe-basculer-partage"
          disabled={props.basculeEnCours}
          onClick={props.onBasculer}
        >
          {props.actif ? "Arrêter le partage Wi-Fi" : "Activer le partage Wi-Fi local"}
        </button>
      </div>
      {props.paquetSync}
      {props.message && (
        <p className="okavix-equipe-message-ligne" role="status" data-testid="equipe-message">
          {props.message}
        </p>
      )}
      {props.actif && (
        <div className="okavix-equipe-appareils" data-testid="equipe-appareils">
          <h3>Appareils secondaires connectés ({props.appareils.length})</h3>
          {props.appareils.length === 0 ? (
            <p className="okavix-texte-attenue">
              Aucun collaborateur connecté pour le moment. Créez un collaborateur ci-dessous et partagez-lui son QR Code ou son lien d'invitation (15 min).
            </p>
          ) : (
            <div className="okavix-equipe-tableau" tabIndex={0} role="region" aria-label="Appareils secondaires connectés">
              <table>
                <thead>
                  <tr>
                    <th>Collaborateur</th>
                    <th>Rôle</th>
                    <th>Appareil</th>
                    <th>Dernière activité</th>
                    <th>Action</th>
                  </tr>
                </thead>
                <tbody>
                  {props.appareils.map((a) => (
                    <tr key={a.token} data-testid="equipe-appareil">
                      <td>
                        {a.nomComplet} ({a.identifiant})
                      </td>
                      <td>{libelleRole(a.role)}</td>
                      <td>{a.appareil}</td>
                      <td>{heureLocale(a.derniereActiviteMs)}</td>
                      <td>
                        <button type="button" className="okavix-btn" aria-label={`Révoquer ${texteAppareil(a)}`} onClick={() => props.onRevoquerAppareil(a)}>
                          Révoquer cet appareil
                        </button>
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
          )}
        </div>
      )}
    </section>
  );
}
