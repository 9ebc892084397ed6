// Printing. In the desktop window the PDF itself goes to the system's print dialog (the web view's
// own print ignores the page size, the repeated header and the page numbers). Elsewhere the
// document's HTML page is printed from a hidden frame, the main window's print as the fallback.
import type { AppelHote } from "../../../native/commandes.ts";
import { hoteBureau } from "../../../native/hote.ts";
import { genererPdfBase64 } from "../export.ts";
import type { OptionsDocument } from "../types.ts";
import { pageImpression } from "./page.ts";

export interface ResultatImpression {
  ok: boolean;
  message: string;
}

/** Time for the frame to lay its page out before printing. */
export const DELAI_AVANT_IMPRESSION_MS = 180;
/** The print dialog holds its own copy; the frame goes away a little after. */
export const DELAI_RETRAIT_CADRE_MS = 3000;

export const MESSAGE_IMPRESSION_ENVOYEE = "Aperçu d'impression A4 envoyé vers l'imprimante.";
export const MESSAGE_FENETRE_IMPRESSION = "Fenêtre d'impression ouverte.";
export const MESSAGE_IMPRESSION_ANNULEE = "Impression annulée.";

function cadreInvisible(document: Document): HTMLIFrameElement {
  const cadre = document.createElement("iframe");
  cadre.setAttribute("aria-hidden", "true");
  cadre.tabIndex = -1;
  Object.assign(cadre.style, {
    position: "fixed",
    right: "0",
    bottom: "0",
    width: "0",
    height: "0",
    border: "0",
    opacity: "0",
    pointerEvents: "none",
  });
  return cadre;
}

function impressionPrincipale(fenetre: Window): ResultatImpression {
  try {
    fenetre.print();
    return { ok: true, message: MESSAGE_FENETRE_IMPRESSION };
  } catch {
    return { ok: false, message: "" };
  }
}

function attendre(ms: number): Promise<void> {
  return new Promise((resoudre) => setTimeout(resoudre, ms));
}

export async function imprimerHtml(html: string, fenetre: Window = window): Promise<ResultatImpression> {
  let cadre: HTMLIFrameElement | null = null;
  try {
    cadre = cadreInvisible(fenetre.document);
    fenetre.document.body.appendChild(cadre);
    const page = cadre.contentDocument ?? cadre.contentWindow?.document ?? null;
    if (!page) {
      cadre.remove();
      return impressionPrincipale(fenetre);
    }
    page.open();
    page.write(html);
    page.close();
    await attendre(DELAI_AVANT_IMPRESSION_MS);
    let ok = true;
    try {
      cadre.contentWindow!.focus();
      cadre.contentWindow!.print();
    } catch {
      ok = impressionPrincipale(fenetre).ok;
    }
    const aRetirer = cadre;
    setTimeout(() => aRetirer.remove(), DELAI_RETRAIT_CADRE_MS);
    return ok ? { ok, message: MESSAGE_IMPRESSION_ENVOYEE } : { ok, message: "" };
  } catch {
    cadre?.remove();
    return impressionPrincipale(fenetre);
  }
}

/** The document's PDF through the host's print dialog: the paper is the PDF, page for page. */
export async function imprimerPdfBureau(options: OptionsDocument, hote: AppelHote): Promise<ResultatImpression> {
  const issue = await hote("imprimer_pdf", { titre: options.titre, contenuBase64: await genererPdfBase64(options) });
  return issue === "annulee" ? { ok: false, message: MESSAGE_IMPRESSION_ANNULEE } : { ok: true, message: MESSAGE_IMPRESSION_ENVOYEE };
}

export function imprimerDocument(options: OptionsDocument, fenetre: Window = window): Promise<ResultatImpression> {
  const hote = hoteBureau();
  if (hote) return imprimerPdfBureau(options, hote);
  return imprimerHtml(pageImpression(options), fenetre);
}
