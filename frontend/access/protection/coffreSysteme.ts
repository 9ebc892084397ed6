/**
 * What the protection of the data key asks of the operating system's key store (the host's
 * commands, reached from the shell). "indisponible": no key store on this computer (Linux without
 * a secret service, a page without the desktop host): the password alone then keeps the key.
 */
export type OuvertureSysteme = { ok: true; cle: Uint8Array } | { ok: false; raison: "indisponible" | "refuse" };

export interface CoffreSysteme {
  /** The key wrapped by the system for this account and computer, or null when no key store is reachable. */
  proteger(cle: Uint8Array): Promise<Uint8Array | null>;
  ouvrir(enveloppe: Uint8Array): Promise<OuvertureSysteme>;
}

/** A computer without a key store: every key is kept by the password only. */
export const COFFRE_ABSENT: CoffreSysteme = {
  proteger: async () => null,
  ouvrir: async () => ({ ok: false, raison: "indisponible" }),
};
