/**
 * The operating system's key store as the desktop host offers it to the data key's protection.
 * This host has no key-store commands: the owner's password alone keeps the key, and the start
 * asks for it.
 */
import { COFFRE_ABSENT, type CoffreSysteme } from "../access/protection/coffreSysteme.ts";

export const coffreHote: CoffreSysteme = COFFRE_ABSENT;
