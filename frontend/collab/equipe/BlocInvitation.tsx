/**
 * The last issued invitation: code, exact link, message, copy and WhatsApp buttons and the QR
 * code. Without the server's address there is no link yet, so neither link nor QR code is shown.
 */
import { useMemo } from "react";
import { imageQr } from "../qr/qrCode.ts";
import { avisAnnulation, type Invitation } from "./invitations.ts";

interface Props {
  invitation: Invitation;
  message: string;
  onCopierLien(): void;
  onCopierMessage(): void;
  onWhatsApp(): void;
}

export function BlocInvitation({ invitation, message, onCopierLien, onCopierMessage, onWhatsApp }: Props) {
  const lien = invitation.lien_local;
  // A link too long for the largest symbol gets no image rather than a cut, wrong one.
  const qr = useMemo(() => (lien ? imageQr(lien, 200) : null), [lien]);
  const avis = avisAnnulation(invitation);
  return (
    <div className="okavix-equipe-invitation" data-testid="equipe-invitation">
      <div className="okavix-equipe-invitation-texte">
        {avis && (
          <p className="okavix-equipe-avis" role="alert" data-testid="equipe-invitation-annulee">
            {avis}
          </p>
        )}
        <p>
          Code d'invitation 15 minutes : <strong className="okavix-equipe-code" data-testid="equipe-invitation-code">{invitation.code}</strong>
        </p>
        {lien && (
          <p className="okavix-equipe-lien">
            Lien exact : <code data-testid="equipe-invitation-lien">{lien}</code>
          </p>
        )}
        <pre className="okavix-equipe-message" data-testid="equipe-invitation-message" tabIndex={0}>
          {message}
        </pre>
        <div className="okavix-equipe-actions">
          {lien && (
            <button type="button" className="okavix-btn" data-testid="equipe-copier-lien" onClick={onCopierLien}>
              Copier le lien
            </button>
          )}
          <button type="button" className="okavix-btn" data-testid="equipe-copier-invitation" onClick={onCopierMessage}>
            Copier l'invitation
          </button>
          <button type="button" className="okavix-btn" data-testid="equipe-whatsapp" onClick={onWhatsApp}>
            Envoyer sur WhatsApp
          </button>
        </div>
      </div>
      {qr && (
        <figure className="okavix-equipe-qr">
          <img src={qr} width={176} height={176} alt={`QR Code invitation ${invitation.code}`} data-testid="equipe-qr" />
          <figcaption>Scanner pour rejoindre</figcaption>
        </figure>
      )}
    </div>
  );
}
