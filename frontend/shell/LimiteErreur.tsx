/**
 * Catches an unexpected error while a screen renders (or while its script loads) and shows a
 * message with a way out, instead of leaving a blank page. What lies outside the boundary (the
 * header, the menus, the signed-in session) stays as it was.
 */
import { Component, Fragment, type ReactNode } from "react";
import { reprendreChargementsEchoues } from "./composantDiffere.ts";
import "./limiteErreur.css";

export const MESSAGE_ERREUR_AFFICHAGE =
  "Une erreur inattendue a empêché l'affichage de cet écran ; vos données et votre session sont conservées.";

interface Props {
  children: ReactNode;
  /** A new value (the next navigation, for instance) takes the message away and shows the screen again. */
  cleReprise?: unknown;
  /** When given, a second button leads back to the dashboard. */
  onAccueil?: () => void;
}

interface Etat {
  erreur: boolean;
  /** Counts the retries, so that each one mounts the screen afresh. */
  tentative: number;
  cleReprise: unknown;
}

export class LimiteErreur extends Component<Props, Etat> {
  state: Etat = { erreur: false, tentative: 0, cleReprise: this.props.cleReprise };

  static getDerivedStateFromError(): Partial<Etat> {
    return { erreur: true };
  }

  static getDerivedStateFromProps(props: Props, etat: Etat): Partial<Etat> | null {
    return Object.is(props.cleReprise, etat.cleReprise) ? null : { erreur: false, cleReprise: props.cleReprise };
  }

  private reessayer = () => {
    reprendreChargementsEchoues();
    this.setState((etat) => ({ erreur: false, tentative: etat.tentative + 1 }));
  };

  render() {
    if (!this.state.erreur) return <Fragment key={this.state.tentative}>{this.props.children}</Fragment>;
    const { onAccueil } = this.props;
    return (
      <div className="okavix-card okavix-limite-erreur" role="alert" data-testid="limite-erreur">
        <p className="okavix-message-erreur" data-testid="limite-erreur-message">
          {MESSAGE_ERREUR_AFFICHAGE}
        </p>
        <div className="okavix-limite-erreur-actions">
          <button type="button" className="okavix-btn okavix-btn-primaire" onClick={this.reessayer} data-testid="limite-erreur-reessayer">
            Réessayer
          </button>
          {onAccueil && (
            <button type="button" className="okavix-btn" onClick={onAccueil} data-testid="limite-erreur-accueil">
              Retour au tableau de bord
            </button>
          )}
        </div>
      </div>
    );
  }
}
