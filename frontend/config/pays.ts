export interface Pays {
  nom: string;
  code: string;
  /** Dialling code. */
  indicatif: string;
  /** ISO currency code. */
  devise: string;
  /** The currency as shown next to amounts. */
  deviseAffichee: string;
}

/** Countries offered at set-up and in the settings, in display order. */
export const PAYS: readonly Pays[] = [
  { nom: "Cameroun", code: "CM", indicatif: "+237", devise: "XAF", deviseAffichee: "FCFA" },
  { nom: "République centrafricaine", code: "CF", indicatif: "+236", devise: "XAF", deviseAffichee: "FCFA" },
  { nom: "République du Congo", code: "CG", indicatif: "+242", devise: "XAF", deviseAffichee: "FCFA" },
  { nom: "Gabon", code: "GA", indicatif: "+241", devise: "XAF", deviseAffichee: "FCFA" },
  { nom: "Tchad", code: "TD", indicatif: "+235", devise: "XAF", deviseAffichee: "FCFA" },
  { nom: "Bénin", code: "BJ", indicatif: "+229", devise: "XOF", deviseAffichee: "FCFA" },
  { nom: "Burkina Faso", code: "BF", indicatif: "+226", devise: "XOF", deviseAffichee: "FCFA" },
  { nom: "Côte d'Ivoire", code: "CI", indicatif: "+225", devise: "XOF", deviseAffichee: "FCFA" },
  { nom: "Mali", code: "ML", indicatif: "+223", devise: "XOF", deviseAffichee: "FCFA" },
  { nom: "Niger", code: "NE", indicatif: "+227", devise: "XOF", deviseAffichee: "FCFA" },
  { nom: "Sénégal", code: "SN", indicatif: "+221", devise: "XOF", deviseAffichee: "FCFA" },
  { nom: "Togo", code: "TG", indicatif: "+228", devise: "XOF", deviseAffichee: "FCFA" },
  { nom: "République démocratique du Congo", code: "CD", indicatif: "+243", devise: "CDF", deviseAffichee: "CDF" },
];

export const CODE_PAYS_DEFAUT = "CG";

/** The country of that code; an unknown code gives the Republic of the Congo. */
export function paysParCode(code: string | null | undefined): Pays {
  return (
    PAYS.find((p) => p.code === code) ?? (PAYS.find((p) => p.code === CODE_PAYS_DEFAUT) as Pays)
  );
}

/** How a country reads in a select: name, dialling code and shown currency. */
export function libellePays(pays: Pays): string {
  return `${pays.nom} (${pays.indicatif} — ${pays.deviseAffichee})`;
}
