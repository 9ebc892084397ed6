export * from "./texte.ts";
