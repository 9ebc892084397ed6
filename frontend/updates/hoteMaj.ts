/**
 * The update flow's calls to the host: the manifest fetch, the installer download and the
 * platform name sent with the check. The mobile host's plug-in is used when present, else the
 * desktop host's commands; without any host they answer nothing.
 */
import { hoteBureau, methodeMobile, texteErreur } from "../native/index.ts";
import { MESSAGE_DONNEES_CONSERVEES } from "./messages.ts";

export interface ReponseManifeste {
  status: number;
  body: string;
  error: string;
}

function lireReponse(valeur: unknown): ReponseManifeste {
  const objet = (typeof valeur === "string" ? JSON.parse(valeur) : valeur) as Partial<ReponseManifeste> | null;
  return { status: Number(objet?.status ?? 0) || 0, body: String(objet?.body ?? ""), error: String(objet?.error ?? "") };
}

/** The manifest at `url` fetched by the host; a rejection is status 0 with its text; nothing without a host. */
export async function lireManifesteViaHote(url: string): Promise<ReponseManifeste | null> {
  const mobile = methodeMobile("getUpdateManifest");
  const bureau = hoteBureau();
  if (!mobile && !bureau) return null;
  try {
    return mobile ? lireReponse(await mobile({ url })) : lireReponse(await bureau!("verifier_manifeste_maj_http", { url }));
  } catch (erreur) {
    return { status: 0, body: "", error: texteErreur(erreur) };
  }
}

/** "android" in the mobile host, the desktop host's own platform name, "android" in a plain browser. */
export async function plateformeRequete(): Promise<string> {
  if (methodeMobile("getUpdateManifest")) return "android";
  const bureau = hoteBureau();
  if (!bureau) return "android";
  try {
    const nom = (await bureau("plateforme_hote", {})).trim();
    return nom || "windows";
  } catch {
    return "windows";
  }
}

export interface ResultatTelechargement {
  ok: boolean;
  lancee: boolean;
  permissionRequise: boolean;
  chemin: string;
  message: string;
}

/**
 * The installer downloaded, checked and started by the host. On the desktop the host works in
 * one step, so progress shows 20 % before and 100 % after. Nothing when no host is present.
 */
/** How the messages name the system and what its update is ("Installeur Windows", "Paquet Linux"). */
export interface GenreInstalleur {
  systeme: string;
  fichier: string;
}

export const INSTALLEUR_WINDOWS: GenreInstalleur = { systeme: "Windows", fichier: "Installeur Windows" };

export async function telechargerViaHote(
  url: string,
  nomFichier: string,
  sha256Attendu: string,
  progression: (pourcentage: number) => void,
  genre: GenreInstalleur = INSTALLEUR_WINDOWS,
): Promise<ResultatTelechargement | null> {
  const mobile = methodeMobile("downloadAndInstallUpdate");
  if (mobile) {
    try {
      const r = (await mobile({ url, filename: nomFichier, expectedSha256: sha256Attendu })) as Record<string, unknown> | null;
      progression(100);
      const ok = r?.ok === true;
      return { ok, lancee: ok, permissionRequise: r?.permissionRequired === true, chemin: String(r?.path ?? ""), message: String(r?.message ?? "") };
    } catch (erreur) {
      return { ok: false, lancee: false, permissionRequise: false, chemin: "", message: `Échec de la mise à jour Android : ${texteErreur(erreur)}` };
    }
  }
  const bureau = hoteBureau();
  if (!bureau) return null;
  progression(20);
  try {
    const r = await bureau("telecharger_et_lancer_maj_exe", { url, nomFichier, sha256Attendu });
    progression(100);
    return {
      ok: r.ok,
      lancee: r.ok,
      permissionRequise: false,
      chemin: r.path ?? "",
      message: r.message || `${genre.fichier} vérifié et lancé. ${MESSAGE_DONNEES_CONSERVEES}`,
    };
  } catch (erreur) {
    return { ok: false, lancee: false, permissionRequise: false, chemin: "", message: `Échec de la mise à jour ${genre.systeme} : ${texteErreur(erreur)}` };
  }
}

/** A verified package the mobile host kept for later, started now (it may ask the user's permission). */
export async function lancerInstallationDifferee(chemin: string, sha256Attendu: string): Promise<{ ok: boolean; message: string }> {
  const installer = methodeMobile("installVerifiedApk");
  if (!installer) return { ok: false, message: "Installation directe Android indisponible." };
  try {
    const r = (await installer({ path: chemin, expectedSha256: sha256Attendu })) as Record<string, unknown> | null;
    return { ok: r?.ok === true, message: String(r?.message ?? "") };
  } catch (erreur) {
    return { ok: false, message: texteErreur(erreur) };
  }
}
