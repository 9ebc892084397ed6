/** The device label a colleague's browser gives the owner device, read from its user-agent text. */

const REGLES: readonly { motif: RegExp; libelle: string }[] = [
  { motif: /android/i, libelle: "Téléphone / Tablette Android" },
  { motif: /iPhone|iPad|iOS/, libelle: "iPhone / iPad" },
  { motif: /Windows/, libelle: "Ordinateur Windows" },
  { motif: /Mac/, libelle: "Ordinateur Mac" },
];

export const LIBELLE_APPAREIL_AUTRE = "Navigateur collaborateur";

/** First matching rule wins: an Android phone's text also says "Linux", an iPad's also says "Mac". */
export function libelleAppareil(agent: string = globalThis.navigator?.userAgent ?? ""): string {
  return REGLES.find((regle) => regle.motif.test(agent))?.libelle ?? LIBELLE_APPAREIL_AUTRE;
}
