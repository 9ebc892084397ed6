import type { Plugin } from "vite";

export const ICONES: Readonly<Record<string, string>>;
export function fichierIcone(nom: string): string;
export function elementsIcone(nom: string): Array<[string, Record<string, string>]>;
export function iconesInterface(): Plugin;
