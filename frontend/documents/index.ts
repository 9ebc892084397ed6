export * from "./texte.ts";
export * from "./a4/index.ts";
export * from "./visualiseur/index.ts";
export * from "./modules/index.ts";
