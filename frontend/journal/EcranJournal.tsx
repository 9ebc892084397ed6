/**
 * The audit journal screen: the most recent entries as loaded when the screen opened, the chain
 * verification, copying a digest, and the journal's A4 document (viewer or direct print).
 */
import { useEffect, useState } from "react";
import type { EntreeJournal } from "../data/index.ts";
import { DocumentVisualise, imprimerDocumentModule, type OptionsDocument, type StructureDocument } from "../documents/index.ts";
import { chargerEntreesRecentes, lireEtatJournal, verifierJournal } from "./acces.ts";
import { BoutonEmpreinte } from "./BoutonEmpreinte.tsx";
import {
  composerDocumentJournal,
  horodatageAffiche,
  NOM_BASE_DOCUMENT_JOURNAL,
  sousTitreSansVerification,
  verificationAJour,
  type EtatJournal,
  type VerificationDatee,
} from "./presentation.ts";
import "./journal.css";

export interface ServicesJournal {
  chargerEntreesRecentes(): Promise<EntreeJournal[]>;
  verifierJournal(): Promise<VerificationDatee>;
  lireEtatJournal(): Promise<EtatJournal>;
  copier(texte: string): Promise<void>;
  imprimer(options: OptionsDocument): Promise<string>;
}

const SERVICES_LOCAUX: ServicesJournal = {
  chargerEntreesRecentes: () => chargerEntreesRecentes(),
  verifierJournal,
  lireEtatJournal,
  copier: (texte) => navigator.clipboard.writeText(texte),
  imprimer: imprimerDocumentModule,
};

export interface ProprietesEcranJournal {
  structure: StructureDocument;
  telephone: boolean;
  services?: ServicesJournal;
}

export function EcranJournal(props: ProprietesEcranJournal) {
  const services = props.services ?? SERVICES_LOCAUX;
  const [entrees, setEntrees] = useState<EntreeJournal[] | null>(null);
  const [verification, setVerification] = useState<VerificationDatee | null>(null);
  const [document, setDocument] = useState<OptionsDocument | null>(null);
  const [messageImpression, setMessageImpression] = useState("");

  // Loaded once per opening; the shell mounts a fresh screen at each navigation.
  useEffect(() => {
    let actif = true;
    void services.chargerEntreesRecentes().then((lues) => actif && setEntrees(lues));
    return () => {
      actif = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const listees = entrees ?? [];
  const vide = listees.length === 0;

  /** The last verification's message while it still describes the journal, else a fresh one. */
  const sousTitre = async (): Promise<string> => {
    if (!verification) return sousTitreSansVerification(listees.length);
    if (verificationAJour(verification, await services.lireEtatJournal())) return verification.message;
    const nouvelle = await services.verifierJournal();
    setVerification(nouvelle);
    return nouvelle.message;
  };
  const composer = async () => composerDocumentJournal(listees, await sousTitre(), props.structure);

  return (
    <div className="okavix-journal" data-testid="ecran-journal">
      <div className="okavix-journal-tete">
        <h1 className={props.telephone ? "okavix-journal-titre okavix-journal-titre-telephone" : "okavix-journal-titre"}>Journal d'audit SHA-256</h1>
        <div className="okavix-journal-actions">
          <button type="button" className="okavix-btn" disabled={vide} data-testid="journal-apercu" onClick={async () => setDocument(await composer())}>
            Aperçu & PDF A4
          </button>
          <button
            type="button"
            className="okavix-btn"
            disabled={vide}
            data-testid="journal-imprimer"
            onClick={async () => setMessageImpression(await services.imprimer({ ...(await composer()), orientation: "landscape" }))}
          >
            Imprimer
          </button>
          <button type="button" className="okavix-btn okavix-btn-primaire" data-testid="journal-verifier" onClick={async () => setVerification(await services.verifierJournal())}>
            Vérifier l'intégrité SHA-256
          </button>
        </div>
      </div>
      {verification && (
        <p className="okavix-card okavix-journal-verification" role="status" data-testid="journal-verification">
          {verification.message}
        </p>
      )}
      {messageImpression && (
        <p className="okavix-texte-attenue" data-testid="journal-message-impression">
          {messageImpression}
        </p>
      )}
      <div className="okavix-journal-tableau">
        <table>
          <thead>
            <tr>
              <th>Horodatage UTC</th>
              <th>Utilisateur</th>
              <th>Action</th>
              <th>Cible</th>
              <th className="okavix-journal-centre">Empreinte</th>
            </tr>
          </thead>
          <tbody>
            {listees.map((entree) => (
              <tr key={entree.id} data-testid="journal-ligne">
                <td className="okavix-journal-horodatage">{horodatageAffiche(entree.horodatage)}</td>
                <td>{entree.utilisateur}</td>
                <td>{entree.action}</td>
                <td>{entree.cible}</td>
                <td className="okavix-journal-centre">
                  <BoutonEmpreinte empreinte={entree.hash_courant} copier={services.copier} />
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      {document && (
        <DocumentVisualise
          options={document}
          orientationInitiale="landscape"
          typeDocument="liste"
          nomBase={NOM_BASE_DOCUMENT_JOURNAL}
          onFermer={() => setDocument(null)}
        />
      )}
    </div>
  );
}
