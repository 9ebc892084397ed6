/** First-run set-up: the owner account (step 1) and the organisation identity (step 2), with a draft. */
import { useEffect, useRef, useState, type FormEvent } from "react";
import { APPLICATION, PAYS, libellePays } from "../config/index.ts";
import { EnteteReduite } from "../commun/Logos.tsx";
import {
  construireStructure,
  ecrireBrouillon,
  effacerBrouillon,
  erreurAssistant,
  lireBrouillon,
  type BrouillonAssistant,
} from "./assistant.ts";
import type { StructureInitiale } from "../data/structure.ts";
import { construireCompteProprietaire, type Compte } from "./compte.ts";
import { deriverSecretHex } from "./derivation.ts";
import { nettoyerPin } from "./pin.ts";
import { ChampsMotDePasseProtection } from "./protection/ChampsMotDePasseProtection.tsx";

interface Props {
  /** Protects the data key with the password, then stores the account, the identity and the journal entry. */
  creer(compte: Compte, structure: StructureInitiale, motDePasseProtection: string): Promise<void>;
  onTermine(compte: Compte, structure: StructureInitiale): void;
  deriver?: (secret: string, selHex: string) => Promise<string>;
}

export function AssistantInstallation({ creer, onTermine, deriver = deriverSecretHex }: Props) {
  const [brouillon, setBrouillon] = useState<BrouillonAssistant>(() => lireBrouillon());
  const [pin, setPin] = useState("");
  // Held in memory only: never drafted, never stored.
  const [motDePasse, setMotDePasse] = useState("");
  const [confirmation, setConfirmation] = useState("");
  const [erreur, setErreur] = useState("");
  const [creation, setCreation] = useState(false);
  const enCours = useRef(false);

  useEffect(() => {
    ecrireBrouillon(brouillon);
  }, [brouillon]);

  const changer = (cle: keyof BrouillonAssistant) => (valeur: string) => setBrouillon((b) => ({ ...b, [cle]: valeur }));
  const etape = (numero: 1 | 2) => setBrouillon((b) => ({ ...b, etape: numero }));

  const soumettre = async (evenement: FormEvent) => {
    evenement.preventDefault();
    if (enCours.current) return;
    const refus = erreurAssistant(brouillon.identifiant, pin, motDePasse, confirmation);
    if (refus) {
      setErreur(refus);
      // Every checked field is on step 1: show them rather than an error about hidden fields.
      etape(1);
      return;
    }
    enCours.current = true;
    setCreation(true);
    setErreur("");
    try {
      const structure = construireStructure(brouillon);
      const compte = await construireCompteProprietaire({ identifiant: brouillon.identifiant, pin, signataireNom: brouillon.signataireNom }, new Date(), deriver);
      await creer(compte, structure, motDePasse);
      onTermine(compte, structure);
      effacerBrouillon();
    } catch (cause) {
      setErreur(`Création du compte impossible : ${cause instanceof Error ? cause.message : String(cause)}`);
      enCours.current = false;
      setCreation(false);
    }
  };

  return (
    <div className="okavix-shell okavix-ecran-acces">
      <EnteteReduite />
      <main className="okavix-acces-contenu">
        <form className="okavix-card okavix-carte-assistant" onSubmit={soumettre} data-testid="assistant-installation" aria-busy={creation} noValidate>
          <div className="okavix-acces-tete okavix-acces-tete-gauche">
            <h1 className="okavix-acces-titre okavix-une-ligne">{APPLICATION.nom}</h1>
            <p className="okavix-acces-sous-titre">Initialisation de l'appareil maître</p>
            <ol className="okavix-etapes" aria-label="Étapes">
              <li className={brouillon.etape === 1 ? "okavix-etape-active" : undefined}>1. Compte</li>
              <li className={brouillon.etape === 2 ? "okavix-etape-active" : undefined}>2. Structure</li>
            </ol>
          </div>

          {brouillon.etape === 1 ? (
            <div className="okavix-assistant-champs" data-testid="assistant-etape-1">
              <label className="okavix-champ">
                <span className="okavix-libelle">Identifiant du Propriétaire *</span>
                <input type="text" value={brouillon.identifiant} autoComplete="username" autoCapitalize="none" spellCheck={false} onChange={(e) => changer("identifiant")(e.target.value)} data-testid="assistant-identifiant" />
              </label>
              <label className="okavix-champ">
                <span className="okavix-libelle">Code PIN personnel (6 chiffres) *</span>
                <input type="password" inputMode="numeric" autoComplete="new-password" value={pin} onChange={(e) => setPin(nettoyerPin(e.target.value))} data-testid="assistant-pin" />
              </label>
              <ChampsMotDePasseProtection
                motDePasse={motDePasse}
                confirmation={confirmation}
                onMotDePasse={setMotDePasse}
                onConfirmation={setConfirmation}
                prefixeTestId="assistant"
              />
              <label className="okavix-champ">
                <span className="okavix-libelle">Pays et devise (CFA / RDC hors ligne) *</span>
                <select value={brouillon.paysCode} onChange={(e) => changer("paysCode")(e.target.value)} data-testid="assistant-pays">
                  {PAYS.map((pays) => (
                    <option key={pays.code} value={pays.code}>
                      {libellePays(pays)}
                    </option>
                  ))}
                </select>
              </label>
            </div>
          ) : (
            <div className="okavix-assistant-champs okavix-assistant-grille" data-testid="assistant-etape-2">
              <label className="okavix-champ okavix-col-65">
                <span className="okavix-libelle">Nom de votre structure</span>
                <input type="text" value={brouillon.nomOrganisme} placeholder="Mon Entreprise" onChange={(e) => changer("nomOrganisme")(e.target.value)} data-testid="assistant-nom-organisme" />
              </label>
              <label className="okavix-champ okavix-col-35">
                <span className="okavix-libelle">Ville de signature</span>
                <input type="text" value={brouillon.villeSignature} onChange={(e) => changer("villeSignature")(e.target.value)} data-testid="assistant-ville" />
              </label>
              <label className="okavix-champ okavix-col-60">
                <span className="okavix-libelle">Nom complet du signataire</span>
                <input type="text" value={brouillon.signataireNom} onChange={(e) => changer("signataireNom")(e.target.value)} data-testid="assistant-signataire-nom" />
              </label>
              <label className="okavix-champ okavix-col-40">
                <span className="okavix-libelle">Fonction du signataire</span>
                <input type="text" value={brouillon.signataireFonction} onChange={(e) => changer("signataireFonction")(e.target.value)} data-testid="assistant-signataire-fonction" />
              </label>
            </div>
          )}

          {erreur && (
            <p className="okavix-message-erreur" role="alert" data-testid="assistant-erreur">
              {erreur}
            </p>
          )}

          <div className="okavix-assistant-actions">
            {brouillon.etape === 1 ? (
              <button type="button" className="okavix-btn" onClick={() => etape(2)} disabled={creation} data-testid="assistant-suivant">
                Configurer ma structure
              </button>
            ) : (
              <button type="button" className="okavix-btn" onClick={() => etape(1)} disabled={creation} data-testid="assistant-precedent">
                Précédent
              </button>
            )}
            <button type="submit" className="okavix-btn okavix-btn-primaire" disabled={creation} data-testid="assistant-creer">
              {creation ? "Création en cours…" : "Créer le compte et démarrer"}
            </button>
          </div>
        </form>
      </main>
    </div>
  );
}
