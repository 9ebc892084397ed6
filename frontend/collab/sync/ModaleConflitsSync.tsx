/**
 * The conflict window: shown over any screen while conflicts wait, always on the first one.
 * The user keeps one of the two versions, or puts all of them off without changing a record.
 */
import { useEffect, useState, useSyncExternalStore } from "react";
import { Modale } from "../../commun/Modale.tsx";
import "./synchro.css";
import { lignesComparaison, nomModule } from "./comparaisonConflit.ts";
import { abonnerConflits, conflitsEnAttente, retirerPremierConflit, viderConflits, type ConflitSync } from "./fileConflits.ts";
import { resoudreConflitProprietaire, versionConflit, type ChoixConflit } from "./resolutionConflit.ts";

interface Props {
  /** The signed-in identifiant, for the journal. */
  utilisateur: string;
  /** After a choice is stored: the message to show (and a publish to ask for). */
  onResolu?(message: string, conflit: ConflitSync): void;
  /** When a choice fails: the message to show. */
  onErreur?(message: string): void;
  resoudre?: (conflit: ConflitSync, choix: ChoixConflit, utilisateur: string) => Promise<string>;
}

export function titreConflits(nombre: number): string {
  return `Conflit de synchronisation (${nombre} restant${nombre > 1 ? "s" : ""})`;
}

export function ModaleConflitsSync({ utilisateur, onResolu, onErreur, resoudre = resoudreConflitProprietaire }: Props) {
  const file = useSyncExternalStore(abonnerConflits, conflitsEnAttente);
  const [occupe, setOccupe] = useState(false);
  const premier = file[0];
  useEffect(() => setOccupe(false), [premier]);
  if (!premier) return null;

  const choisir = async (choix: ChoixConflit) => {
    setOccupe(true);
    try {
      const message = await resoudre(premier, choix, utilisateur);
      retirerPremierConflit();
      onResolu?.(message, premier);
    } catch (erreur) {
      onErreur?.(erreur instanceof Error ? erreur.message : String(erreur));
    } finally {
      setOccupe(false);
    }
  };

  const lignes = lignesComparaison(premier.table, premier.local as Record<string, unknown> | null, premier.distant as Record<string, unknown>);
  return (
    <Modale
      etiquette="Résolution de conflit de synchronisation"
      testId="modale-conflits-sync"
      classeFeuille="okavix-conflits-feuille"
      onEchap={viderConflits}
    >
      <h2>{titreConflits(file.length)}</h2>
      <p>
        Module : {nomModule(premier.table)} · Fiche {premier.id.slice(0, 12)} ·{" "}
        <span className="okavix-badge">{premier.source === "wifi" ? "Conflit Wi-Fi (HTTP 409)" : "Conflit paquet local (.json)"}</span>
      </p>
      <p>
        Cette fiche a été modifiée en parallèle sur deux appareils. Comparez les champs ci-dessous et choisissez la version à conserver : aucune
        donnée n'est écrasée silencieusement.
      </p>
      <div className="okavix-conflits-comparaison" tabIndex={0} role="region" aria-label="Comparaison des deux versions">
        <table>
          <thead>
            <tr>
              <th>Champ</th>
              <th>Ma version locale (v{versionConflit(premier.local)})</th>
              <th>Version distante / Maître (v{versionConflit(premier.distant)})</th>
            </tr>
          </thead>
          <tbody>
            {lignes.map((l) => (
              <tr key={l.cle} className={l.differe ? "okavix-conflit-differe" : undefined} data-differe={l.differe ? "oui" : undefined}>
                <td>{l.libelle}</td>
                <td>{l.local}</td>
                <td>{l.distant}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      <div className="okavix-equipe-actions">
        <button type="button" className="okavix-btn" disabled={occupe} onClick={() => void choisir("distant")}>
          Prendre la version distante
        </button>
        <button type="button" className="okavix-btn" disabled={occupe} onClick={() => void choisir("local")}>
          Garder ma version locale
        </button>
        <button type="button" className="okavix-btn" onClick={viderConflits}>
          Reporter
        </button>
      </div>
    </Modale>
  );
}
