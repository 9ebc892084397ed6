/**
 * The requests a colleague's browser sends to the owner device, each answer mapped to one result
 * object. Only a JSON answer counts as the owner device's word: a failed connection, a time-out or
 * any other answer (a captive portal, a proxy's page) is reported as `horsLigne`.
 */
import type { MutationEnAttente } from "./contrat.ts";
import { signalDelai } from "./delai.ts";
import { MESSAGES_COLLABORATEUR as M } from "./messages.ts";

export interface ReponseApi {
  ok: boolean;
  erreur?: string;
  /** The session is over (revoked, expired, account deactivated): back to the join screen. */
  revoque?: boolean;
  /** No answer from the owner's API. */
  horsLigne?: boolean;
  conflit?: boolean;
  current?: Record<string, unknown>;
  revision?: number;
  [cle: string]: unknown;
}

export interface ReponseSnapshot extends ReponseApi {
  /** 304: the snapshot did not change since `etag`. */
  inchange?: boolean;
  /** The validator to send next time. */
  etag?: string;
  /** "difference": only what changed since the revision sent; "complet" (or absent, older hosts): everything. */
  nature?: string;
  /** The history the revision belongs to: sent back with it. */
  lignee?: string;
}

/** The revision a phone holds, and the history it belongs to. */
export interface RevisionTenue {
  revision: number;
  lignee: string;
}

export interface OptionsApi {
  /** Base address (scheme, host, port) of the owner device; empty for the page's own origin. */
  base?: string;
  fetch?: typeof fetch;
  /** A request with no answer after this long counts as a network failure. */
  delaiMs?: number;
}

interface Echange {
  statut: number;
  corps: Record<string, unknown> | null;
  entetes: Headers;
}

const JSON_TYPE = "application/json";

function texteOuDefaut(valeur: unknown, defaut: string): string {
  return typeof valeur === "string" && valeur !== "" ? valeur : defaut;
}

export type ApiCollaborateur = ReturnType<typeof creerApiCollaborateur>;

export function creerApiCollaborateur(options: OptionsApi = {}) {
  const base = options.base ?? "";
  const requete = options.fetch ?? globalThis.fetch.bind(globalThis);
  const delaiMs = options.delaiMs ?? 15_000;

  /** The status and JSON body (none for 304), or null when the owner's API did not answer. */
  async function echanger(chemin: string, init: RequestInit): Promise<Echange | null> {
    try {
      const reponse = await requete(`${base}${chemin}`, {
        ...init,
        cache: "no-store",
        credentials: "same-origin",
        signal: signalDelai(delaiMs),
      });
      if (reponse.status === 304) return { statut: 304, corps: null, entetes: reponse.headers };
      // A server failure says nothing about the request itself: it is tried again later.
      if (reponse.status >= 500) return null;
      if (!(reponse.headers.get("content-type") ?? "").includes(JSON_TYPE)) return null;
      const corps: unknown = await reponse.json();
      if (!corps || typeof corps !== "object" || Array.isArray(corps)) return null;
      return { statut: reponse.status, corps: corps as Record<string, unknown>, entetes: reponse.headers };
    } catch {
      return null;
    }
  }

  const entetesJson = (token?: string): Record<string, string> => ({
    "Content-Type": JSON_TYPE,
    Accept: JSON_TYPE,
    ...(token !== undefined ? { Authorization: `Bearer ${token}` } : {}),
  });

  const tel = (echange: Echange | null): ReponseApi =>
    echange?.corps ? ({ ...echange.corps, ok: echange.corps.ok === true } as ReponseApi) : { ok: false, horsLigne: true };

  return {
    async rejoindre(code: string, deviceLabel: string): Promise<ReponseApi> {
      return tel(
        await echanger("/api/wifi/rejoindre", {
          method: "POST",
          headers: entetesJson(),
          body: JSON.stringify({ code: code.trim(), device_label: deviceLabel }),
        }),
      );
    },

    async sel(identifiant: string): Promise<ReponseApi> {
      const valeur = encodeURIComponent(identifiant.trim().toLowerCase());
      return tel(await echanger(`/api/wifi/salt?identifiant=${valeur}`, { method: "GET", headers: { Accept: JSON_TYPE } }));
    },

    async connexion(corps: Record<string, unknown>): Promise<ReponseApi> {
      return tel(await echanger("/api/wifi/login", { method: "POST", headers: entetesJson(), body: JSON.stringify(corps) }));
    },

    /** With `depuis`, the owner device may answer only what changed since that revision. */
    async snapshot(token: string, etag = "", depuis: RevisionTenue | null = null): Promise<ReponseSnapshot> {
      const entetes: Record<string, string> = { Authorization: `Bearer ${token}`, Accept: JSON_TYPE };
      if (etag) entetes["If-None-Match"] = etag;
      const requete = depuis ? `?depuis=${depuis.revision}&lignee=${encodeURIComponent(depuis.lignee)}` : "";
      const brut = await echanger(`/api/wifi/snapshot${requete}`, { method: "GET", headers: entetes });
      if (!brut) return { ok: false, erreur: M.reseauSnapshot };
      if (brut.statut === 304) return { ok: true, inchange: true, etag };
      if (brut.statut === 401 || brut.statut === 403) {
        return { ok: false, revoque: true, erreur: texteOuDefaut(brut.corps?.erreur, M.revoqueSnapshot) };
      }
      const reponse = tel(brut) as ReponseSnapshot;
      const recue = brut.entetes.get("etag");
      if (reponse.ok && recue) reponse.etag = recue;
      return reponse;
    },

    async mutation(token: string, mutation: MutationEnAttente, force: boolean): Promise<ReponseApi> {
      const corps = {
        op_uuid: mutation.op_uuid,
        type: mutation.type,
        table: mutation.table,
        ...(mutation.record !== undefined ? { record: mutation.record } : {}),
        ...(mutation.id !== undefined ? { id: mutation.id } : {}),
        ...(mutation.base_version !== undefined && mutation.base_version !== null ? { base_version: mutation.base_version } : {}),
        cree_le: mutation.cree_le,
        force,
      };
      const echange = await echanger("/api/wifi/mutate", { method: "POST", headers: entetesJson(token), body: JSON.stringify(corps) });
      if (!echange?.corps) return { ok: false, horsLigne: true, erreur: M.horsLigneEnvoi };
      const erreur = echange.corps.erreur;
      switch (echange.statut) {
        case 401:
          return { ok: false, revoque: true, erreur: texteOuDefaut(erreur, M.revoqueMutation) };
        case 403:
          return { ok: false, erreur: texteOuDefaut(erreur, M.refusRole) };
        case 409: {
          const current = echange.corps.current;
          return {
            ok: false,
            conflit: true,
            current: current && typeof current === "object" ? (current as Record<string, unknown>) : undefined,
            revision: typeof echange.corps.revision === "number" ? echange.corps.revision : undefined,
            erreur: texteOuDefaut(erreur, M.conflitVersion),
          };
        }
        default:
          return tel(echange);
      }
    },

    /** Failures are ignored: the token is already forgotten on this side. */
    async deconnexion(token: string): Promise<void> {
      await echanger("/api/wifi/logout", { method: "POST", headers: entetesJson(token), body: "{}" });
    },
  };
}
