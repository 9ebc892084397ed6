/**
 * The team screen of the owner device: collaborator accounts, their invitations with link and QR
 * code, the manual code check, connected devices and the list-of-accounts document. Every message
 * goes to the server card's message line.
 */
import { useCallback, useEffect, useState } from "react";
import type { Compte } from "../../access/compte.ts";
import { APPLICATION, paysParCode } from "../../config/index.ts";
import type { Structure } from "../../data/structure.ts";
import { DocumentVisualise, type OptionsDocument } from "../../documents/index.ts";
import { statutParDefaut, type StatutServeurWifi } from "../../native/index.ts";
import { BoutonsPaquetSync } from "../sync/index.ts";
import { appareilsConnectes, texteAppareil, type AppareilConnecte } from "./appareils.ts";
import { BlocInvitation } from "./BlocInvitation.tsx";
import { CarteServeur } from "./CarteServeur.tsx";
import { MESSAGE_IDENTIFIANT_PRIS, ordreComptes, refusSaisie } from "./collaborateurs.ts";
import { composerDocumentEquipe, NOM_BASE_DOCUMENT_EQUIPE } from "./documentEquipe.ts";
import { FormulaireCollaborateur, valeursInitiales, type ValeursFormulaire } from "./FormulaireCollaborateur.tsx";
import {
  ajouterInvitation,
  baseLienRejoindre,
  invitationSurServeur,
  messageInvitation,
  nouvelleInvitation,
  verifierCode,
  type DestinataireInvitation,
  type Invitation,
} from "./invitations.ts";
import { SERVICES_EQUIPE, type ServicesEquipe } from "./services.ts";
import { TableauComptes } from "./TableauComptes.tsx";
import { VerificationCode } from "./VerificationCode.tsx";
import "./equipe.css";

/** How often the screen asks the host for the server state (connected devices, address). */
const INTERVALLE_ETAT_MS = 3000;

export interface ProprietesEcranEquipe {
  compte: Compte;
  structure: Structure;
  telephone: boolean;
  services?: ServicesEquipe;
}

