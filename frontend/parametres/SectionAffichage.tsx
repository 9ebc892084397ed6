/** Form display sliders, the backup buttons and the sample records. */
import { ChoixFichierSauvegarde } from "../backup/index.ts";
import { PastilleRappel } from "../commun/PastilleRappel.tsx";

export interface ValeursAffichage {
  hauteurChampPx: number;
  espacementLibellePx: number;
}

interface Props {
  telephone: boolean;
  affichage: ValeursAffichage;
  defautsAffichage: ValeursAffichage;
  exemplesEnCours: boolean;
  onAffichage(valeurs: ValeursAffichage): void;
  /** Opens the updates screen; no button where that screen cannot be opened. */
  onMisesAJour?(): void;
  /** An update check is due: the button carries the reminder dot. */
  rappelMiseAJour: boolean;
  onExporterSauvegarde(): void;
  onRestaurerSauvegarde(fichier: Blob): void;
  onGenererExemples(): void;
  onEffacerExemples(): void;
}

export function SectionAffichage(props: Props) {
  const { telephone, affichage, defautsAffichage } = props;
  const unite = telephone ? "dp" : "px";
  const curseur = (cle: keyof ValeursAffichage, libelle: string, min: number, max: number) => (
    <label className="okavix-champ okavix-parametres-curseur">
      <span className="okavix-libelle">
        {libelle} ({affichage[cle]}
        {unite})
      </span>
      <input
        type="range"
        min={min}
        max={max}
        step={1}
        value={affichage[cle]}
        data-testid={`parametres-${cle}`}
        onChange={(e) => props.onAffichage({ ...affichage, [cle]: Number(e.target.value) })}
      />
    </label>
  );
  return (
    <section className="okavix-card okavix-parametres-section" data-testid="parametres-section-affichage">
      <h2 className="okavix-section-titre">Affichage des formulaires, sauvegardes chiffrées et mises à jour</h2>
      {curseur("hauteurChampPx", "Hauteur", 40, 56)}
      {curseur("espacementLibellePx", "Écart libellé", 2, 16)}
      <div className="okavix-card okavix-parametres-apercu-saisie">
        <strong>Aperçu immédiat (mémorisé pour votre compte)</strong>
        <label className="okavix-champ">
          <span className="okavix-libelle">Exemple de libellé</span>
          <input
            type="text"
            readOnly
            value={telephone ? "Saisie 40 dp / 2 dp — compacte et confortable" : "Saisie confortable 16 px — hauteur et espacement appliqués"}
            data-testid="parametres-apercu-saisie"
          />
        </label>
      </div>
      <div className="okavix-parametres-actions">
        <button type="button" className="okavix-btn" data-testid="parametres-affichage-retablir" onClick={() => props.onAffichage(defautsAffichage)}>
          {telephone ? "Rétablir (40 dp / 2 dp)" : "Rétablir les valeurs par défaut"}
        </button>
        {props.onMisesAJour && (
          <button type="button" className="okavix-btn" data-testid="parametres-mises-a-jour" onClick={props.onMisesAJour}>
            Mises à jour &amp; Nouveautés
            {props.rappelMiseAJour && <PastilleRappel />}
          </button>
        )}
        <button type="button" className="okavix-btn" data-testid="parametres-sauvegarde-exporter" onClick={props.onExporterSauvegarde}>
          Exporter sauvegarde AES-256-GCM
        </button>
        <ChoixFichierSauvegarde onFichier={props.onRestaurerSauvegarde} />
        <button type="button" className="okavix-btn" data-testid="parametres-exemples-generer" disabled={props.exemplesEnCours} onClick={props.onGenererExemples}>
          Générer des exemples
        </button>
        <button type="button" className="okavix-btn okavix-btn-destructif" data-testid="parametres-exemples-effacer" disabled={props.exemplesEnCours} onClick={props.onEffacerExemples}>
          Effacer les exemples
        </button>
      </div>
    </section>
  );
}
