/**
 * The updates screen: the check the user asks for, the verified update's card and its
 * installation, and the built-in changelog. It keeps nothing when left.
 */
import { useRef, useState } from "react";
import { APPLICATION } from "../config/index.ts";
import { Icone } from "../commun/Icone.tsx";
import { CarteMiseDisponible } from "./CarteMiseDisponible.tsx";
import { lancerInstallationDifferee } from "./hoteMaj.ts";
import { installerMiseAJour, type Progression, type ResultatInstallation } from "./installation.ts";
import { JournalNouveautesCarte } from "./JournalNouveautesCarte.tsx";
import { PHRASE_GARANTIE } from "./journalNouveautes.ts";
import { empreinteNormalisee, type Manifeste } from "./manifeste.ts";
import { ligneVersionInstallee } from "./presentation.ts";
import { derniereVerification } from "./rappel.ts";
import { verifierMisesAJour, type ResultatVerification } from "./verification.ts";
import "./misesAJour.css";

export interface ServicesMisesAJour {
  verifier(): Promise<ResultatVerification>;
  installer(manifeste: Manifeste, utilisateur: string, rapporter: (p: Progression) => void): Promise<ResultatInstallation>;
  lancerInstallationDifferee(chemin: string, sha256: string): Promise<{ ok: boolean; message: string }>;
}

const SERVICES: ServicesMisesAJour = {
  verifier: () => verifierMisesAJour(),
  installer: (manifeste, utilisateur, rapporter) => installerMiseAJour(manifeste, utilisateur, rapporter),
  lancerInstallationDifferee,
};

export interface ProprietesEcranMisesAJour {
  utilisateur: string;
  /** A check finished (successful or not): the reminder is cleared. */
  onVerificationTerminee(): void;
  services?: ServicesMisesAJour;
}

export function EcranMisesAJour({ utilisateur, onVerificationTerminee, services = SERVICES }: ProprietesEcranMisesAJour) {
  const [verification, setVerification] = useState(false);
  const [installation, setInstallation] = useState(false);
  const [statut, setStatut] = useState("");
  const [erreur, setErreur] = useState("");
  const [manifeste, setManifeste] = useState<Manifeste | null>(null);
  const [progression, setProgression] = useState<Progression | null>(null);
  const [differee, setDifferee] = useState<{ chemin: string; sha256: string } | null>(null);
  const [derniere, setDerniere] = useState(() => derniereVerification());
  // The buttons are disabled while busy; this also stops a second click before the re-render.
  const occupe = useRef(false);

  const verifier = async () => {
    if (occupe.current) return;
    occupe.current = true;
    setVerification(true);
    setStatut("Vérification ponctuelle auprès de OKAVIX en cours…");
    setErreur("");
    try {
      const r = await services.verifier();
      onVerificationTerminee();
      if (!r.ok) {
        setStatut("");
        setErreur(r.message);
      } else {
        setStatut(r.message);
      }
      setManifeste(r.ok && r.miseAJourDisponible && r.manifeste ? r.manifeste : null);
      setDerniere(derniereVerification());
    } finally {
      occupe.current = false;
      setVerification(false);
    }
  };

  const installer = async () => {
    if (occupe.current || !manifeste) return;
    occupe.current = true;
    setInstallation(true);
    setErreur("");
    setDifferee(null);
    setProgression(null);
    try {
      const r = await services.installer(manifeste, utilisateur, setProgression);
      if (r.ok) setStatut(r.message);
      else setErreur(r.message);
      if (r.permissionRequise && r.cheminLocal) setDifferee({ chemin: r.cheminLocal, sha256: empreinteNormalisee(manifeste) });
    } catch (cause) {
      setErreur(cause instanceof Error ? cause.message : String(cause));
    } finally {
      occupe.current = false;
      setInstallation(false);
    }
  };

  const lancerDifferee = async () => {
    if (!differee || occupe.current) return;
    const r = await services.lancerInstallationDifferee(differee.chemin, differee.sha256);
    if (r.ok) {
      setDifferee(null);
      if (r.message) setStatut(r.message);
    } else {
      setErreur(r.message);
    }
  };

  const occupeAffiche = verification || installation;

  return (
    <div className="okavix-maj" data-testid="ecran-mises-a-jour">
      <section className="okavix-card okavix-maj-carte okavix-maj-entete">
        <div>
          <h1>Mises à jour &amp; Nouveautés</h1>
          <p className="okavix-texte-attenue" data-testid="maj-version-actuelle">
            {ligneVersionInstallee(APPLICATION.version, derniere)}
          </p>
        </div>
        <button type="button" className="okavix-btn okavix-btn-primaire" onClick={() => void verifier()} disabled={occupeAffiche} data-testid="btn-verifier-mises-a-jour">
          <Icone nom="rafraichir" taille={18} />
          <span>{verification ? "Vérification…" : "Vérifier les mises à jour"}</span>
        </button>
      </section>

      <p className="okavix-maj-garantie" data-testid="garantie-maj-sans-perte">
        {PHRASE_GARANTIE} Aucune connexion Internet automatique n'est jamais lancée sans votre accord.
      </p>

      <p className="okavix-maj-statut" role="status" aria-live="polite" data-testid="statut-verification-maj">
        {statut}
      </p>
      {erreur && (
        <div className="okavix-maj-erreur" role="alert" data-testid="erreur-maj">
          <span>{erreur}</span>
          <button type="button" className="okavix-btn" onClick={() => void (manifeste ? installer() : verifier())} disabled={occupeAffiche} data-testid="btn-reessayer-maj">
            Réessayer
          </button>
        </div>
      )}

      {manifeste && (
        <CarteMiseDisponible
          manifeste={manifeste}
          installation={installation}
          progression={progression}
          installationDiffereeEnAttente={differee !== null}
          onInstaller={() => void installer()}
          onLancerInstallationDifferee={() => void lancerDifferee()}
        />
      )}

      <JournalNouveautesCarte />
    </div>
  );
}
