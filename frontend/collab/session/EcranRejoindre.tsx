/**
 * The join screen of a colleague's browser: the invitation code (first tab), then the sign-in
 * with the identifier, the password and the PIN, replaced by personal ones at first access.
 * Digests are the client's work: this screen hands over what was typed once the checks pass.
 */
import { useState, type FormEvent } from "react";
import { APPLICATION } from "../../config/index.ts";
import { EnteteReduite, LogoApplication } from "../../commun/Logos.tsx";
import { Icone } from "../../commun/Icone.tsx";
import type { ClientCollaborateur, InfoProprietaire } from "../client/contrat.ts";
import {
  controleCode,
  etapeConnexion,
  invitationAcceptee,
  MESSAGES_CONNEXION,
  MESSAGES_REJOINDRE,
  messageInvitationValidee,
  nettoyerChiffres,
  normaliserIdentifiant,
  TEXTE_AUTHENTIFICATION,
  textesConnexion,
  type CompteConnu,
  type SaisieConnexion,
} from "./controlesConnexion.ts";
import "./session.css";

type Onglet = "code" | "connexion";

interface Props {
  info: InfoProprietaire;
  client: Pick<ClientCollaborateur, "rejoindre" | "demanderSel" | "connecter">;
  /** Why the colleague is here again (sign-out, inactivity, revocation); empty at first. */
  raison: string;
}

/** The account as far as it is known: from the join, or from the salt request. */
interface CompteLu extends CompteConnu {
  selHex: string;
  /** Set by an accepted join: the identifier then stays as the owner device gave it. */
  depuisInvitation: boolean;
  codeInvite: string;
}

const SAISIE_VIDE: SaisieConnexion = {
  identifiant: "",
  pin: "",
  motDePasse: "",
  nouveauMotDePasse: "",
  confirmationMotDePasse: "",
  nouveauPin: "",
  confirmationPin: "",
};

/** Lets the busy text reach the screen before the digests start. */
const laisserPeindre = () => new Promise<void>((fin) => setTimeout(fin, 0));

