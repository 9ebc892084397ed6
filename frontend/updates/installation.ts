/**
 * Installing a verified update: verify the manifest again, take the safety copy, then let the
 * host download, check and start the installer (or, in a plain browser, download and check it
 * here and save it for the user to open). Failures are answers, never exceptions.
 */
import { journaliser } from "../data/index.ts";
import { enregistrerFichier, octetsEnBase64 } from "../native/index.ts";
import { prendreCopieSecurite } from "./copieSecurite.ts";
import { INSTALLEUR_WINDOWS, telechargerViaHote, type GenreInstalleur, type ResultatTelechargement } from "./hoteMaj.ts";
import { empreinteNormalisee, slugApplication, verifierManifeste, type Manifeste } from "./manifeste.ts";
import { formaterMo, octetsEnMo } from "./presentation.ts";

export interface Progression {
  pourcentage: number;
  moRecus?: number;
  moTotal?: number;
  etape: string;
}

export type RapporterProgression = (progression: Progression) => void;

export interface ResultatInstallation {
  ok: boolean;
  permissionRequise: boolean;
  cheminLocal?: string;
  message: string;
}

export interface DependancesInstallation {
  cles?: readonly string[];
  telechargerViaHote: typeof telechargerViaHote;
  telechargerDansPage: typeof telechargerDansPage;
}

/**
 * What an update is on each desktop platform the manifest may name: Windows' setup program, or
 * Linux's Debian package (handed by the host to the desktop's package installer); anything else
 * is an Android package.
 */
const INSTALLEURS: Record<string, { extension: string; genre: GenreInstalleur }> = {
  windows: { extension: "exe", genre: INSTALLEUR_WINDOWS },
  linux: { extension: "deb", genre: { systeme: "Linux", fichier: "Paquet Linux" } },
};

function installeurDe(manifeste: Manifeste) {
  return INSTALLEURS[String(manifeste.platform ?? "")] ?? { extension: "apk", genre: { systeme: "Android", fichier: "Paquet Android" } };
}

/** The installer's file name: the manifest's, else OKAVIX_{slug}_v{version}.{extension}. */
export function nomFichierInstalleur(manifeste: Manifeste): string {
  if (manifeste.filename) return manifeste.filename;
  return `OKAVIX_${slugApplication()}_v${manifeste.latest_version ?? ""}.${installeurDe(manifeste).extension}`;
}

function echec(message: string): ResultatInstallation {
  return { ok: false, permissionRequise: false, message };
}

function mo(octets: number): number {
  return Math.round(octetsEnMo(octets) * 100) / 100;
}

async function sha256Hex(octets: Uint8Array): Promise<string> {
  const empreinte = new Uint8Array(await crypto.subtle.digest("SHA-256", octets as Uint8Array<ArrayBuffer>));
  return Array.from(empreinte, (o) => o.toString(16).padStart(2, "0")).join("");
}

/** Plain browser: stream the file, check its digest, save it for the user to open. */
export async function telechargerDansPage(
  manifeste: Manifeste,
  nomFichier: string,
  attendu: string,
  utilisateur: string,
  rapporter: RapporterProgression,
): Promise<ResultatInstallation> {
  const version = manifeste.latest_version ?? "";
  try {
    const reponse = await fetch(String(manifeste.download_url ?? ""), { method: "GET" });
    if (!reponse.ok || !reponse.body) return echec(`Le téléchargement a été interrompu (code ${reponse.status}). Appuyez sur Réessayer.`);
    const longueur = Number(reponse.headers.get("content-length") ?? 0);
    const total = longueur > 0 ? longueur : Number(manifeste.size_bytes ?? 0) > 0 ? Number(manifeste.size_bytes) : 0;
    const morceaux: Uint8Array[] = [];
    let recus = 0;
    const lecteur = reponse.body.getReader();
    for (;;) {
      const { done, value } = await lecteur.read();
      if (done) break;
      morceaux.push(value);
      recus += value.length;
      rapporter({
        pourcentage: total > 0 ? Math.min(96, Math.round((recus * 100) / total)) : 60,
        moRecus: mo(recus),
        moTotal: total > 0 ? mo(total) : undefined,
        etape: `Téléchargement : ${formaterMo(mo(recus), 2)} Mo` + (total > 0 ? ` / ${formaterMo(mo(total), 2)} Mo` : ""),
      });
    }
    const fichier = new Uint8Array(recus);
    let position = 0;
    for (const morceau of morceaux) {
      fichier.set(morceau, position);
      position += morceau.length;
    }
    rapporter({ pourcentage: 98, etape: "Contrôle d'intégrité SHA-256 et signature…" });
    const calcule = await sha256Hex(fichier);
    if (calcule !== attendu) {
      return echec("Contrôle de sécurité refusé : le fichier reçu a été endommagé sur le réseau et a été supprimé. Vos données sont intactes.");
    }
    const apk = installeurDe(manifeste).extension === "apk";
    const sauvegarde = await enregistrerFichier({
      nomFichier,
      typeMime: apk ? "application/vnd.android.package-archive" : "application/octet-stream",
      contenuBase64: octetsEnBase64(fichier),
      ouvrirApres: true,
    });
    rapporter({ pourcentage: 100, etape: "Mise à jour vérifiée prête." });
    if (!sauvegarde.ok) return { ok: false, permissionRequise: false, message: sauvegarde.message };
    await journaliser(utilisateur, "TELECHARGEMENT_MAJ_VERIFIEE", version, calcule.slice(0, 16));
    return {
      ok: true,
      permissionRequise: false,
      cheminLocal: sauvegarde.chemin,
      message: `Fichier de mise à jour v${version} vérifié (SHA-256 conforme) et enregistré. Ouvrez-le pour terminer l'installation sans perdre vos données.`,
    };
  } catch {
    return echec("Le téléchargement a été coupé avant la fin. Vos données sont intactes : appuyez sur Réessayer.");
  }
}

const DEPENDANCES: DependancesInstallation = { telechargerViaHote, telechargerDansPage };

export async function installerMiseAJour(
  manifeste: Manifeste,
  utilisateur: string,
  rapporter: RapporterProgression,
  dependances: Partial<DependancesInstallation> = {},
): Promise<ResultatInstallation> {
  const d = { ...DEPENDANCES, ...dependances };
  const verification = verifierManifeste(manifeste, d.cles);
  if (!verification.valide) return echec(verification.raison || "Signature du manifeste invalide.");

  rapporter({ pourcentage: 2, etape: "Copie de sécurité locale de vos données avant la mise à jour…" });
  await prendreCopieSecurite(utilisateur);

  const attendu = empreinteNormalisee(manifeste);
  const nomFichier = nomFichierInstalleur(manifeste);
  const version = String(manifeste.latest_version ?? "");

  rapporter({ pourcentage: 5, etape: "Téléchargement sécurisé de la mise à jour…" });
  const resultat: ResultatTelechargement | null = await d.telechargerViaHote(
    String(manifeste.download_url ?? ""),
    nomFichier,
    attendu,
    (pourcentage) => rapporter({ pourcentage, etape: `Téléchargement en cours (${pourcentage} %)…` }),
    installeurDe(manifeste).genre,
  );
  if (resultat === null) return d.telechargerDansPage(manifeste, nomFichier, attendu, utilisateur, rapporter);
  if (resultat.ok) await journaliser(utilisateur, "INSTALLATION_MAJ_VERIFIEE", version, attendu.slice(0, 16));
  return { ok: resultat.ok, permissionRequise: resultat.permissionRequise, cheminLocal: resultat.chemin || undefined, message: resultat.message };
}
