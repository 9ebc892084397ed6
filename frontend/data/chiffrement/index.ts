// Encryption at rest of the owner's data: the key in memory, the cipher, the sealed rows and texts,
// the migration of a clear database and the key derived for the host's state file.
export { installerCleDonnees, oublierCleDonnees, cleDonneesInstallee, surInstallationCle, LONGUEUR_CLE_DONNEES } from "./cleActive.ts";
export { sceller, ouvrir, ErreurDechiffrement, VERSION_SCELLE, LONGUEUR_NONCE, LONGUEUR_ETIQUETTE } from "./chiffreur.ts";
export { CLE_META_PROTECTION } from "./champsClairs.ts";
export { CHAMP_SCELLE, ErreurScellement } from "./ligneScellee.ts";
export { chiffrerBaseEnPlace, baseContientDesLignesEnClair, resteDesLignesASceller, ACTION_CHIFFREMENT_BASE, CLE_META_BASE_SCELLEE } from "./migration.ts";
export { scellerTexte, ouvrirTexte, PREFIXE_TEXTE_SCELLE } from "./texteScelle.ts";
export { deriverCleEtatWifi, INFO_CLE_ETAT_WIFI } from "./cleEtatWifi.ts";
export { OUVERTURES_MAX, CARACTERES_MAX } from "./cacheOuvertures.ts";
