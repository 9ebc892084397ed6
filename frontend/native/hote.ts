// Host lookups: the desktop window's invoke function, or the mobile host's plug-in.
// Repeated at every call: a page that gains or loses a host is handled on the next call.
import { appelHote, type AppelHote, type InvokeBrut } from "./commandes.ts";

type PluginMobile = Record<string, ((args?: Record<string, unknown>) => Promise<unknown>) | undefined>;

interface FenetreAvecHotes {
  __OKAVIX__?: { core?: { invoke?: InvokeBrut } };
  __OKAVIX_INTERNALS__?: { invoke?: InvokeBrut };
  Capacitor?: {
    isNativePlatform?: () => boolean;
    Plugins?: { OkavixNative?: PluginMobile };
  };
}

function globale(): FenetreAvecHotes {
  return globalThis as unknown as FenetreAvecHotes;
}

/** The desktop host's invoke function (public namespace first, then the internal one), or nothing. */
function invokeBureau(): InvokeBrut | null {
  const g = globale();
  const core = g.__OKAVIX__?.core;
  if (core && typeof core.invoke === "function") return core.invoke.bind(core);
  const internes = g.__OKAVIX_INTERNALS__;
  if (internes && typeof internes.invoke === "function") return internes.invoke.bind(internes);
  return null;
}

/** Typed calls of the desktop host's commands, or nothing without a desktop host. */
export function hoteBureau(): AppelHote | null {
  const invoke = invokeBureau();
  return invoke ? appelHote(invoke) : null;
}

/** The mobile host's plug-in object, or nothing. */
export function hoteMobile(): PluginMobile | null {
  const capacitor = globale().Capacitor;
  try {
    if (!capacitor || typeof capacitor.isNativePlatform !== "function" || !capacitor.isNativePlatform()) return null;
  } catch {
    return null;
  }
  return capacitor.Plugins?.OkavixNative ?? null;
}

/** A method of the mobile host's plug-in, or nothing when the host or the method is absent. */
export function methodeMobile(nom: string): ((args?: Record<string, unknown>) => Promise<unknown>) | null {
  const plugin = hoteMobile();
  const methode = plugin?.[nom];
  return typeof methode === "function" ? methode.bind(plugin) : null;
}

export function supportNatif(): boolean {
  return hoteBureau() !== null || hoteMobile() !== null;
}

export type Plateforme = "android" | "windows" | "web";

export function plateforme(): Plateforme {
  if (hoteMobile()) return "android";
  if (hoteBureau()) return "windows";
  return "web";
}

/** The text of a host rejection (an Error, a text, or anything else). */
export function texteErreur(erreur: unknown): string {
  if (erreur instanceof Error) return erreur.message;
  if (typeof erreur === "string") return erreur;
  try {
    return JSON.stringify(erreur);
  } catch {
    return String(erreur);
  }
}
