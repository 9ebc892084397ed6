/**
 * The operating system's key store as the desktop host offers it to the data key's protection:
 * the user's keyring on Linux, the system's data protection on Windows. Without a desktop host
 * (a page in a plain browser), or when the store does not answer, the owner's password alone keeps
 * the key and the start asks for it.
 */
import type { CoffreSysteme } from "../access/protection/coffreSysteme.ts";
import { deprotegerCleSysteme, protegerCleSysteme } from "../native/index.ts";

export const coffreHote: CoffreSysteme = {
  async proteger(cle) {
    try {
      return await protegerCleSysteme(cle);
    } catch {
      return null;
    }
  },
  ouvrir: deprotegerCleSysteme,
};
