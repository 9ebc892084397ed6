// The Roboto family as pdfmake's standard font files provide it.

export const FICHIERS_ROBOTO = {
  normal: "Roboto-Regular.ttf",
  bold: "Roboto-Medium.ttf",
  italics: "Roboto-Italic.ttf",
  bolditalics: "Roboto-MediumItalic.ttf",
} as const;

export type PolicesPdf = Record<string, Record<keyof typeof FICHIERS_ROBOTO, string>>;

/** The Roboto declaration for these font files; a missing variant falls back to the regular file. */
export function policesRoboto(fichiers: Readonly<Record<string, unknown>>): PolicesPdf {
  const variante = (nom: string) => (nom in fichiers ? nom : FICHIERS_ROBOTO.normal);
  return {
    Roboto: {
      normal: FICHIERS_ROBOTO.normal,
      bold: variante(FICHIERS_ROBOTO.bold),
      italics: variante(FICHIERS_ROBOTO.italics),
      bolditalics: variante(FICHIERS_ROBOTO.bolditalics),
    },
  };
}
