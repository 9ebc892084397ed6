/** The About screen: logos, version, purpose and the issuer block. */
import { APPLICATION, EMETTEUR } from "../config/index.ts";
import { LogoApplication, LogoEditeur } from "../commun/Logos.tsx";

interface Props {
  /** Opens the updates screen; absent where that screen is not offered (a collaborator's browser). */
  onMisesAJour?: () => void;
}

export function APropos({ onMisesAJour }: Props = {}) {
  return (
    <div className="okavix-apropos" data-testid="ecran-apropos">
      <section className="okavix-card okavix-apropos-carte">
        <div className="okavix-apropos-logos">
          <LogoApplication taille={64} />
          <LogoEditeur hauteur={44} />
        </div>
        <h1>À propos — {APPLICATION.nom}</h1>
        <p className="okavix-texte-attenue" data-testid="apropos-version">
          Version publique {APPLICATION.version}
        </p>
        {onMisesAJour && (
          <button type="button" className="okavix-btn" onClick={onMisesAJour} data-testid="apropos-mises-a-jour">
            Mises à jour &amp; Nouveautés
          </button>
        )}
        <p className="okavix-apropos-finalite">{APPLICATION.finalite}</p>
      </section>
      <section className="okavix-card okavix-emetteur" data-testid="apropos-emetteur">
        <h2>Éditeur officiel</h2>
        <p className="okavix-texte-attenue">{EMETTEUR.slogan}</p>
        <p className="okavix-emetteur-pour">POUR {EMETTEUR.nom}</p>
        <p className="okavix-emetteur-fonction">{EMETTEUR.fonctionSignataire}</p>
        <div className="okavix-emetteur-visuels">
          <img src={EMETTEUR.signature} alt="Signature" height={56} />
          <img src={EMETTEUR.cachet} alt="Cachet" height={72} />
        </div>
        <hr className="okavix-filet-or" />
        <p className="okavix-emetteur-nom">{EMETTEUR.nomSignataire}</p>
      </section>
    </div>
  );
}
