/**
 * Is this page a colleague's browser served by an owner device? Read before anything else at
 * start-up, so that a collaborator's browser never opens a local database of its own.
 */
import { APPLICATION } from "../../config/index.ts";
import { supportNatif } from "../../native/index.ts";
import type { InfoProprietaire } from "./contrat.ts";
import { signalDelai } from "./delai.ts";

export const CHEMIN_REJOINDRE = "/rejoindre-equipe";
export const NOM_MARQUEUR = "okavix-wifi-host";

export interface IndicesCollaborateur {
  /** The address's `invite` parameter, trimmed; empty when absent. */
  code: string;
  cheminRejoindre: boolean;
  /** The entry page carries the marker the collaboration server inserts. */
  marqueur: boolean;
}

export interface SourcesDetection {
  adresse?: { pathname: string; search: string };
  document?: Pick<Document, "querySelector">;
  natif?: () => boolean;
  fetch?: typeof fetch;
  /** Base address of the requests; empty for the page's own origin. */
  base?: string;
  /** An owner device that does not answer within this delay counts as a network error. */
  delaiMs?: number;
}

export function indicesCollaborateur(sources: Pick<SourcesDetection, "adresse" | "document"> = {}): IndicesCollaborateur {
  const adresse = sources.adresse ?? globalThis.location;
  const doc = sources.document ?? globalThis.document;
  const code = (new URLSearchParams(adresse?.search ?? "").get("invite") ?? "").trim();
  return {
    code,
    cheminRejoindre: (adresse?.pathname ?? "").includes(CHEMIN_REJOINDRE),
    marqueur: doc?.querySelector(`meta[name="${NOM_MARQUEUR}"]`) != null,
  };
}

function infoParDefaut(code: string): InfoProprietaire {
  return { app_nom: APPLICATION.nom, app_version: APPLICATION.version, structure_nom: "", revision: 0, code_invitation: code };
}

const texte = (valeur: unknown, defaut = "") => (typeof valeur === "string" ? valeur : defaut);

/** The owner device's information in collaborator mode, or null in owner mode. */
export async function detecterModeCollaborateur(sources: SourcesDetection = {}): Promise<InfoProprietaire | null> {
  const { code, cheminRejoindre, marqueur } = indicesCollaborateur(sources);
  const lienRejoindre = cheminRejoindre || code !== "";
  if ((sources.natif ?? supportNatif)() && !lienRejoindre) return null;
  if (!marqueur && !lienRejoindre) return null;
  const parLien = lienRejoindre ? infoParDefaut(code) : null;
  const requete = sources.fetch ?? globalThis.fetch.bind(globalThis);
  let reponse: Response;
  try {
    reponse = await requete(`${sources.base ?? ""}/api/wifi/info`, {
      headers: { Accept: "application/json" },
      cache: "no-store",
      credentials: "same-origin",
      signal: signalDelai(sources.delaiMs ?? 8000),
    });
  } catch {
    return parLien;
  }
  if (!reponse.ok) return parLien;
  if (!(reponse.headers.get("content-type") ?? "").includes("application/json")) return null;
  let corps: unknown;
  try {
    corps = await reponse.json();
  } catch {
    return parLien;
  }
  const info = corps && typeof corps === "object" ? (corps as Record<string, unknown>) : {};
  if (info.mode_principal !== true) return parLien;
  return {
    app_nom: texte(info.app_nom, APPLICATION.nom),
    app_version: texte(info.app_version, APPLICATION.version),
    structure_nom: texte(info.structure_nom),
    revision: typeof info.revision === "number" ? info.revision : 0,
    code_invitation: code,
  };
}
