/** The collaborators' devices as the host's server status lists them. */
import type { SessionWifi } from "../../native/index.ts";

export interface AppareilConnecte {
  token: string;
  compteId: string;
  identifiant: string;
  nomComplet: string;
  role: string;
  appareil: string;
  derniereActiviteMs: number | null;
}

const texte = (valeur: unknown) => (typeof valeur === "string" ? valeur : "");

/** The sessions that still count: with a token and not ended. */
export function appareilsConnectes(sessions: readonly SessionWifi[]): AppareilConnecte[] {
  return sessions
    .filter((s) => texte(s.token) && s.revoquee !== true)
    .map((s) => ({
      token: texte(s.token),
      compteId: texte(s.compte_id),
      identifiant: texte(s.identifiant),
      nomComplet: texte(s.nom_complet),
      role: texte(s.role) || "operateur",
      appareil: texte(s.device_label),
      derniereActiviteMs: typeof s.derniere_activite_ms === "number" ? s.derniere_activite_ms : null,
    }));
}

/** "identifiant (device label)", as the journal and the message name a device. */
export const texteAppareil = (a: AppareilConnecte) => `${a.identifiant} (${a.appareil})`;

export function heureLocale(ms: number | null): string {
  if (ms === null) return "—";
  const d = new Date(ms);
  return [d.getHours(), d.getMinutes(), d.getSeconds()].map((n) => String(n).padStart(2, "0")).join(":");
}
