/**
 * Start-up on a computer whose key store cannot open the data key (another computer, or no key
 * store at all): the owner's data-protection password opens it, before the PIN sign-in.
 */
import { useRef, useState, type FormEvent } from "react";
import { APPLICATION } from "../../config/index.ts";
import { EnteteReduite, LogoApplication } from "../../commun/Logos.tsx";
import { Icone } from "../../commun/Icone.tsx";
import { MESSAGE_MOT_DE_PASSE_INCORRECT } from "./motDePasseProtection.ts";

interface Props {
  /** True when the password opened the key; false when it is not the right one. */
  ouvrir(motDePasse: string): Promise<boolean>;
}

export const CONSIGNE_MOT_DE_PASSE = "Saisissez le mot de passe de protection des données pour ouvrir les fiches de cet ordinateur.";

/** Lets the busy texts reach the screen before the derivation starts. */
const laisserPeindre = () => new Promise<void>((fin) => setTimeout(fin, 0));

export function EcranMotDePasseProtection({ ouvrir }: Props) {
  const [motDePasse, setMotDePasse] = useState("");
  const [erreur, setErreur] = useState("");
  const [incorrect, setIncorrect] = useState(false);
  const [verification, setVerification] = useState(false);
  const enCours = useRef(false);
  const champ = useRef<HTMLInputElement>(null);

  const soumettre = async (evenement: FormEvent) => {
    evenement.preventDefault();
    if (enCours.current) return;
    if (!motDePasse) {
      setErreur("Saisissez le mot de passe de protection des données.");
      champ.current?.focus();
      return;
    }
    enCours.current = true;
    setVerification(true);
    setErreur("");
    await laisserPeindre();
    let ouverte = false;
    try {
      ouverte = await ouvrir(motDePasse);
      if (!ouverte) {
        setIncorrect(true);
        setErreur(MESSAGE_MOT_DE_PASSE_INCORRECT);
        setMotDePasse("");
      }
    } catch (cause) {
      setErreur(`Ouverture des données impossible : ${cause instanceof Error ? cause.message : String(cause)}`);
    }
    // Once open, this screen gives way; otherwise the owner tries again.
    if (!ouverte) {
      enCours.current = false;
      setVerification(false);
      setTimeout(() => champ.current?.focus(), 0);
    }
  };

  return (
    <div className="okavix-shell okavix-ecran-acces">
      <EnteteReduite />
      <main className="okavix-acces-contenu">
        <form className="okavix-card okavix-carte-connexion" onSubmit={soumettre} data-testid="ecran-mot-de-passe-protection" aria-busy={verification} noValidate>
          <div className="okavix-acces-tete">
            <LogoApplication taille={52} />
            <h1 className="okavix-acces-titre">{APPLICATION.nom}</h1>
            <p className="okavix-acces-raison">{CONSIGNE_MOT_DE_PASSE}</p>
          </div>

          <label className="okavix-champ">
            <span className="okavix-libelle">Mot de passe de protection des données *</span>
            <input
              ref={champ}
              type="password"
              autoComplete="current-password"
              autoFocus
              className={incorrect ? "okavix-invalide" : undefined}
              aria-invalid={incorrect}
              value={motDePasse}
              readOnly={verification}
              onChange={(e) => {
                setMotDePasse(e.target.value);
                setIncorrect(false);
                setErreur("");
              }}
              data-testid="protection-mot-de-passe"
            />
          </label>

          <p className="okavix-pin-statut" aria-live="polite" data-testid="protection-statut">
            {verification ? "Vérification sécurisée…" : ""}
          </p>

          {erreur && (
            <p className="okavix-message-erreur" role="alert" data-testid="protection-erreur">
              {erreur}
            </p>
          )}

          <button type="submit" className="okavix-btn okavix-btn-primaire okavix-btn-large" disabled={verification} data-testid="protection-ouvrir">
            <Icone nom="cadenas" taille={18} />
            {verification ? "Vérification..." : "Ouvrir les données"}
          </button>
        </form>
      </main>
    </div>
  );
}
