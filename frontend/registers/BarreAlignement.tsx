// The alignment toolbar of a module's list: target, scope, horizontal and vertical alignment,
// padding and reset. Every choice is stored at once by the alignment hook.
import type { ModuleDefinition } from "../config/index.ts";
import type { AlignementHorizontal, AlignementVertical, Densite } from "../documents/index.ts";
import { libelleCible, type AlignementModule, type PorteeAlignement } from "./useAlignementModule.ts";

const PORTEES: readonly [PorteeAlignement, string][] = [
  ["cellule", "Cellule"],
  ["colonne", "Colonne"],
];
const HORIZONTAUX: readonly [AlignementHorizontal, string][] = [
  ["left", "Gauche"],
  ["center", "Centré"],
  ["right", "Droite"],
];
const VERTICAUX: readonly [AlignementVertical, string][] = [
  ["top", "Haut"],
  ["middle", "Milieu"],
  ["bottom", "Bas"],
];
const MARGES: readonly [Densite, string][] = [
  ["compact", "Compact"],
  ["normal", "Normal"],
  ["confort", "Confort"],
];

function Groupe<T extends string>(p: {
  titre: string;
  prefixe: string;
  choix: readonly [T, string][];
  actif: T | null;
  desactive?: boolean;
  onChoix: (valeur: T) => void;
}) {
  return (
    <div className="okavix-align-groupe" role="group" aria-label={p.titre}>
      <span className="okavix-muted">{p.titre}</span>
      {p.choix.map(([valeur, libelle]) => (
        <button
          key={valeur}
          type="button"
          className={p.actif === valeur ? "okavix-btn actif" : "okavix-btn"}
          aria-pressed={p.actif === valeur}
          data-testid={`${p.prefixe}-${valeur}`}
          disabled={p.desactive}
          onClick={() => p.onChoix(valeur)}
        >
          {libelle}
        </button>
      ))}
    </div>
  );
}

export function BarreAlignement({ module, alignement }: { module: ModuleDefinition; alignement: AlignementModule }) {
  const champ = alignement.cible ? module.champs.find((c) => c.cle === alignement.cible!.cle) : undefined;
  const effectif = alignement.effectifCible(champ);
  const sansCible = !alignement.cible;
  return (
    <div
      className="okavix-barre-alignement okavix-card"
      role="toolbar"
      aria-label="Alignement et espacement des cellules du tableau"
      data-testid="barre-alignement-cellules"
    >
      <strong data-testid="align-cible-label">{libelleCible(alignement.cible)}</strong>
      <Groupe titre="Portée" prefixe="align-portee" choix={PORTEES} actif={alignement.portee} onChoix={alignement.setPortee} />
      <Groupe
        titre="Horizontal"
        prefixe="align-h"
        choix={HORIZONTAUX}
        actif={effectif?.h ?? null}
        desactive={sansCible}
        onChoix={(h) => alignement.choisir({ h })}
      />
      <Groupe
        titre="Vertical"
        prefixe="align-v"
        choix={VERTICAUX}
        actif={effectif?.v ?? null}
        desactive={sansCible}
        onChoix={(v) => alignement.choisir({ v })}
      />
      <Groupe
        titre="Marges"
        prefixe="align-pad"
        choix={MARGES}
        actif={effectif?.pad ?? alignement.reglages.densiteGlobale}
        onChoix={(pad) => alignement.choisir({ pad })}
      />
      <button type="button" className="okavix-btn" data-testid="align-reset" onClick={alignement.reinitialiser}>
        Réinitialiser
      </button>
    </div>
  );
}
