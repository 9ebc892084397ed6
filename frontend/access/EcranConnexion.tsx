/** Local sign-in, also the lock screen: account, six-digit PIN with dots, keypad and status line. */
import { useLayoutEffect, useMemo, useRef, useState, type FormEvent } from "react";
import { APPLICATION } from "../config/index.ts";
import { EnteteReduite, LogoApplication } from "../commun/Logos.tsx";
import { Icone } from "../commun/Icone.tsx";
import { ajusterTitre, AJUSTEMENT_CONNEXION } from "../commun/ajustementTitre.ts";
import { comptesConnexion, verifierConnexion, type Compte } from "./compte.ts";
import { deriverSecretHex } from "./derivation.ts";
import { LONGUEUR_PIN, nettoyerPin, statutPin } from "./pin.ts";
import { PaveNumerique } from "./PaveNumerique.tsx";

interface Props {
  comptes: readonly Compte[];
  raison: string;
  onConnexion(compte: Compte): void;
  deriver?: (secret: string, selHex: string) => Promise<string>;
}

export const RAISON_PAR_DEFAUT = "Session verrouillée — Déverrouillage local par PIN";

/** Lets the busy texts reach the screen before the digest starts. */
const laisserPeindre = () => new Promise<void>((fin) => setTimeout(fin, 0));

export function EcranConnexion({ comptes, raison, onConnexion, deriver = deriverSecretHex }: Props) {
  const actifs = useMemo(() => comptesConnexion(comptes), [comptes]);
  const [identifiant, setIdentifiant] = useState(() => (actifs[0] ?? comptes[0])?.identifiant ?? "");
  const [pin, setPin] = useState("");
  const [erreur, setErreur] = useState("");
  const [pinErrone, setPinErrone] = useState(false);
  const [verification, setVerification] = useState(false);
  const enCours = useRef(false);
  const titre = useRef<HTMLHeadingElement>(null);
  const champPin = useRef<HTMLInputElement>(null);

  useLayoutEffect(() => {
    if (titre.current) ajusterTitre(titre.current, AJUSTEMENT_CONNEXION);
  }, []);

  /** Functional updates: several key presses may land before the next render. */
  const changerPin = (transformer: (precedent: string) => string) => {
    setPin((precedent) => nettoyerPin(transformer(precedent)));
    setErreur("");
    setPinErrone(false);
  };

  const verifier = async () => {
    if (enCours.current) return;
    enCours.current = true;
    setVerification(true);
    setErreur("");
    setPinErrone(false);
    try {
      await laisserPeindre();
      const resultat = await verifierConnexion(comptes, identifiant, pin, deriver);
      if (resultat.ok) {
        onConnexion(resultat.compte);
        return;
      }
      setErreur(resultat.message);
      if (resultat.pinErrone) {
        setPinErrone(true);
        setPin("");
        champPin.current?.focus();
      }
    } catch {
      setErreur("Vérification impossible : les données de ce compte sont illisibles.");
    } finally {
      enCours.current = false;
      setVerification(false);
    }
  };

  const soumettre = (evenement: FormEvent) => {
    evenement.preventDefault();
    void verifier();
  };

  return (
    <div className="okavix-shell okavix-ecran-acces">
      <EnteteReduite />
      <main className="okavix-acces-contenu">
        <form className="okavix-card okavix-carte-connexion" onSubmit={soumettre} data-testid="ecran-connexion" aria-busy={verification}>
          <div className="okavix-acces-tete">
            <LogoApplication taille={52} />
            <h1 ref={titre} className="okavix-acces-titre">
              {APPLICATION.nom}
            </h1>
            <p className="okavix-acces-raison" data-testid="connexion-raison">
              {raison || RAISON_PAR_DEFAUT}
            </p>
          </div>

          <label className="okavix-champ">
            <span className="okavix-libelle">Compte *</span>
            {actifs.length > 1 ? (
              <select value={identifiant} onChange={(e) => setIdentifiant(e.target.value)} disabled={verification} data-testid="connexion-compte">
                {actifs.map((compte) => (
                  <option key={compte.id} value={compte.identifiant}>
                    {`${compte.nom_complet} (${compte.identifiant})`}
                  </option>
                ))}
              </select>
            ) : (
              <input
                type="text"
                value={identifiant}
                autoComplete="username"
                autoCapitalize="none"
                spellCheck={false}
                onChange={(e) => setIdentifiant(e.target.value)}
                readOnly={verification}
                data-testid="connexion-compte"
              />
            )}
          </label>

          <label className="okavix-champ">
            <span className="okavix-libelle">Code PIN (6 chiffres) *</span>
            <input
              ref={champPin}
              type="password"
              inputMode="numeric"
              autoComplete="current-password"
              className={pinErrone ? "okavix-invalide" : undefined}
              aria-invalid={pinErrone}
              value={pin}
              onChange={(e) => {
                const saisie = e.target.value;
                changerPin(() => saisie);
              }}
              readOnly={verification}
              data-testid="connexion-pin"
            />
          </label>

          <div className="okavix-pin-points" aria-hidden="true" data-testid="connexion-points">
            {Array.from({ length: LONGUEUR_PIN }, (_, i) => (
              <span key={i} className={i < pin.length ? "okavix-pin-point okavix-pin-point-rempli" : "okavix-pin-point"} />
            ))}
          </div>
          <p className="okavix-pin-statut" aria-live="polite" data-testid="connexion-statut">
            {statutPin(pin, { verification, erreur: pinErrone })}
          </p>

          <PaveNumerique
            longueur={pin.length}
            occupe={verification}
            onChiffre={(chiffre) => changerPin((p) => (p.length < LONGUEUR_PIN ? p + chiffre : p))}
            onEffacer={() => changerPin((p) => p.slice(0, -1))}
            onValider={() => void verifier()}
          />

          {erreur && (
            <p className="okavix-message-erreur" role="alert" data-testid="connexion-erreur">
              {erreur}
            </p>
          )}

          <button type="submit" className="okavix-btn okavix-btn-primaire okavix-btn-large" disabled={verification} data-testid="connexion-deverrouiller">
            <Icone nom="cadenas" taille={18} />
            <span>{verification ? "Vérification..." : "Déverrouiller l'application"}</span>
          </button>
        </form>
      </main>
    </div>
  );
}