export function EcranEquipe(props: ProprietesEcranEquipe) {
  const services = props.services ?? SERVICES_EQUIPE;
  const utilisateur = props.compte.identifiant || "proprietaire";
  const [statut, setStatut] = useState<StatutServeurWifi>(statutParDefaut);
  const [comptes, setComptes] = useState<Compte[]>([]);
  const [valeurs, setValeurs] = useState<ValeursFormulaire>(() => valeursInitiales(paysParCode(props.structure.paysCode).indicatif));
  const [invitation, setInvitation] = useState<Invitation | null>(null);
  const [codeSaisi, setCodeSaisi] = useState("");
  const [message, setMessage] = useState("");
  const [document, setDocument] = useState<OptionsDocument | null>(null);
  const [appareilsRetires, setAppareilsRetires] = useState<ReadonlySet<string>>(new Set());
  const [basculeEnCours, setBasculeEnCours] = useState(false);

  const rafraichirComptes = useCallback(async () => setComptes(ordreComptes(await services.lireComptes())), [services]);

  /** The displayed invitation as stored now (a colleague may have used it meanwhile). */
  const relireInvitationAffichee = useCallback(async () => {
    const liste = await services.lireInvitations();
    setInvitation((courante) => (courante ? (liste.find((i) => i.code === courante.code) ?? courante) : courante));
  }, [services]);

  useEffect(() => {
    let actif = true;
    const lireEtat = () => void services.etatServeur().then((s) => actif && setStatut(s));
    void rafraichirComptes();
    lireEtat();
    const minuterie = setInterval(lireEtat, INTERVALLE_ETAT_MS);
    const finStatut = services.abonnerStatutPartage((s) => actif && setStatut(s));
    // What colleagues changed and the owner's cycle pulled shows here without leaving the screen.
    const finApplications = services.abonnerApplications((bilan) => {
      if (!actif) return;
      if (bilan.comptesChanges) void rafraichirComptes();
      if (bilan.invitationsChangees) void relireInvitationAffichee();
    });
    return () => {
      actif = false;
      clearInterval(minuterie);
      finStatut();
      finApplications();
    };
  }, [services, rafraichirComptes, relireInvitationAffichee]);

  const base = baseLienRejoindre(statut);
  const affichee = invitation ? invitationSurServeur(invitation, base) : null;
  const texteInvitation = affichee
    ? messageInvitation(affichee, { nomApplication: APPLICATION.nom, nomWifi: valeurs.nomWifi, nomProprietaire: props.compte.nom_complet })
    : "";
  const appareils = appareilsConnectes(statut.sessions ?? []).filter((a) => !appareilsRetires.has(a.token));

  const emettre = async (destinataire: DestinataireInvitation): Promise<Invitation> =>
    nouvelleInvitation(destinataire, base, services.codeInvitation(), services.maintenant());

  const creer = async (saisie: ValeursFormulaire) => {
    const refus = refusSaisie(saisie, await services.lireComptes());
    if (refus) {
      setMessage(refus);
      return;
    }
    const compte = await services.construireCompte(saisie);
    const nouvelle = await emettre(compte);
    const liste = ajouterInvitation(await services.lireInvitations(), nouvelle);
    if (!(await services.stockerNouveauCollaborateur(compte, liste, utilisateur))) {
      setMessage(MESSAGE_IDENTIFIANT_PRIS);
      return;
    }
    setValeurs((v) => ({ ...v, nomComplet: "", identifiant: "", motDePasse: "", pin: "" }));
    setInvitation(nouvelle);
    await rafraichirComptes();
    void services.synchroniserMaintenant().catch(() => undefined);
    setMessage(`Collaborateur créé (premier accès protégé). Invitation ${nouvelle.code} valable 15 minutes prête.`);
  };

  const inviter = async (compte: Compte) => {
    const nouvelle = await emettre(compte);
    await services.stockerInvitations(ajouterInvitation(await services.lireInvitations(), nouvelle));
    setInvitation(nouvelle);
    void services.synchroniserMaintenant().catch(() => undefined);
    setMessage(`Nouvelle invitation 15 minutes générée pour ${compte.nom_complet} : code ${nouvelle.code}.`);
  };

  const basculer = async (compte: Compte) => {
    const modifie = await services.basculerActivation(compte.id, utilisateur);
    if (!modifie) return;
    await rafraichirComptes();
    void services.synchroniserMaintenant().catch(() => undefined);
    if (!modifie.actif) {
      // Besides publishing the account, end its open sessions so the revocation takes effect at once.
      for (const a of appareilsConnectes(statut.sessions ?? []).filter((s) => s.compteId === modifie.id)) {
        await services.revoquerSession(a.token).catch(() => undefined);
      }
    }
    setMessage(modifie.actif ? `Compte ${modifie.identifiant} réactivé.` : `Accès de ${modifie.identifiant} révoqué immédiatement.`);
  };

  const revoquerAppareil = async (appareil: AppareilConnecte) => {
    try {
      await services.revoquerSession(appareil.token);
    } catch {
      return; // The session stays listed and nothing is journaled.
    }
    await services.journaliserRevocationAppareil(utilisateur, texteAppareil(appareil), appareil.token);
    setAppareilsRetires((retires) => new Set(retires).add(appareil.token));
    setMessage(`Appareil « ${texteAppareil(appareil)} » déconnecté et révoqué immédiatement.`);
  };

  const validerCode = async () => {
    const resultat = verifierCode(await services.lireInvitations(), codeSaisi, services.maintenant().getTime());
    if (resultat.ok) {
      await services.stockerInvitationValidee(resultat.liste, resultat.invitation);
      setCodeSaisi("");
      void services.synchroniserMaintenant().catch(() => undefined);
    }
    setMessage(resultat.message);
  };

  const copier = async (texte: string, succes: string) => {
    try {
      await services.copier(texte);
      setMessage(succes);
    } catch {
      setMessage("Copie dans le presse-papiers impossible.");
    }
  };

  const basculerServeur = async () => {
    setBasculeEnCours(true);
    try {
      const resultat = await services.basculerPartage({
        utilisateur,
        invitationAffichee: invitation,
        secours: { invitations: invitation ? [invitation] : [], structure: props.structure },
      });
      setStatut(resultat.statut);
      if (resultat.invitationAffichee) setInvitation(resultat.invitationAffichee);
      setMessage(resultat.message);
    } finally {
      setBasculeEnCours(false);
    }
  };

  const documentEquipe = () => composerDocumentEquipe(comptes, statut, props.structure);

  return (
    <div className="okavix-equipe" data-testid="ecran-equipe">
      <CarteServeur
        actif={statut.actif}
        urlBase={statut.url_base}
        appareils={appareils}
        message={message}
        onApercu={() => setDocument(documentEquipe())}
        onImprimer={async () => setMessage(await services.imprimer({ ...documentEquipe(), orientation: "portrait" }))}
        onRevoquerAppareil={revoquerAppareil}
        basculeEnCours={basculeEnCours}
        onBasculer={() => void basculerServeur()}
        paquetSync={
          <BoutonsPaquetSync
            utilisateur={utilisateur}
            onMessage={setMessage}
            onImporte={() => void services.synchroniserMaintenant().catch(() => undefined)}
          />
        }
      />
      <section className="okavix-card okavix-equipe-carte">
        <h2>Créer un collaborateur & générer son invitation (15 min)</h2>
        <FormulaireCollaborateur valeurs={valeurs} onChange={setValeurs} onCreer={creer} />
        {affichee && (
          <BlocInvitation
            invitation={affichee}
            message={texteInvitation}
            onCopierLien={() => void copier(affichee.lien_local, "Lien d'invitation exact copié dans le presse-papiers.")}
            onCopierMessage={() => void copier(texteInvitation, "Message d'invitation copié dans le presse-papiers.")}
            onWhatsApp={() => void services.ouvrirWhatsApp(texteInvitation, affichee.telephone_whatsapp).catch(() => undefined)}
          />
        )}
        <VerificationCode code={codeSaisi} onChange={setCodeSaisi} onValider={() => void validerCode()} />
        <TableauComptes comptes={comptes} onInviter={(c) => void inviter(c)} onBasculer={(c) => void basculer(c)} />
      </section>
      {document && (
        <DocumentVisualise
          options={document}
          orientationInitiale="portrait"
          typeDocument="liste"
          nomBase={NOM_BASE_DOCUMENT_EQUIPE}
          onFermer={() => setDocument(null)}
        />
      )}
    </div>
  );
}
