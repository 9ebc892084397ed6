/**
 * The conflict window: shown over any screen while conflicts wait, always on the first one. It
 * compares the record as stored now with every version the conflict holds (who made each, and
 * when, a deletion shown as such); the user keeps one of them, merges them field by field (where
 * the stored record can be read), or puts all conflicts off without changing a record.
 */
import { useEffect, useState, useSyncExternalStore } from "react";
import { Modale } from "../../commun/Modale.tsx";
import "./synchro.css";
import { nomModule } from "./comparaisonConflit.ts";
import { conflitSimple, cotesConflit } from "./cotesConflit.ts";
import { abonnerConflits, conflitsEnAttente, retirerPremierConflit, viderConflits, type ConflitSync } from "./fileConflits.ts";
import { FusionChampsConflit } from "./FusionChampsConflit.tsx";
import { champsFusion, sourcesFusion, type ChoixFusion } from "./fusionChamps.ts";
import { lireFicheEnregistree, resoudreConflitProprietaire, type ChoixConflit } from "./resolutionConflit.ts";
import { fusionnerConflitProprietaire, versionVue, type VersionVue } from "./resolutionFusion.ts";
import { TableauComparaisonConflit } from "./TableauComparaisonConflit.tsx";
import { enteteCote, libelleChoix, provenance } from "./textesConflit.ts";

type LireFiche = (table: string, id: string) => Promise<Record<string, unknown> | null>;

interface Props {
  /** The signed-in identifiant, for the journal. */
  utilisateur: string;
  /** After a choice is stored: the message to show (and a publish to ask for). */
  onResolu?(message: string, conflit: ConflitSync): void;
  /** When a choice fails: the message to show. */
  onErreur?(message: string): void;
  resoudre?: (conflit: ConflitSync, choix: ChoixConflit, utilisateur: string) => Promise<string>;
  /** Reads the record as stored now; null on a device that only compares the two sides it was given. */
  lireFicheEnregistree?: LireFiche | null;
  /** Stores a field-by-field merge; offered only where the stored record is read. */
  fusionner?: (conflit: ConflitSync, choix: ChoixFusion, vue: VersionVue, utilisateur: string) => Promise<string>;
}

export function titreConflits(nombre: number): string {
  return `Conflit de synchronisation (${nombre} restant${nombre > 1 ? "s" : ""})`;
}

export function ModaleConflitsSync({
  utilisateur,
  onResolu,
  onErreur,
  resoudre = resoudreConflitProprietaire,
  lireFicheEnregistree: lire = lireFicheEnregistree,
  fusionner = fusionnerConflitProprietaire,
}: Props) {
  const file = useSyncExternalStore(abonnerConflits, conflitsEnAttente);
  const [occupe, setOccupe] = useState(false);
  const [lue, setLue] = useState<{ conflit: ConflitSync; fiche: Record<string, unknown> | null } | null>(null);
  const [enFusion, setEnFusion] = useState(false);
  // Bumped to read the stored record again after a merge met a record changed meanwhile.
  const [lecture, setLecture] = useState(0);
  const premier = file[0];
  useEffect(() => {
    setOccupe(false);
    if (!premier || !lire) return;
    let actif = true;
    lire(premier.table, premier.id)
      .then((fiche) => actif && setLue({ conflit: premier, fiche }))
      .catch(() => actif && setLue({ conflit: premier, fiche: null }));
    return () => {
      actif = false;
    };
  }, [premier, lire, lecture]);
  useEffect(() => setEnFusion(false), [premier]);
  if (!premier) return null;

  // The stored record is read again for each conflict shown (and again by the choice itself).
  const enregistree = lire && lue?.conflit === premier ? lue.fiche : undefined;
  const cotes = cotesConflit(premier, enregistree);
  const appliquer = async (action: () => Promise<string>) => {
    setOccupe(true);
    try {
      const message = await action();
      retirerPremierConflit();
      onResolu?.(message, premier);
    } catch (erreur) {
      onErreur?.(erreur instanceof Error ? erreur.message : String(erreur));
      setLecture((n) => n + 1);
    } finally {
      setOccupe(false);
    }
  };
  const choisir = (choix: ChoixConflit) => appliquer(() => resoudre(premier, choix, utilisateur));
  // Merging needs the stored record read here and at least one field whose versions differ.
  const sources = enregistree !== undefined ? sourcesFusion(cotes, enregistree) : [];
  const champs = sources.length > 1 ? champsFusion(premier.table, sources) : [];
  const fusionPossible = fusionner !== undefined && enregistree !== undefined && champs.length > 0;
  const enregistrerFusion = (choix: ChoixFusion) => appliquer(() => fusionner(premier, choix, versionVue(enregistree ?? null), utilisateur));

  const provenances = cotes.map((c) => [enteteCote(c), provenance(c)]).filter(([, texte]) => texte !== "");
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
      {provenances.length > 0 && (
        <ul className="okavix-conflits-provenances" data-testid="conflit-provenances">
          {provenances.map(([entete, texte]) => (
            <li key={entete + texte}>
              {entete} : {texte}
            </li>
          ))}
        </ul>
      )}
      {enFusion && fusionPossible ? (
        <FusionChampsConflit
          key={`${premier.table}|${premier.id}`}
          sources={sources}
          champs={champs}
          enregistree={enregistree}
          occupe={occupe}
          onEnregistrer={(choix) => void enregistrerFusion(choix)}
          onRetour={() => setEnFusion(false)}
        />
      ) : (
        <>
          <TableauComparaisonConflit table={premier.table} cotes={cotes} />
          <div className="okavix-equipe-actions">
            {conflitSimple(cotes) ? (
              <>
                <button type="button" className="okavix-btn" disabled={occupe} onClick={() => void choisir("distant")}>
                  {cotes[1].suppression ? "Appliquer la suppression" : "Prendre la version distante"}
                </button>
                <button type="button" className="okavix-btn" disabled={occupe} onClick={() => void choisir("local")}>
                  Garder ma version locale
                </button>
              </>
            ) : (
              cotes.map((c, i) => (
                <button key={i} type="button" className="okavix-btn" disabled={occupe} onClick={() => void choisir(i)}>
                  {libelleChoix(c, cotes)}
                </button>
              ))
            )}
            {fusionPossible && (
              <button type="button" className="okavix-btn" disabled={occupe} onClick={() => setEnFusion(true)}>
                Fusionner
              </button>
            )}
            <button type="button" className="okavix-btn" onClick={viderConflits}>
              Reporter
            </button>
          </div>
        </>
      )}
    </Modale>
  );
}
