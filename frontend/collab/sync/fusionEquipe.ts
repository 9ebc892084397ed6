/**
 * How accounts and invitations changed on the collaboration server come back to the owner's
 * lists. The server may only change credentials (first access) and invitation statuses; the
 * owner's activation, role, removals and final statuses always stand.
 */
import type { Compte } from "../../access/compte.ts";
import type { Invitation } from "../equipe/invitations.ts";

/** The only account fields a collaborator may change from the server: his own credentials. */
export const CHAMPS_IDENTIFIANTS = ["sel_hex", "pin_hash_hex", "mot_de_passe_hash_hex", "premier_acces"] as const;

/** Statuses the owner set that nothing pulled may change. */
const STATUTS_DEFINITIFS_PROPRIETAIRE = new Set(["consommee", "annulee"]);

function estObjet(valeur: unknown): valeur is Record<string, unknown> {
  return typeof valeur === "object" && valeur !== null && !Array.isArray(valeur);
}

/**
 * The owner's accounts whose credentials changed on the server, each with only those fields
 * taken over. Accounts the owner no longer holds are not brought back.
 */
export function comptesAvecIdentifiantsTires(locaux: readonly Compte[], tires: unknown): Compte[] {
  if (!Array.isArray(tires)) return [];
  const parId = new Map(tires.filter(estObjet).map((c) => [String(c.id ?? ""), c]));
  const modifies: Compte[] = [];
  for (const local of locaux) {
    const tire = parId.get(local.id);
    if (!tire) continue;
    const copie: Record<string, unknown> = { ...local };
    let change = false;
    for (const champ of CHAMPS_IDENTIFIANTS) {
      if (!(champ in tire)) continue;
      const valeur = champ === "premier_acces" ? tire[champ] === true : typeof tire[champ] === "string" ? tire[champ] : undefined;
      if (valeur === undefined || copie[champ] === valeur) continue;
      copie[champ] = valeur;
      change = true;
    }
    if (change) modifies.push(copie as unknown as Compte);
  }
  return modifies;
}

/**
 * The owner's invitation list with the statuses pulled from the server, matched by code.
 * Entries only the owner holds stay; pulled entries the owner no longer holds are not added;
 * an entry the owner consumed or cancelled keeps its status.
 */
export function invitationsFusionnees(locales: readonly Invitation[], tirees: unknown): Invitation[] {
  if (!Array.isArray(tirees)) return [...locales];
  const parCode = new Map(tirees.filter(estObjet).map((i) => [String(i.code ?? ""), i]));
  return locales.map((locale) => {
    const tiree = parCode.get(String(locale.code));
    if (!tiree || typeof tiree.statut !== "string" || STATUTS_DEFINITIFS_PROPRIETAIRE.has(String(locale.statut))) return locale;
    if (tiree.statut === locale.statut) return locale;
    // The server says why it cancelled an invitation (too many wrong codes): the team screen shows it.
    const motif = typeof tiree.motif_annulation === "string" ? { motif_annulation: tiree.motif_annulation } : {};
    return { ...locale, statut: tiree.statut, ...motif };
  });
}