export function EcranRejoindre({ info, client, raison }: Props) {
  const [onglet, setOnglet] = useState<Onglet>("code");
  const [code, setCode] = useState(() => nettoyerChiffres(info.code_invitation));
  const [saisie, setSaisie] = useState<SaisieConnexion>(SAISIE_VIDE);
  const [compte, setCompte] = useState<CompteLu | null>(null);
  // Before the salt is read the second tab offers a password and no first-access block.
  const aMotDePasse = compte?.aMotDePasse ?? true;
  const premierAcces = compte?.premierAcces ?? false;
  const [erreur, setErreur] = useState("");
  const [information, setInformation] = useState("");
  const [occupe, setOccupe] = useState(false);

  const changer = (champ: keyof SaisieConnexion, valeur: string) => {
    setSaisie((s) => ({ ...s, [champ]: valeur }));
    setErreur("");
  };

  const ouvrirConnexionDirecte = () => {
    if (onglet === "connexion") return;
    setOnglet("connexion");
    setCompte(null);
    setErreur("");
    setInformation("");
  };

  const rejoindre = async (evenement: FormEvent) => {
    evenement.preventDefault();
    if (occupe) return;
    const refus = controleCode(code);
    if (refus) {
      setErreur(refus);
      return;
    }
    setOccupe(true);
    setErreur("");
    try {
      const resultat = await client.rejoindre(code);
      if (!invitationAcceptee(resultat)) {
        setErreur(resultat.erreur || MESSAGES_REJOINDRE.refuse);
        return;
      }
      setSaisie((s) => ({ ...s, identifiant: resultat.identifiant }));
      setCompte({
        selHex: resultat.sel_hex,
        aMotDePasse: resultat.a_mot_de_passe !== false,
        premierAcces: resultat.premier_acces === true,
        depuisInvitation: true,
        codeInvite: code,
      });
      setInformation(messageInvitationValidee(resultat));
      setOnglet("connexion");
    } catch {
      setErreur(MESSAGES_REJOINDRE.reseau);
    } finally {
      setOccupe(false);
    }
  };

  const connecter = async (evenement: FormEvent) => {
    evenement.preventDefault();
    if (occupe) return;
    setErreur("");
    let connu = compte;
    let etape = etapeConnexion(saisie, connu);
    if (etape.type === "refus") {
      setErreur(etape.message);
      return;
    }
    const identifiant = normaliserIdentifiant(saisie.identifiant);
    setOccupe(true);
    try {
      if (etape.type === "demanderSel") {
        const sel = await client.demanderSel(identifiant);
        if (!sel.ok || !sel.sel_hex) {
          setErreur(sel.erreur || MESSAGES_CONNEXION.compteIntrouvable);
          return;
        }
        connu = {
          selHex: sel.sel_hex,
          aMotDePasse: sel.a_mot_de_passe !== false,
          premierAcces: sel.premier_acces === true,
          depuisInvitation: false,
          codeInvite: "",
        };
        setCompte(connu);
        etape = etapeConnexion(saisie, connu, true);
        if (etape.type === "refus") {
          setErreur(etape.message);
          return;
        }
      }
      if (connu === null) return;
      await laisserPeindre();
      const refus = await client.connecter({
        identifiant,
        sel_hex: connu.selHex,
        pin: saisie.pin,
        mot_de_passe: connu.aMotDePasse ? saisie.motDePasse : "",
        code_invite: connu.codeInvite,
        nouveau_pin: connu.premierAcces ? saisie.nouveauPin : "",
        nouveau_mot_de_passe: connu.premierAcces ? saisie.nouveauMotDePasse : "",
      });
      // On success the client's state holds the account and this screen goes away.
      if (refus !== null) setErreur(refus || MESSAGES_CONNEXION.refusee);
    } catch {
      setErreur(MESSAGES_CONNEXION.reseau);
    } finally {
      setOccupe(false);
    }
  };

  const textes = textesConnexion(premierAcces);
  const sousTitre = `${APPLICATION.nom} · ${info.structure_nom || "Réseau Wi-Fi local de l'équipe"}`;
  const champChiffres = (champ: keyof SaisieConnexion, libelle: string, testId: string, autoComplete: string) => (
    <label className="okavix-champ">
      <span className="okavix-libelle">{libelle}</span>
      <input
        type="password"
        inputMode="numeric"
        autoComplete={autoComplete}
        value={saisie[champ]}
        onChange={(e) => changer(champ, nettoyerChiffres(e.target.value))}
        readOnly={occupe}
        data-testid={testId}
      />
    </label>
  );
  const champMotDePasse = (champ: keyof SaisieConnexion, libelle: string, testId: string, autoComplete: string) => (
    <label className="okavix-champ">
      <span className="okavix-libelle">{libelle}</span>
      <input type="password" autoComplete={autoComplete} value={saisie[champ]} onChange={(e) => changer(champ, e.target.value)} readOnly={occupe} data-testid={testId} />
    </label>
  );

  return (
    <div className="okavix-shell okavix-ecran-acces">
      <EnteteReduite />
      <main className="okavix-acces-contenu">
        <div className="okavix-card okavix-carte-connexion okavix-carte-rejoindre" data-testid="ecran-rejoindre" aria-busy={occupe}>
          <div className="okavix-acces-tete">
            <LogoApplication taille={52} />
            <h1 className="okavix-acces-titre okavix-rejoindre-titre">{onglet === "code" ? "Rejoindre l'équipe" : "Connexion collaborateur"}</h1>
            <p className="okavix-acces-sous-titre" data-testid="rejoindre-sous-titre">
              {sousTitre}
            </p>
          </div>

          {raison && (
            <p className="okavix-rejoindre-raison" role="status" data-testid="rejoindre-raison">
              {raison}
            </p>
          )}

          <div className="okavix-rejoindre-onglets" role="tablist" aria-label="Mode d'accès">
            <button
              type="button"
              role="tab"
              aria-selected={onglet === "code"}
              className={onglet === "code" ? "okavix-btn okavix-btn-primaire" : "okavix-btn"}
              disabled={occupe}
              onClick={() => {
                setOnglet("code");
                setErreur("");
              }}
              data-testid="rejoindre-onglet-code"
            >
              Code d'invitation (15 min)
            </button>
            <button
              type="button"
              role="tab"
              aria-selected={onglet === "connexion"}
              className={onglet === "connexion" ? "okavix-btn okavix-btn-primaire" : "okavix-btn"}
              disabled={occupe}
              onClick={ouvrirConnexionDirecte}
              data-testid="rejoindre-onglet-connexion"
            >
              Connexion directe
            </button>
          </div>

          {onglet === "code" ? (
            <form className="okavix-rejoindre-formulaire" onSubmit={(e) => void rejoindre(e)} data-testid="rejoindre-formulaire-code">
              <label className="okavix-champ">
                <span className="okavix-libelle">Code d'invitation à 6 chiffres *</span>
                <input
                  type="text"
                  inputMode="numeric"
                  autoComplete="one-time-code"
                  className="okavix-rejoindre-code"
                  value={code}
                  onChange={(e) => {
                    setCode(nettoyerChiffres(e.target.value));
                    setErreur("");
                  }}
                  readOnly={occupe}
                  data-testid="rejoindre-code"
                />
              </label>
              {erreur && (
                <p className="okavix-message-erreur" role="alert" data-testid="rejoindre-erreur">
                  {erreur}
                </p>
              )}
              <button type="submit" className="okavix-btn okavix-btn-primaire okavix-btn-large" disabled={occupe} data-testid="rejoindre-valider-code">
                <Icone nom="equipe" taille={18} />
                <span>Rejoindre l'équipe</span>
              </button>
            </form>
          ) : (
            <form className="okavix-rejoindre-formulaire" onSubmit={(e) => void connecter(e)} data-testid="rejoindre-formulaire-connexion">
              {information && (
                <p className="okavix-rejoindre-information" role="status" data-testid="rejoindre-information">
                  {information}
                </p>
              )}
              <label className="okavix-champ">
                <span className="okavix-libelle">Identifiant collaborateur *</span>
                <input
                  type="text"
                  autoComplete="username"
                  autoCapitalize="none"
                  spellCheck={false}
                  value={saisie.identifiant}
                  readOnly={occupe || compte?.depuisInvitation === true}
                  onChange={(e) => {
                    changer("identifiant", e.target.value);
                    // Another identifier is another account: its salt is asked again.
                    if (!compte?.depuisInvitation) setCompte(null);
                  }}
                  data-testid="rejoindre-identifiant"
                />
              </label>
              {aMotDePasse && champMotDePasse("motDePasse", textes.motDePasse, "rejoindre-mot-de-passe", "current-password")}
              {champChiffres("pin", textes.pin, "rejoindre-pin", "current-password")}
              {premierAcces && (
                <fieldset className="okavix-rejoindre-premier-acces" data-testid="rejoindre-premier-acces">
                  <legend>Premier accès — Personnalisation obligatoire</legend>
                  {champMotDePasse("nouveauMotDePasse", "Nouveau mot de passe personnel (6+ car.) *", "rejoindre-nouveau-mot-de-passe", "new-password")}
                  {champMotDePasse("confirmationMotDePasse", "Confirmer le nouveau mot de passe *", "rejoindre-confirmation-mot-de-passe", "new-password")}
                  {champChiffres("nouveauPin", "Nouveau PIN (6 chiffres) *", "rejoindre-nouveau-pin", "new-password")}
                  {champChiffres("confirmationPin", "Confirmer le nouveau PIN *", "rejoindre-confirmation-pin", "new-password")}
                </fieldset>
              )}
              {erreur && (
                <p className="okavix-message-erreur" role="alert" data-testid="rejoindre-erreur">
                  {erreur}
                </p>
              )}
              <button type="submit" className="okavix-btn okavix-btn-primaire okavix-btn-large" disabled={occupe} data-testid="rejoindre-se-connecter">
                <Icone nom="cadenas" taille={18} />
                <span>{occupe ? TEXTE_AUTHENTIFICATION : textes.bouton}</span>
              </button>
            </form>
          )}
        </div>
      </main>
    </div>
  );
}
