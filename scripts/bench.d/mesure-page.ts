// Shared by the window and browser measurements of documents and backups: timing an action inside
// the page, medians, sizes, and signing in again after a reload.
import { readFileSync } from "node:fs";
import { cpus } from "node:os";
import { PIN, attendre, cliquer, ouvrirDonneesSiDemande, present, saisir, scellerLignesClairesSiDemande } from "../../tests/e2e/page.ts";
import type { Navigateur } from "../../tests/e2e/harness.ts";
import type { MODULES } from "../../frontend/config/index.ts";

/** Every wait of these measurements is bounded by this. */
export const DELAI_MS = 180000;

/**
 * Runs `action` (page code) and answers the milliseconds until `fini` (a page expression) holds,
 * checked every 20 ms with timers rather than frames: a busy page still gets there, and the
 * figure does not wait for a paint that the user does not need.
 */
export async function mesurer(nav: Navigateur, action: string, fini: string): Promise<number> {
  await nav.setTimeout({ script: DELAI_MS + 10000 });
  return nav.execute(
    (codeAction: string, codeFini: string, delai: number) =>
      new Promise<number>((ok, ko) => {
        const agir = new Function(codeAction) as () => void;
        const estFini = new Function(`return (${codeFini});`) as () => boolean;
        const debut = performance.now();
        agir();
        const verifier = () => {
          if (estFini()) ok(performance.now() - debut);
          else if (performance.now() - debut > delai) ko(new Error(`not done after ${delai} ms: ${codeFini}`));
          else setTimeout(verifier, 20);
        };
        verifier();
      }),
    action,
    fini,
    DELAI_MS,
  );
}

export function mediane(valeurs: readonly number[]): number {
  const t = [...valeurs].sort((a, b) => a - b);
  return t[Math.floor(t.length / 2)];
}

/** "median 2.41 s (min 2.30, max 2.77)" */
export function resume(ms: readonly number[]): string {
  const s = (v: number) => (v / 1000).toFixed(2);
  return `median ${s(mediane(ms))} s (min ${s(Math.min(...ms))}, max ${s(Math.max(...ms))}; ${ms.length} runs)`;
}

/**
 * "load 3.10 on 2 cores": these figures move with whatever else the machine runs (a busy
 * machine multiplies them), so each is printed with the load at that moment.
 */
export function chargeMachine(): string {
  const une = readFileSync("/proc/loadavg", "utf8").split(" ")[0];
  return `load ${une} on ${cpus().length} cores`;
}

export const mo = (octets: number) => `${(octets / 1024 / 1024).toFixed(2)} MB (${octets} bytes)`;

/** Page code clicking the element of that `data-testid`. */
export const cliquerDansLaPage = (id: string) => `document.querySelector('[data-testid="${id}"]').click();`;

/** Page expression: the text of the element of that `data-testid`, or "". */
export const texteDansLaPage = (selecteur: string) => `(document.querySelector('${selecteur}')?.textContent ?? "")`;

/**
 * Reloads the page (the shell reads the identity again); gives the data password and the PIN when
 * asked, and lets the owner's start seal the rows the measure wrote in clear, as the data are then.
 */
export async function recharger(nav: Navigateur, delai = DELAI_MS): Promise<void> {
  await nav.refresh();
  await nav.waitUntil(
    async () => {
      // Without a system key store the new page asks for the data password first.
      await ouvrirDonneesSiDemande(nav);
      await scellerLignesClairesSiDemande(nav);
      return (await present(nav, "ecran-connexion")) || (await present(nav, "ecran-accueil"));
    },
    {
      timeout: delai,
      timeoutMsg: "neither the sign-in screen nor the dashboard after the reload",
    },
  );
  if (await present(nav, "ecran-connexion")) {
    await saisir(nav, "connexion-pin", PIN);
    await cliquer(nav, "connexion-deverrouiller");
  }
  await attendre(nav, "ecran-accueil", 60000);
}

/** `nombre` records shaped like the module's samples, with a longer summary text, one every `pasMs` from `depuis`. */
export function fichesDuModule(module: (typeof MODULES)[number], nombre: number, prefixe: string, depuis: number, pasMs: number): Record<string, unknown>[] {
  return Array.from({ length: nombre }, (_, i) => {
    const instant = new Date(depuis + i * pasMs).toISOString();
    return {
      ...module.exemples[i % module.exemples.length],
      observations: `Dossier ${i} : entretien, pièces remises, orientation proposée et suivi convenu avec la personne reçue.`,
      id: `${prefixe}-${module.id}-${i}`,
      op_uuid: `op-${prefixe}-${module.id}-${i}`,
      version_enregistrement: (i % 4) + 1,
      cree_le: instant,
      modifie_le: instant,
      est_exemple: false,
      est_formation: false,
    };
  });
}

const MESSAGE_PARAMETRES = texteDansLaPage('[data-testid="parametres-message"] span');

/**
 * Types the passphrase in the open backup dialog and validates it: the milliseconds until the
 * settings screen's message changes, and that message.
 */
export async function validerModaleSauvegarde(nav: Navigateur, phrase: string): Promise<[number, string]> {
  await saisir(nav, "sauvegarde-phrase", phrase);
  await nav.execute(`window.__messageAvant = ${MESSAGE_PARAMETRES};`);
  const ms = await mesurer(nav, cliquerDansLaPage("sauvegarde-valider"), `${MESSAGE_PARAMETRES} !== window.__messageAvant && ${MESSAGE_PARAMETRES} !== ""`);
  return [ms, await nav.execute(`return ${MESSAGE_PARAMETRES};`)];
}

/** An encrypted backup exported from the settings screen: the milliseconds from the click to the file written. */
export async function exporterSauvegardeDepuisParametres(nav: Navigateur, phrase: string): Promise<number> {
  await cliquer(nav, "parametres-sauvegarde-exporter");
  await attendre(nav, "modal-sauvegarde");
  const [ms, message] = await validerModaleSauvegarde(nav, phrase);
  if (!message.startsWith("Sauvegarde chiffrée AES-256-GCM créée. ")) throw new Error(`backup not exported: ${message}`);
  return ms;
}
