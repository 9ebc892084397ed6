/**
 * A database written in clear by an older version, after the owner signed in: the records are
 * encrypted on this computer once the owner has chosen the data-protection password. Blocking
 * until done; a failure leaves the records as they were and the application usable.
 */
import { useRef, useState, type FormEvent } from "react";
import { EnteteReduite } from "../../commun/Logos.tsx";
import type { ResultatChiffrementBase } from "./cycleCle.ts";
import { ChampsMotDePasseProtection } from "./ChampsMotDePasseProtection.tsx";
import { erreurMotDePasseProtection } from "./motDePasseProtection.ts";

interface Props {
  /** Rows left in clear beside an existing key: no password is chosen, the key in use encrypts them. */
  reprise?: boolean;
  chiffrer(motDePasse: string): Promise<ResultatChiffrementBase>;
  /** Closes the screen, with the result when the encryption ran. */
  onTermine(resultat: ResultatChiffrementBase): void;
}

export const EXPLICATION_CHIFFREMENT =
  "Vos fiches vont désormais être chiffrées sur cet ordinateur. Choisissez le mot de passe de protection des données : il permettra de les ouvrir sur un autre ordinateur.";

export const EXPLICATION_REPRISE =
  "Des fiches de cet ordinateur ne sont pas encore chiffrées : elles vont l'être avec la clé de protection déjà en place.";

export function texteChiffrementReussi(lignes: number): string {
  return `Chiffrement terminé : ${lignes} ${lignes > 1 ? "lignes chiffrées" : "ligne chiffrée"} sur cet ordinateur.`;
}

export function EcranChiffrementBase({ reprise = false, chiffrer, onTermine }: Props) {
  const [motDePasse, setMotDePasse] = useState("");
  const [confirmation, setConfirmation] = useState("");
  const [erreur, setErreur] = useState("");
  const [enCours, setEnCours] = useState(false);
  const [resultat, setResultat] = useState<ResultatChiffrementBase | null>(null);
  const occupe = useRef(false);

  const soumettre = async (evenement: FormEvent) => {
    evenement.preventDefault();
    if (occupe.current || resultat) return;
    const refus = reprise ? null : erreurMotDePasseProtection(motDePasse, confirmation);
    if (refus) {
      setErreur(refus);
      return;
    }
    occupe.current = true;
    setEnCours(true);
    setErreur("");
    let fin: ResultatChiffrementBase;
    try {
      fin = await chiffrer(motDePasse);
    } catch (cause) {
      fin = { ok: false, message: `Le chiffrement des fiches a échoué : ${cause instanceof Error ? cause.message : String(cause)}` };
    }
    setMotDePasse("");
    setConfirmation("");
    setEnCours(false);
    setResultat(fin);
  };

  return (
    <div className="okavix-shell okavix-ecran-acces">
      <EnteteReduite />
      <main className="okavix-acces-contenu">
        <form className="okavix-card okavix-carte-assistant" onSubmit={soumettre} data-testid="ecran-chiffrement-base" aria-busy={enCours} noValidate>
          <div className="okavix-acces-tete okavix-acces-tete-gauche">
            <h1 className="okavix-acces-titre">Chiffrement des fiches</h1>
            <p className="okavix-acces-sous-titre">{reprise ? EXPLICATION_REPRISE : EXPLICATION_CHIFFREMENT}</p>
          </div>

          {resultat ? (
            <>
              <p
                className={resultat.ok ? "okavix-message-succes" : "okavix-message-erreur"}
                role={resultat.ok ? "status" : "alert"}
                data-testid="chiffrement-resultat"
              >
                {resultat.ok ? texteChiffrementReussi(resultat.lignes) : resultat.message}
              </p>
              <button type="button" className="okavix-btn okavix-btn-primaire okavix-btn-large" autoFocus onClick={() => onTermine(resultat)} data-testid="chiffrement-continuer">
                Continuer
              </button>
            </>
          ) : (
            <>
              {!reprise && (
                <div className="okavix-assistant-champs">
                  <ChampsMotDePasseProtection
                    motDePasse={motDePasse}
                    confirmation={confirmation}
                    onMotDePasse={setMotDePasse}
                    onConfirmation={setConfirmation}
                    prefixeTestId="chiffrement"
                    desactive={enCours}
                  />
                </div>
              )}
              <p className="okavix-pin-statut" aria-live="polite" data-testid="chiffrement-statut">
                {enCours ? "Chiffrement des fiches en cours…" : ""}
              </p>
              {erreur && (
                <p className="okavix-message-erreur" role="alert" data-testid="chiffrement-erreur">
                  {erreur}
                </p>
              )}
              <button type="submit" className="okavix-btn okavix-btn-primaire okavix-btn-large" disabled={enCours} data-testid="chiffrement-lancer">
                {enCours ? "Chiffrement en cours…" : "Chiffrer les fiches"}
              </button>
            </>
          )}
        </form>
      </main>
    </div>
  );
}
