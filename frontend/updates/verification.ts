/**
 * The update check the user asks for: the manifest addresses in order, each through the host
 * (else the page's own fetch); the first parsable 2xx answer decides. Never throws.
 */
import { APPLICATION } from "../config/index.ts";
import { adressesManifeste } from "./adresses.ts";
import { lireManifesteViaHote, plateformeRequete, type ReponseManifeste } from "./hoteMaj.ts";
import { membresDuBonGenre, verifierManifeste, slugApplication, type Manifeste } from "./manifeste.ts";
import { MESSAGE_DONNEES_CONSERVEES, MESSAGE_HORS_LIGNE, MESSAGE_MANIFESTE_REFUSE } from "./messages.ts";
import { noterVerification } from "./rappel.ts";
import { comparerVersions } from "./versions.ts";

export interface ResultatVerification {
  ok: boolean;
  miseAJourDisponible: boolean;
  versionActuelle: string;
  derniereVersion?: string;
  manifeste?: Manifeste;
  message: string;
}

export interface DependancesVerification {
  version: string;
  lireViaHote(url: string): Promise<ReponseManifeste | null>;
  lireViaPage(url: string): Promise<{ status: number; body: string }>;
  plateforme(): Promise<string>;
  maintenant(): number;
  cles?: readonly string[];
}

const DELAI_PAGE_MS = 12_000;

async function lireViaPage(url: string): Promise<{ status: number; body: string }> {
  const abandon = new AbortController();
  const minuterie = setTimeout(() => abandon.abort(), DELAI_PAGE_MS);
  try {
    const reponse = await fetch(url, { method: "GET", headers: { Accept: "application/json" }, signal: abandon.signal });
    return { status: reponse.status, body: await reponse.text() };
  } finally {
    clearTimeout(minuterie);
  }
}

const DEPENDANCES: DependancesVerification = {
  version: APPLICATION.version,
  lireViaHote: lireManifesteViaHote,
  lireViaPage,
  plateforme: plateformeRequete,
  maintenant: () => Date.now(),
};

/** Status and body of one address, status 0 when neither the host nor the page got an answer. */
async function lireAdresse(url: string, d: DependancesVerification): Promise<{ status: number; body: string }> {
  const hote = await d.lireViaHote(url);
  if (hote && hote.status > 0) return { status: hote.status, body: hote.body };
  try {
    return await d.lireViaPage(url);
  } catch {
    return { status: 0, body: "" };
  }
}

export async function verifierMisesAJour(dependances: Partial<DependancesVerification> = {}): Promise<ResultatVerification> {
  const d = { ...DEPENDANCES, ...dependances };
  const versionActuelle = d.version;
  const adresses = adressesManifeste(slugApplication(), versionActuelle, await d.plateforme());
  for (const url of adresses) {
    const { status, body } = await lireAdresse(url, d);
    if (status < 200 || status > 299 || body.trim() === "") continue;
    let manifeste: Manifeste;
    try {
      manifeste = JSON.parse(body) as Manifeste;
    } catch {
      continue;
    }
    if (manifeste === null || typeof manifeste !== "object") continue;
    noterVerification(d.maintenant());
    if (!membresDuBonGenre(manifeste)) return { ok: false, miseAJourDisponible: false, versionActuelle, message: MESSAGE_MANIFESTE_REFUSE };
    if (manifeste.ok !== true || !manifeste.latest_version) {
      return {
        ok: true,
        miseAJourDisponible: false,
        versionActuelle,
        message: manifeste.message || `Vous utilisez déjà la dernière version certifiée (${versionActuelle}).`,
      };
    }
    const derniereVersion = String(manifeste.latest_version);
    if (comparerVersions(derniereVersion, versionActuelle) !== 1) {
      return {
        ok: true,
        miseAJourDisponible: false,
        versionActuelle,
        derniereVersion,
        message: `Votre application est à jour (version ${versionActuelle}). Vos données restent 100 % hors ligne.`,
      };
    }
    const verification = verifierManifeste(manifeste, d.cles);
    if (verification.valide) {
      return {
        ok: true,
        miseAJourDisponible: true,
        versionActuelle,
        derniereVersion,
        manifeste,
        message: `Nouvelle version ${derniereVersion} disponible et vérifiée. ${MESSAGE_DONNEES_CONSERVEES}`,
      };
    }
    return {
      ok: false,
      miseAJourDisponible: false,
      versionActuelle,
      derniereVersion,
      message: verification.raison || MESSAGE_MANIFESTE_REFUSE,
    };
  }
  return { ok: false, miseAJourDisponible: false, versionActuelle, message: MESSAGE_HORS_LIGNE };
}
