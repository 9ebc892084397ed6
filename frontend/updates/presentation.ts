/** Texts and figures of the updates screen, apart from the components. */
import type { Manifeste } from "./manifeste.ts";
import type { Progression } from "./installation.ts";

const OCTETS_PAR_MO = 1_048_576;

export function formaterMo(mo: number, decimales: number): string {
  return new Intl.NumberFormat("fr-FR", { minimumFractionDigits: decimales, maximumFractionDigits: decimales }).format(mo);
}

export function octetsEnMo(octets: number): number {
  return octets / OCTETS_PAR_MO;
}

function jjmmaaaa(instant: number): string {
  const d = new Date(instant);
  const deux = (n: number) => String(n).padStart(2, "0");
  return `${deux(d.getDate())}/${deux(d.getMonth() + 1)}/${d.getFullYear()}`;
}

/** "Version installée : 2.1.0", then the last check date or the offline-by-default note. */
export function ligneVersionInstallee(version: string, derniereVerification: number | null): string {
  const suite = derniereVerification ? ` · Dernière vérification : ${jjmmaaaa(derniereVerification)}` : " · 100 % hors ligne par défaut";
  return `Version installée : ${version}${suite}`;
}

/** "Empreinte vérifiée : 0123456789abcdef…", then the size in megabytes when the manifest gives one. */
export function ligneEmpreinte(manifeste: Manifeste, empreinte: string): string {
  const taille = Number(manifeste.size_bytes ?? 0);
  const suite = taille > 0 ? ` · Taille : ${formaterMo(octetsEnMo(taille), 1)} Mo` : "";
  return `Empreinte vérifiée : ${empreinte.slice(0, 16)}…${suite}`;
}

/** "42 %", then " (1,20 Mo / 3,10 Mo)" once megabytes were received. */
export function texteProgression(p: Progression): string {
  let texte = `${p.pourcentage} %`;
  if (p.moRecus !== undefined && p.moRecus > 0) {
    texte += ` (${formaterMo(p.moRecus, 2)} Mo`;
    if (p.moTotal !== undefined && p.moTotal > 0) texte += ` / ${formaterMo(p.moTotal, 2)} Mo`;
    texte += ")";
  }
  return texte;
}

/** Width of the progress bar: the percentage clamped to 2–100 %, so a start is visible. */
export function largeurBarre(pourcentage: number): string {
  return `${Math.min(100, Math.max(2, pourcentage))}%`;
}
