// The file save routine, the share routine and the messaging link opener.
import { BUILD } from "../config/build.ts";
import { nomDossierApplication } from "../config/index.ts";
import { base64EnOctets, octetsEnBase64 } from "./base64.ts";
import { hoteBureau, methodeMobile, texteErreur } from "./hote.ts";

export interface DemandeFichier {
  nomFichier: string;
  typeMime: string;
  contenuBase64: string;
  ouvrirApres?: boolean;
}

export interface ResultatFichier {
  ok: boolean;
  chemin?: string;
  message: string;
}

const DELAI_LIBERATION_MS = 1500;

/** Saves through the desktop host, else the mobile host, else a browser download. Never throws. */
export async function enregistrerFichier(demande: DemandeFichier): Promise<ResultatFichier> {
  const dossierApp = nomDossierApplication();
  const ouvrirApres = demande.ouvrirApres ?? false;

  const hote = hoteBureau();
  if (hote) {
    try {
      const chemin = await hote("enregistrer_fichier_local", {
        dossierApp,
        nomFichier: demande.nomFichier,
        contenuBase64: demande.contenuBase64,
        ouvrirApres,
      });
      return { ok: true, chemin, message: `Fichier enregistré dans : ${chemin}` };
    } catch (erreur) {
      return { ok: false, message: `Échec d'enregistrement Windows : ${texteErreur(erreur)}` };
    }
  }

  const sauverMobile = methodeMobile("saveFile");
  if (sauverMobile) {
    try {
      const reponse = (await sauverMobile({
        filename: demande.nomFichier,
        mimeType: demande.typeMime,
        base64: demande.contenuBase64,
        folder: dossierApp,
        openAfter: ouvrirApres,
      })) as { path?: unknown } | null;
      const chemin = String(reponse?.path ?? "");
      return { ok: true, chemin, message: `Fichier enregistré dans : ${chemin}` };
    } catch (erreur) {
      return { ok: false, message: `Échec d'enregistrement Android : ${texteErreur(erreur)}` };
    }
  }

  try {
    const octets = base64EnOctets(demande.contenuBase64);
    const blob = new Blob([octets as BlobPart], { type: demande.typeMime });
    const adresse = URL.createObjectURL(blob);
    const lien = document.createElement("a");
    lien.href = adresse;
    lien.download = demande.nomFichier;
    lien.style.display = "none";
    document.body.appendChild(lien);
    lien.click();
    lien.remove();
    setTimeout(() => URL.revokeObjectURL(adresse), DELAI_LIBERATION_MS);
    return { ok: true, chemin: demande.nomFichier, message: `Fichier « ${demande.nomFichier} » téléchargé.` };
  } catch (erreur) {
    return { ok: false, message: `Échec du téléchargement : ${texteErreur(erreur)}` };
  }
}

/** A file given as pieces of bytes (a large backup): never held as one base64 text on the desktop. */
export interface DemandeFichierOctets {
  nomFichier: string;
  typeMime: string;
  morceaux: Iterable<Uint8Array>;
  ouvrirApres?: boolean;
}

/**
 * The file save routine for a file given in pieces. On the desktop each piece goes to the host
 * as it comes, and the file appears under its name only once whole; elsewhere the pieces are
 * joined and saved as any other file. Never throws.
 */
export async function enregistrerOctets(demande: DemandeFichierOctets): Promise<ResultatFichier> {
  const hote = hoteBureau();
  if (!hote) {
    const morceaux = [...demande.morceaux];
    const tout = new Uint8Array(morceaux.reduce((t, m) => t + m.length, 0));
    let position = 0;
    for (const m of morceaux) {
      tout.set(m, position);
      position += m.length;
    }
    return enregistrerFichier({ nomFichier: demande.nomFichier, typeMime: demande.typeMime, contenuBase64: octetsEnBase64(tout), ouvrirApres: demande.ouvrirApres });
  }
  let ecriture = "";
  try {
    ecriture = await hote("ouvrir_ecriture_fichier_local", { dossierApp: nomDossierApplication(), nomFichier: demande.nomFichier });
    for (const morceau of demande.morceaux) {
      await hote("ajouter_ecriture_fichier_local", { ecriture, contenuBase64: octetsEnBase64(morceau) });
    }
    const chemin = await hote("terminer_ecriture_fichier_local", { ecriture, ouvrirApres: demande.ouvrirApres ?? false });
    return { ok: true, chemin, message: `Fichier enregistré dans : ${chemin}` };
  } catch (erreur) {
    if (ecriture) await hote("abandonner_ecriture_fichier_local", { ecriture }).catch(() => undefined);
    return { ok: false, message: `Échec d'enregistrement Windows : ${texteErreur(erreur)}` };
  }
}

/** On a phone, the system share sheet; elsewhere sharing is saving. */
export async function partagerFichier(
  demande: Omit<DemandeFichier, "ouvrirApres">,
  titre = "",
): Promise<{ ok: boolean; message: string }> {
  const partager = methodeMobile("shareFile");
  if (partager) {
    try {
      await partager({
        filename: demande.nomFichier,
        mimeType: demande.typeMime,
        base64: demande.contenuBase64,
        title: titre || demande.nomFichier,
        folder: nomDossierApplication(),
      });
      return { ok: true, message: "Fenêtre de partage Android ouverte." };
    } catch (erreur) {
      return { ok: false, message: `Partage Android impossible : ${texteErreur(erreur)}` };
    }
  }
  const resultat = await enregistrerFichier({ ...demande, ouvrirApres: false });
  if (!resultat.ok) return { ok: false, message: resultat.message };
  return { ok: true, message: `Fichier prêt à partager : ${resultat.chemin || demande.nomFichier}` };
}

export const MESSAGE_WHATSAPP = "WhatsApp s'est ouvert avec votre message : appuyez sur Envoyer dans WhatsApp.";

/**
 * The WhatsApp click-to-chat link for a message. Without digits in the number the link names no
 * recipient and WhatsApp lets the user choose one: a message is never addressed on their behalf.
 */
export function lienWhatsApp(message: string, numero?: string): string {
  const chiffres = (numero ?? "").replace(/\D/g, "");
  return `${BUILD.liensExternes.prefixeWhatsApp}${chiffres}?text=${encodeURIComponent(message)}`;
}

/** Opens WhatsApp with the message; always answers ok (sending is the user's act). */
export async function ouvrirWhatsApp(
  message: string,
  numero?: string,
): Promise<{ ok: true; lien: string; message: string }> {
  const lien = lienWhatsApp(message, numero);
  const reponse = { ok: true as const, lien, message: MESSAGE_WHATSAPP };
  const hote = hoteBureau();
  if (hote) {
    try {
      await hote("ouvrir_url_externe", { url: lien });
      return reponse;
    } catch {
      // Try the next way.
    }
  }
  const mobile = methodeMobile("openWhatsApp");
  if (mobile) {
    try {
      await mobile({ url: lien });
      return reponse;
    } catch {
      // Fall back to the browser.
    }
  }
  globalThis.open?.(lien, "_blank", "noopener,noreferrer");
  return reponse;
}
