/** The conflict window's texts for each compared side: column heads, where each came from, button labels. Pure. */
import type { CoteConflit } from "./cotesConflit.ts";
import { versionConflit } from "./resolutionConflit.ts";

export function enteteCote(cote: CoteConflit): string {
  if (cote.suppression) return "Suppression distante";
  const version = `(v${versionConflit(cote.fiche)})`;
  if (cote.role === "local") return `Ma version locale ${version}`;
  if (cote.role === "distant") return `Version distante / Maître ${version}`;
  return `Fiche enregistrée ${version}`;
}

function dateLisible(iso: string): string {
  const date = new Date(iso);
  return Number.isNaN(date.getTime()) ? "" : date.toLocaleString("fr-FR", { dateStyle: "short", timeStyle: "short" });
}

export function provenance(cote: CoteConflit): string {
  const date = dateLisible(cote.le);
  if (cote.suppression) return [cote.auteur ? `Supprimée par ${cote.auteur}` : "Supprimée", date ? `le ${date}` : ""].filter(Boolean).join(" ");
  const qui = cote.fiche === null ? "fiche supprimée" : cote.auteur ? `par ${cote.auteur}` : "";
  return [qui, date ? `le ${date}` : ""].filter(Boolean).join(", ");
}

/** Button texts: the two usual ones for a two-sided conflict, one per version otherwise. */
export function libelleChoix(cote: CoteConflit, cotes: readonly CoteConflit[]): string {
  const memeRole = cotes.filter((c) => c.role === cote.role).length > 1;
  const date = dateLisible(cote.le);
  if (cote.role === "enregistree") return "Garder la fiche enregistrée";
  if (cote.suppression) return memeRole ? `Appliquer la suppression de ${cote.auteur || "l'autre appareil"}${date ? ` (${date})` : ""}` : "Appliquer la suppression";
  if (cote.role === "local") return memeRole && date ? `Garder ma version locale (${date})` : "Garder ma version locale";
  if (!memeRole) return "Prendre la version distante";
  return `Prendre la version de ${cote.auteur || "l'autre appareil"}${date ? ` (${date})` : ""}`;
}
