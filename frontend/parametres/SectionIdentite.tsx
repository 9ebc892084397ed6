/** Identity section: every keystroke changes the identity in force; the submit button stores it. */
import type { FormEvent } from "react";
import { PAYS, libellePays } from "../config/index.ts";
import type { Structure } from "../data/structure.ts";
import { avecPays } from "./identite.ts";

interface Props {
  structure: Structure;
  onModifier(structure: Structure): void;
  onEnregistrer(): void;
}

type ChampTexte = "nomOrganisme" | "villeSignature" | "signataireFonction" | "signataireNom";

const CHAMPS: ReadonlyArray<[ChampTexte, string]> = [
  ["nomOrganisme", "Entreprise *"],
  ["villeSignature", "Ville signature"],
  ["signataireFonction", "Fonction"],
  ["signataireNom", "Signataire"],
];

export function SectionIdentite({ structure, onModifier, onEnregistrer }: Props) {
  const soumettre = (evenement: FormEvent) => {
    evenement.preventDefault();
    onEnregistrer();
  };
  const champ = ([cle, libelle]: [ChampTexte, string]) => (
    <label key={cle} className="okavix-champ">
      <span className="okavix-libelle">{libelle}</span>
      <input type="text" value={structure[cle]} data-testid={`parametres-${cle}`} onChange={(e) => onModifier({ ...structure, [cle]: e.target.value })} />
    </label>
  );
  return (
    <section className="okavix-card okavix-parametres-section" data-testid="parametres-section-identite">
      <form onSubmit={soumettre} noValidate>
        <h2 className="okavix-section-titre">Identité de votre entreprise et documents A4</h2>
        {champ(CHAMPS[0])}
        <label className="okavix-champ">
          <span className="okavix-libelle">Pays & devise</span>
          <select value={structure.paysCode} data-testid="parametres-pays" onChange={(e) => onModifier(avecPays(structure, e.target.value))}>
            {PAYS.map((pays) => (
              <option key={pays.code} value={pays.code}>
                {libellePays(pays)}
              </option>
            ))}
          </select>
        </label>
        {CHAMPS.slice(1).map(champ)}
        <label className="okavix-champ">
          <span className="okavix-libelle">Mentions en-tête A4</span>
          <textarea rows={3} value={structure.mentionsDroite} data-testid="parametres-mentionsDroite" onChange={(e) => onModifier({ ...structure, mentionsDroite: e.target.value })} />
        </label>
        <button type="submit" className="okavix-btn okavix-btn-primaire" data-testid="parametres-enregistrer-identite">
          Enregistrer l'identité
        </button>
      </form>
    </section>
  );
}
