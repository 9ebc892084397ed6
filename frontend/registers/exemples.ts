// Sample records of the five modules, as offered by the dashboard and the settings screen.
import { effacerExemples, genererExemples } from "../data/index.ts";

/** Loads the samples not yet present; answers the count and the settings screen's message. */
export async function chargerExemples(identifiant: string): Promise<{ nombre: number; message: string }> {
  const nombre = await genererExemples(identifiant);
  return { nombre, message: `${nombre} exemples créés.` };
}

/** Removes every sample record (real and edited ones stay); answers the count and the message. */
export async function retirerExemples(identifiant: string): Promise<{ nombre: number; message: string }> {
  const nombre = await effacerExemples(identifiant);
  return { nombre, message: `${nombre} exemples supprimés (vos fiches réelles sont préservées).` };
}
