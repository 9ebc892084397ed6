export * from "./hote.ts";
export * from "./base64.ts";
export * from "./wifi.ts";
export * from "./fichiers.ts";
export * from "./commandes.ts";
export * from "./cleSysteme.ts";
