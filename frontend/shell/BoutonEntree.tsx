/** A menu entry drawn as a button (drawers, side bar, bottom bar): its icon and its label. */
import { Icone } from "../commun/Icone.tsx";
import { PastilleRappel } from "../updates/coquille.ts";
import type { EntreeMenu } from "./menus.ts";

interface Props {
  entree: EntreeMenu;
  /** The bar's own class for its entries. */
  classe: string;
  /** Drawn filled with the accent colour. */
  actif: boolean;
  /** Announced as the page shown (an entry that opens a drawer is not a page). */
  pageCourante: boolean;
  testId: string;
  tailleIcone: number;
  libelle?: string;
  titre?: string;
  /** For an entry that opens a drawer: whether it is open, and the drawer's id while it is. */
  ouvert?: boolean;
  controle?: string;
  onChoisir(entree: EntreeMenu): void;
}

export function BoutonEntree({ entree, classe, actif, pageCourante, testId, tailleIcone, libelle = entree.libelle, titre, ouvert, controle, onChoisir }: Props) {
  const classes = [classe, actif ? "okavix-actif" : "", entree.destructif ? "okavix-destructif" : ""].filter(Boolean).join(" ");
  return (
    <button
      type="button"
      className={classes}
      aria-current={pageCourante ? "page" : undefined}
      aria-expanded={ouvert}
      aria-controls={ouvert ? controle : undefined}
      title={titre}
      onClick={() => onChoisir(entree)}
      data-testid={testId}
    >
      <Icone nom={entree.icone} taille={tailleIcone} />
      <span>{libelle}</span>
      {entree.rappel && <PastilleRappel />}
    </button>
  );
}
