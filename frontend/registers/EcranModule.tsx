// The generic module screen: one component for the five modules, driven by the catalogue.
// It lists, searches, filters and sorts the records, shows the indicators, opens the record
// sheet and the record form, deletes records and exchanges CSV files.
import "./registres.css";
import { useCallback, useEffect, useMemo, useRef, useState, type ChangeEvent } from "react";
import { aujourdhui, champStatut, type ModuleDefinition } from "../config/index.ts";
import type { FicheModule } from "../data/index.ts";
import { useLargeurFenetre } from "./affichageProgressif.ts";
import { effacerBrouillon, ecrireBrouillon, lireBrouillon } from "./brouillons.ts";
import { MESSAGE_CSV_ILLISIBLE, MESSAGE_CSV_REFUS } from "./csv.ts";
import { DialogueProtectionSaisie, DialogueSuppression, FeuilleActionsLigne } from "./Dialogues.tsx";
import { FicheLecture } from "./FicheLecture.tsx";
import {
  ficheAEnregistrer,
  validerValeurs,
  valeursFicheExistante,
  valeursNouvelleFiche,
  valeursRecalculees,
} from "./formulaire.ts";
import { FormulaireFiche } from "./FormulaireFiche.tsx";
import { valeursIndicateurs } from "./indicateurs.ts";
import { FILTRE_TOUS, filtrerFiches, preparerRecherche, triApresClic, trierFiches, type SensTri } from "./listeAffichee.ts";
import { ListeEtroite } from "./ListeEtroite.tsx";
import { ListeLarge, type ProprietesListe } from "./ListeLarge.tsx";
import { ecrireMemoireVue, lireMemoireVue } from "./memoireVues.ts";
import {
  chargerFiches,
  enregistrerDepuisFormulaire,
  envoyerRecapitulatif,
  exporterCsv,
  importerTexteCsv,
  supprimerDepuisEcran,
  texteRecapitulatif,
} from "./operations.ts";
import { referenceAffichee } from "./presentationListe.ts";
import { formatMonnaie } from "./textes.ts";
import type { ValeursFormulaire } from "./types.ts";

export type VueModule = "liste" | "formulaire" | "fiche";

/** What the shell hands to the module screen, and the callbacks it listens to. */
export interface ProprietesEcranModule {
  module: ModuleDefinition;
  /** The signed-in user's `identifiant`, written in the journal. */
  identifiant: string;
  permissions: { peutEcrire: boolean; peutSupprimer: boolean };
  /** Currency label of the organisation (its `devise`). */
  devise?: string;
  /** Organisation identity; its name heads the record summary message. */
  structure?: { nomOrganisme?: string };
  /** Training mode: only training records are shown and written. */
  modeFormation?: boolean;
  onFormulaireModifie?: (sale: boolean) => void;
  onVueChange?: (vue: VueModule, titre: string) => void;
  /** Practise on this form: the shell turns training mode on for this module. */
  onPratiquer?: (moduleId: string) => void;
  onDonneesModifiees?: () => void;
}

export const LARGEUR_LISTE_LARGE = 640;

export const MESSAGES_ROLE = {
  creation: "Rôle Lecteur : la création d'enregistrements n'est pas autorisée.",
  modification: "Rôle Lecteur : la modification n'est pas autorisée.",
  enregistrement: "Rôle Lecteur : enregistrement refusé (lecture seule).",
  suppression: "Votre rôle ne permet pas la suppression d'enregistrements.",
} as const;

interface EtatFormulaire {
  valeurs: ValeursFormulaire;
  idEdite: string | null;
  versionBase: number;
  erreurs: Record<string, string>;
  sale: boolean;
  dialogue: boolean;
}

/** A fresh screen per module: every transient state is cleared on a module change. */
export function EcranModule(p: ProprietesEcranModule) {
  return <EcranModuleInterne key={p.module.id} {...p} />;
}

