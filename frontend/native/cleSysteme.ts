// The data key wrapped by the operating system for the signed-in user, so the program opens its
// data without asking anything. Without a desktop host (a colleague's browser) or without a key
// store in the session, the answer is "indisponible": the owner's password opens the data instead.
import { base64EnOctets, octetsEnBase64 } from "./base64.ts";
import type { RaisonCleSysteme } from "./commandes.ts";
import { hoteBureau } from "./hote.ts";

export type { RaisonCleSysteme } from "./commandes.ts";

export type CleDeprotegee = { ok: true; cle: Uint8Array } | { ok: false; raison: RaisonCleSysteme };

/** A wrap the system could not make, with the reason to branch on. */
export class ErreurCleSysteme extends Error {
  constructor(
    readonly raison: RaisonCleSysteme,
    message: string,
  ) {
    super(message);
    this.name = "ErreurCleSysteme";
  }
}

const MESSAGE_SANS_HOTE = "Protection par le système indisponible dans ce navigateur.";

/**
 * The key wrapped by the system: an opaque blob to keep beside the data. Throws ErreurCleSysteme
 * when the system cannot wrap it (the reason says why); a key that is not 32 bytes is refused by
 * the host with its own message.
 */
export async function protegerCleSysteme(cle: Uint8Array): Promise<Uint8Array> {
  const hote = hoteBureau();
  if (!hote) throw new ErreurCleSysteme("indisponible", MESSAGE_SANS_HOTE);
  const reponse = await hote("proteger_cle", { cleBase64: octetsEnBase64(cle) });
  if (!reponse.ok) throw new ErreurCleSysteme(raisonConnue(reponse.raison), reponse.message);
  return base64EnOctets(reponse.blobBase64);
}

/**
 * The key a blob of protegerCleSysteme holds, or why not. Never throws: a host that fails to answer
 * (an older host without the command, a broken bridge) counts as no key store, so the password is asked.
 */
export async function deprotegerCleSysteme(blob: Uint8Array): Promise<CleDeprotegee> {
  const hote = hoteBureau();
  if (!hote) return { ok: false, raison: "indisponible" };
  try {
    const reponse = await hote("deproteger_cle", { blobBase64: octetsEnBase64(blob) });
    if (!reponse.ok) return { ok: false, raison: raisonConnue(reponse.raison) };
    return { ok: true, cle: base64EnOctets(reponse.cleBase64) };
  } catch {
    return { ok: false, raison: "indisponible" };
  }
}

/** A reason this page does not know is treated as a refusal: the blob is not used. */
function raisonConnue(raison: unknown): RaisonCleSysteme {
  return raison === "indisponible" ? "indisponible" : "refuse";
}
