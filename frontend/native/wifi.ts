// Wrappers of the collaboration commands: desktop host first, then the mobile host, then a
// fallback that makes a plain browser behave as a device without a server.
import type { ResultatConfirmation, ResultatDifference, ResultatSnapshot, ResultatTirage, StatutServeurWifi } from "./commandes.ts";
import { octetsEnBase64 } from "./base64.ts";
import { hoteBureau, methodeMobile } from "./hote.ts";

export const PORT_WIFI_PAR_DEFAUT = 47820;

export function statutParDefaut(): StatutServeurWifi {
  return { actif: false, ip: "127.0.0.1", port: PORT_WIFI_PAR_DEFAUT, url_base: "", sessions: [], revision: 0 };
}

/** The mobile host answers with an object whose `json` member holds the JSON text. */
async function jsonMobile<T>(reponse: unknown): Promise<T> {
  return JSON.parse(String((reponse as { json?: unknown } | null)?.json)) as T;
}

export async function demarrerServeurWifi(snapshotJson: string, port = PORT_WIFI_PAR_DEFAUT): Promise<StatutServeurWifi> {
  const hote = hoteBureau();
  if (hote) return hote("demarrer_serveur_wifi", { port, snapshotJson });
  const mobile = methodeMobile("startWifiServer");
  if (mobile) return jsonMobile(await mobile({ port, snapshotJson }));
  return { ...statutParDefaut(), url_base: globalThis.location?.origin ?? "" };
}

export async function arreterServeurWifi(): Promise<unknown> {
  const hote = hoteBureau();
  if (hote) {
    await hote("arreter_serveur_wifi", {});
    return { ok: true };
  }
  const mobile = methodeMobile("stopWifiServer");
  if (mobile) return mobile();
  return { ok: true };
}

/** Never fails: any problem gives the default status. */
export async function etatServeurWifi(): Promise<StatutServeurWifi> {
  try {
    const hote = hoteBureau();
    if (hote) return await hote("etat_serveur_wifi", {});
    const mobile = methodeMobile("wifiServerStatus");
    if (mobile) return await jsonMobile(await mobile());
  } catch {
    return statutParDefaut();
  }
  return statutParDefaut();
}

export async function majSnapshotWifi(snapshotJson: string): Promise<ResultatSnapshot> {
  const hote = hoteBureau();
  if (hote) return hote("maj_snapshot_wifi", { snapshotJson });
  const mobile = methodeMobile("updateWifiSnapshot");
  if (mobile) return jsonMobile(await mobile({ snapshotJson }));
  return { ok: false, revision: 0 };
}

/**
 * Publishes what changed since the publish named `base` (the whole snapshot when `base` is empty).
 * Null from a host that cannot take differences (the mobile one, a plain browser): publish the whole
 * snapshot with majSnapshotWifi.
 */
export async function majDifferenceWifi(base: string, differenceJson: string): Promise<ResultatDifference | null> {
  const hote = hoteBureau();
  if (hote) return hote("maj_difference_wifi", { base, differenceJson });
  return null;
}

export async function tirerMutationsWifi(): Promise<ResultatTirage> {
  const hote = hoteBureau();
  if (hote) return hote("tirer_mutations_wifi", {});
  const mobile = methodeMobile("pullWifiMutations");
  if (mobile) return jsonMobile(await mobile());
  return { mutations: [], sessions: [], revision: 0 };
}

/**
 * Tells the host that the pulled batch `lot` is stored: it stops offering it. A host without
 * confirmation (the mobile one) hands each change out once and has nothing to be told.
 */
export async function confirmerMutationsWifi(lot: number): Promise<ResultatConfirmation | null> {
  const hote = hoteBureau();
  if (hote) return hote("confirmer_mutations_wifi", { lot: String(lot) });
  return null;
}

export async function revoquerSessionWifi(token: string): Promise<unknown> {
  const hote = hoteBureau();
  if (hote) {
    await hote("revoquer_session_wifi", { token });
    return { ok: true };
  }
  const mobile = methodeMobile("revokeWifiSession");
  if (mobile) return mobile({ token });
  return { ok: true };
}

export const OCTETS_CLE_ETAT_WIFI = 32;

/** The host keeps sealed changes that this key does not open: they stay in its state file, untouched. */
export class ErreurCleEtatRefusee extends Error {
  readonly code = "cle_etat_refusee";
  constructor(readonly illisibles: number) {
    super("Des modifications de collaborateurs en attente ne s'ouvrent pas avec la clé de cet appareil : le serveur Wi-Fi local les conserve telles quelles.");
    this.name = "ErreurCleEtatRefusee";
  }
}

/**
 * Hands the host the key that seals colleagues' pending changes in its state file (until then it
 * keeps new ones in memory only). Nothing to do without a desktop host. Rejects with
 * ErreurCleEtatRefusee when kept changes do not open with it, and with the host's error otherwise.
 */
export async function definirCleEtatWifi(cle: Uint8Array): Promise<void> {
  if (cle.length !== OCTETS_CLE_ETAT_WIFI) {
    throw new Error(`La clé de chiffrement de l'état Wi-Fi doit faire ${OCTETS_CLE_ETAT_WIFI} octets (reçu : ${cle.length}).`);
  }
  const hote = hoteBureau();
  if (!hote) return;
  const reponse = await hote("definir_cle_etat_wifi", { cleBase64: octetsEnBase64(cle) });
  if (!reponse.ok) throw new ErreurCleEtatRefusee(reponse.illisibles ?? 0);
}