function EcranModuleInterne(p: ProprietesEcranModule) {
  const { module } = p;
  const formation = p.modeFormation ?? false;
  const devise = p.devise ?? "FCFA";
  const { peutEcrire, peutSupprimer } = p.permissions;
  const memoire = lireMemoireVue(module.id);

  const [vue, setVue] = useState<VueModule>("liste");
  const [fiches, setFiches] = useState<FicheModule[]>([]);
  const [chargement, setChargement] = useState(true);
  const [recherche, setRecherche] = useState(memoire?.recherche ?? "");
  const [filtreStatut, setFiltreStatut] = useState(memoire?.filtreStatut ?? FILTRE_TOUS);
  const [tri, setTri] = useState<{ colonneTri: string | null; sensTri: SensTri }>({
    colonneTri: memoire ? memoire.colonneTri : module.triDefaut.colonne,
    sensTri: memoire ? memoire.sensTri : module.triDefaut.sens,
  });
  const [selection, setSelection] = useState<Set<string>>(new Set());
  const [ficheOuverte, setFicheOuverte] = useState<FicheModule | null>(null);
  const [message, setMessage] = useState("");
  const [actionLigne, setActionLigne] = useState<FicheModule | null>(null);
  const [suppression, setSuppression] = useState<{ ids: string[]; libelle: string } | null>(null);
  const [outilsOuverts, setOutilsOuverts] = useState(false);
  const [formulaire, setFormulaire] = useState<EtatFormulaire | null>(null);
  const defilement = useRef(memoire?.defilement ?? 0);
  const aRestaurerDefilement = useRef(true);
  const largeur = useLargeurFenetre();
  const large = largeur >= LARGEUR_LISTE_LARGE;
  const statut = champStatut(module);

  const recharger = useCallback(async () => {
    const liste = await chargerFiches(module, formation);
    setFiches(liste);
    // Prepare the search texts after the list has been painted, so the first keystroke is quick.
    setTimeout(() => preparerRecherche(liste), 300);
    setChargement(false);
    setFicheOuverte((ouverte) => (ouverte ? (liste.find((f) => f.id === ouverte.id) ?? ouverte) : ouverte));
  }, [module, formation]);

  useEffect(() => {
    setChargement(true);
    void recharger();
  }, [recharger]);

  // The training flag switches to other records: leave any form or sheet of the other mode.
  const formationPrecedente = useRef(formation);
  useEffect(() => {
    if (formationPrecedente.current === formation) return;
    formationPrecedente.current = formation;
    setFormulaire(null);
    setFicheOuverte(null);
    setSelection(new Set());
    setVue("liste");
  }, [formation]);

  // Sorted once per sort change; each keystroke only filters the sorted list.
  const triees = useMemo(() => trierFiches(fiches, module.champs, tri.colonneTri, tri.sensTri), [fiches, module, tri]);
  const affichees = useMemo(
    () => filtrerFiches(triees, module.champs, recherche, filtreStatut),
    [triees, module, recherche, filtreStatut],
  );

  // View memory: written when the search, filter or sort change.
  useEffect(() => {
    ecrireMemoireVue(module.id, { recherche, filtreStatut, ...tri, defilement: defilement.current });
  }, [module.id, recherche, filtreStatut, tri]);

  // Back on the list, scroll to where the user was.
  useEffect(() => {
    if (vue !== "liste" || chargement || !aRestaurerDefilement.current) return;
    aRestaurerDefilement.current = false;
    const y = defilement.current;
    if (typeof window.scrollTo === "function") {
      try {
        window.scrollTo(0, y);
      } catch {
        // jsdom and some embedders do not scroll.
      }
    }
  }, [vue, chargement]);

  function memoriserDefilement() {
    defilement.current = window.scrollY || 0;
    ecrireMemoireVue(module.id, { recherche, filtreStatut, ...tri, defilement: defilement.current });
  }

  function revenirALaListe() {
    setVue("liste");
    setFormulaire(null);
    aRestaurerDefilement.current = true;
  }

  // Title and unsaved state reported to the shell.
  const titre =
    vue === "formulaire"
      ? `${formulaire?.idEdite ? "Modifier" : "Nouveau"} — ${module.objetCentral}`
      : vue === "fiche"
        ? `Fiche — ${module.objetCentral}`
        : module.nom;
  const { onVueChange, onFormulaireModifie } = p;
  useEffect(() => onVueChange?.(vue, titre), [vue, titre, onVueChange]);
  const sale = vue === "formulaire" && !!formulaire?.sale;
  useEffect(() => onFormulaireModifie?.(sale), [sale, onFormulaireModifie]);

  // ----- Form -----
  function ouvrirNouveau() {
    if (!peutEcrire) {
      setMessage(MESSAGES_ROLE.creation);
      return;
    }
    memoriserDefilement();
    const valeurs = valeursNouvelleFiche(module, lireBrouillon(module.id, formation), aujourdhui());
    setFormulaire({ valeurs, idEdite: null, versionBase: 1, erreurs: {}, sale: false, dialogue: false });
    setActionLigne(null);
    setVue("formulaire");
  }

  function ouvrirEdition(fiche: FicheModule) {
    if (!peutEcrire) {
      setMessage(MESSAGES_ROLE.modification);
      return;
    }
    if (vue === "liste") memoriserDefilement();
    const version = Number(fiche.version_enregistrement);
    setFormulaire({
      valeurs: valeursFicheExistante(module, fiche),
      idEdite: fiche.id,
      versionBase: Number.isFinite(version) && version > 0 ? version : 1,
      erreurs: {},
      sale: false,
      dialogue: false,
    });
    setActionLigne(null);
    setVue("formulaire");
  }

  function changerChamp(cle: string, valeur: unknown) {
    setFormulaire((f) => {
      if (!f) return f;
      const valeurs = { ...f.valeurs, [cle]: valeur };
      if (!f.idEdite) ecrireBrouillon(module.id, formation, valeurs);
      // A message from the last save no longer describes a field the user has changed.
      const erreurs = cle in f.erreurs ? Object.fromEntries(Object.entries(f.erreurs).filter(([k]) => k !== cle)) : f.erreurs;
      return { ...f, valeurs, erreurs, sale: true };
    });
  }

  async function enregistrer(): Promise<boolean> {
    const f = formulaire;
    if (!f) return false;
    if (!peutEcrire) {
      setMessage(MESSAGES_ROLE.enregistrement);
      setFormulaire({ ...f, dialogue: false });
      return false;
    }
    const valeurs = valeursRecalculees(module, f.valeurs);
    const erreurs = validerValeurs(module, valeurs);
    if (Object.keys(erreurs).length > 0) {
      setFormulaire({ ...f, erreurs, dialogue: false });
      setMessage("Enregistrement non appliqué.");
      return false;
    }
    let enregistree: FicheModule | null = null;
    try {
      enregistree = await enregistrerDepuisFormulaire(module, ficheAEnregistrer(module, valeurs, f.idEdite), p.identifiant, formation);
    } catch {
      enregistree = null;
    }
    if (!enregistree) {
      setMessage("Enregistrement non appliqué.");
      setFormulaire({ ...f, erreurs: {}, dialogue: false });
      return false;
    }
    if (!f.idEdite) effacerBrouillon(module.id, formation);
    setMessage(f.idEdite ? "Modifications enregistrées." : "Enregistrement créé avec succès.");
    setFicheOuverte(enregistree);
    revenirALaListe();
    await recharger();
    p.onDonneesModifiees?.();
    return true;
  }

  /** Leaving the form asks first while it has unsaved changes. */
  function quitterVue() {
    if (vue === "formulaire" && formulaire?.sale) {
      setFormulaire({ ...formulaire, dialogue: true });
      return;
    }
    revenirALaListe();
  }

  // ----- Sheet, selection, deletion -----
  function ouvrirFiche(fiche: FicheModule) {
    memoriserDefilement();
    setFicheOuverte(fiche);
    setActionLigne(null);
    setVue("fiche");
  }

  function demanderSuppression(ids: string[], libelle: string) {
    if (!peutSupprimer) {
      setMessage(MESSAGES_ROLE.suppression);
      return;
    }
    setActionLigne(null);
    setSuppression({ ids, libelle });
  }

  async function confirmerSuppression() {
    const demande = suppression;
    if (!demande) return;
    setSuppression(null);
    if (!peutSupprimer) {
      setMessage(MESSAGES_ROLE.suppression);
      return;
    }
    const n = await supprimerDepuisEcran(module, demande.ids, p.identifiant);
    setSelection((s) => new Set([...s].filter((id) => !demande.ids.includes(id))));
    if (ficheOuverte && demande.ids.includes(ficheOuverte.id)) {
      setFicheOuverte(null);
      if (vue === "fiche") revenirALaListe();
    }
    await recharger();
    p.onDonneesModifiees?.();
    setMessage(`${n} élément(s) supprimé(s) définitivement.`);
  }

  function basculerSelection(id: string) {
    setSelection((s) => {
      const suivante = new Set(s);
      if (suivante.has(id)) suivante.delete(id);
      else suivante.add(id);
      return suivante;
    });
  }

  function toutSelectionner() {
    const toutes = affichees.length > 0 && affichees.every((f) => selection.has(f.id));
    setSelection(toutes ? new Set() : new Set(affichees.map((f) => f.id)));
  }

  // ----- CSV -----
  async function exporter() {
    if (affichees.length === 0) return;
    setMessage(await exporterCsv(module, affichees));
  }

  async function importer(e: ChangeEvent<HTMLInputElement>) {
    const fichier = e.target.files?.[0];
    e.target.value = "";
    if (!fichier) return;
    if (!peutEcrire) {
      setMessage(MESSAGE_CSV_REFUS);
      return;
    }
    let texte: string;
    try {
      texte = await fichier.text();
    } catch {
      setMessage(MESSAGE_CSV_ILLISIBLE);
      return;
    }
    const resultat = await importerTexteCsv(module, texte, async (fiche) =>
      (await enregistrerDepuisFormulaire(module, fiche, p.identifiant, formation)) !== null,
    );
    await recharger();
    p.onDonneesModifiees?.();
    setMessage(resultat);
  }

  async function recapitulatif(fiche: FicheModule) {
    setMessage(await envoyerRecapitulatif(texteRecapitulatif(module, fiche, p.structure?.nomOrganisme ?? "", devise)));
  }

  // ----- Back action from the shell -----
  const etatRetour = useRef({ actionLigne, formulaire, outilsOuverts, suppression, vue });
  etatRetour.current = { actionLigne, formulaire, outilsOuverts, suppression, vue };
  const quitterVueRef = useRef(quitterVue);
  quitterVueRef.current = quitterVue;
  useEffect(() => {
    const surRetour = (e: Event) => {
      const etat = etatRetour.current;
      if (etat.actionLigne) setActionLigne(null);
      else if (etat.formulaire?.dialogue) setFormulaire({ ...etat.formulaire, dialogue: false });
      else if (etat.outilsOuverts) setOutilsOuverts(false);
      else if (etat.suppression) setSuppression(null);
      else if (etat.vue !== "liste") quitterVueRef.current();
      else return;
      e.preventDefault();
    };
    window.addEventListener("okavix-back-module", surRetour);
    return () => window.removeEventListener("okavix-back-module", surRetour);
  }, []);

  // ----- Rendering -----
  // Rows are at least 36 px high: render enough of them to reach the saved scroll position.
  const lignesMinimales = defilement.current > 0 ? Math.ceil(defilement.current / 36) + 20 : 0;
  const seulementExemples = affichees.length > 0 && affichees.every((f) => f.est_exemple === true);
  const indicateurs = valeursIndicateurs(module, affichees);
  const selectionAffichee = affichees.filter((f) => selection.has(f.id));

  const proprietesListe: ProprietesListe = {
    module,
    lignesMinimales,
    fiches: affichees,
    devise,
    selection,
    colonneTri: tri.colonneTri,
    sensTri: tri.sensTri,
    onTri: (cle) => setTri((t) => triApresClic(t, cle)),
    onSelection: basculerSelection,
    onToutSelectionner: toutSelectionner,
    onOuvrir: ouvrirFiche,
  };

  return (
    <div className="okavix-module" data-testid={`module-${module.id}`}>
      {vue !== "liste" && (
        <div className="okavix-ctx-bar okavix-barre-module" data-testid="barre-contextuelle-module">
          <button type="button" className="okavix-btn" data-testid="btn-retour-vue-module" onClick={quitterVue}>
            Retour
          </button>
          <strong className="okavix-ctx-titre okavix-barre-titre">
            {vue === "fiche" ? "Fiche" : formulaire?.idEdite ? "Modifier" : "Nouveau"} · {module.objetCentral}
          </strong>
          <button type="button" className="okavix-btn" data-testid="btn-fermer-vue-module" onClick={quitterVue}>
            {vue === "fiche" ? "Fermer" : "Annuler"}
          </button>
        </div>
      )}

      {message && (
        <div className="okavix-banniere-module" data-testid="message-info-module" role="status">
          <span>{message}</span>
          <button type="button" className="okavix-btn" aria-label="Fermer le message" onClick={() => setMessage("")}>
            ×
          </button>
        </div>
      )}

      {vue === "formulaire" && formulaire && (
        <FormulaireFiche
          module={module}
          devise={devise}
          valeurs={valeursRecalculees(module, formulaire.valeurs)}
          erreurs={formulaire.erreurs}
          nouveau={!formulaire.idEdite}
          formation={formation}
          onChange={changerChamp}
          onEnregistrer={() => void enregistrer()}
          onAnnuler={quitterVue}
          onEntrainement={p.onPratiquer ? () => p.onPratiquer?.(module.id) : undefined}
        />
      )}

      {vue === "fiche" && ficheOuverte && (
        <FicheLecture
          module={module}
          fiche={ficheOuverte}
          devise={devise}
          peutEcrire={peutEcrire}
          peutSupprimer={peutSupprimer}
          onModifier={() => ouvrirEdition(ficheOuverte)}
          onSupprimer={() => demanderSuppression([ficheOuverte.id], `cette fiche (${module.objetCentral})`)}
          onRecapitulatif={() => void recapitulatif(ficheOuverte)}
        />
      )}

      {vue === "liste" && (
        <>
          <div className="okavix-module-entete">
            <div>
              <h1>{module.nom}</h1>
              <div className="okavix-muted" data-testid={`decompte-${module.id}`}>
                {affichees.length} {affichees.length <= 1 ? "élément" : "éléments"}
                {seulementExemples ? " (exemples)" : ""}
                {peutEcrire ? "" : " · Lecture seule"}
              </div>
            </div>
            {!large && (
              <button
                type="button"
                className="okavix-btn"
                data-testid="btn-outils-mobile"
                aria-expanded={outilsOuverts}
                onClick={() => setOutilsOuverts((o) => !o)}
              >
                Outils {outilsOuverts ? "▴" : "▾"}
              </button>
            )}
            {(large || outilsOuverts) && (
              <div className="okavix-outils">
                {peutEcrire && (
                  <label className="okavix-btn">
                    <img className="okavix-icone" src="icones/importer.svg" alt="" width={16} height={16} />
                    Importer CSV
                    <input
                      type="file"
                      accept=".csv,text/csv"
                      data-testid={`csv-import-${module.id}`}
                      className="okavix-fichier-cache"
                      onChange={(e) => void importer(e)}
                    />
                  </label>
                )}
                <button
                  type="button"
                  className="okavix-btn"
                  data-testid={`csv-export-${module.id}`}
                  disabled={affichees.length === 0}
                  onClick={() => void exporter()}
                >
                  <img className="okavix-icone" src="icones/exporter.svg" alt="" width={16} height={16} />
                  CSV
                </button>
              </div>
            )}
          </div>

          <div className="okavix-indicateurs">
            {indicateurs.map((ind) => (
              <div key={ind.libelle} className="okavix-card okavix-indicateur">
                <div className="okavix-indicateur-libelle">{ind.libelle}</div>
                <div className="okavix-indicateur-valeur">{ind.estMontant ? formatMonnaie(ind.valeur, devise) : ind.valeur}</div>
              </div>
            ))}
          </div>

          <div className="okavix-recherche-barre">
            <input
              type="search"
              data-testid={`recherche-${module.id}`}
              placeholder="Rechercher…"
              aria-label={`Rechercher dans ${module.nom}`}
              value={recherche}
              onChange={(e) => setRecherche(e.target.value)}
            />
            {statut && (
              <select
                data-testid={`filtre-${module.id}`}
                aria-label="Filtrer par statut"
                value={filtreStatut}
                onChange={(e) => setFiltreStatut(e.target.value)}
              >
                <option value={FILTRE_TOUS}>Tous</option>
                {(statut.options ?? []).map((o) => (
                  <option key={o} value={o}>
                    {o}
                  </option>
                ))}
              </select>
            )}
            {peutEcrire && (
              <button
                type="button"
                className="okavix-btn okavix-btn-primaire okavix-btn-ajouter"
                data-testid={`ajouter-${module.id}`}
                aria-label={`Ajouter ${module.objetCentral}`}
                onClick={ouvrirNouveau}
              >
                +
              </button>
            )}
          </div>

          {selection.size > 0 && peutSupprimer && (
            <div className="okavix-barre-selection">
              <button
                type="button"
                className="okavix-btn okavix-btn-destructif"
                onClick={() => demanderSuppression([...selection], `${selection.size} élément(s) sélectionné(s)`)}
              >
                Supprimer ({selection.size})
              </button>
              <span className="okavix-muted">{selectionAffichee.length} affiché(s)</span>
            </div>
          )}

          {chargement ? (
            <div className="okavix-vide">Chargement des données locales...</div>
          ) : fiches.length === 0 ? (
            <div className="okavix-vide">
              <p>Aucun élément enregistré dans {module.nom}.</p>
              {peutEcrire && (
                <button type="button" className="okavix-btn okavix-btn-primaire" onClick={ouvrirNouveau}>
                  Créer le premier élément
                </button>
              )}
            </div>
          ) : affichees.length === 0 ? (
            <div className="okavix-vide">
              <p>Aucun résultat ne correspond à votre recherche ou à vos filtres.</p>
              <button
                type="button"
                className="okavix-btn"
                onClick={() => {
                  setRecherche("");
                  setFiltreStatut(FILTRE_TOUS);
                }}
              >
                Effacer les filtres
              </button>
            </div>
          ) : large ? (
            <ListeLarge {...proprietesListe} peutEcrire={peutEcrire} onModifier={ouvrirEdition} />
          ) : (
            <ListeEtroite {...proprietesListe} onActions={setActionLigne} />
          )}
        </>
      )}

      {actionLigne && (
        <FeuilleActionsLigne
          moduleId={module.id}
          reference={referenceAffichee(actionLigne)}
          peutEcrire={peutEcrire}
          peutSupprimer={peutSupprimer}
          onFermer={() => setActionLigne(null)}
          onOuvrir={() => ouvrirFiche(actionLigne)}
          onModifier={() => ouvrirEdition(actionLigne)}
          onSupprimer={() => demanderSuppression([actionLigne.id], referenceAffichee(actionLigne))}
        />
      )}

      {suppression && (
        <DialogueSuppression
          libelle={suppression.libelle}
          onAnnuler={() => setSuppression(null)}
          onConfirmer={() => void confirmerSuppression()}
        />
      )}

      {formulaire?.dialogue && (
        <DialogueProtectionSaisie
          onContinuer={() => setFormulaire({ ...formulaire, dialogue: false })}
          onAbandonner={() => {
            revenirALaListe();
          }}
          onEnregistrer={() => void enregistrer()}
        />
      )}
    </div>
  );
}
