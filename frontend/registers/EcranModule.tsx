// The generic module screen: one component for the five modules, driven by the catalogue.
// It composes the list (search, filter, sort, indicators), the record sheet, the record form,
// deletion, CSV exchange, the A4 documents, cell alignment and the back action; each concern
// lives in its own hook or component.
import "./registres.css";
import { useEffect, useMemo, useRef, useState } from "react";
import { useEchecMemorisation } from "../commun/useEchecMemorisation.ts";
import { champStatut } from "../config/index.ts";
import type { FicheModule } from "../data/index.ts";
import { useLargeurFenetre } from "./affichageProgressif.ts";
import { BanniereModule } from "./BanniereModule.tsx";
import { BarreAlignement } from "./BarreAlignement.tsx";
import { BarreContexteModule } from "./BarreContexteModule.tsx";
import { BarreRecherche } from "./BarreRecherche.tsx";
import { CartesIndicateurs } from "./CartesIndicateurs.tsx";
import { CorpsListe } from "./CorpsListe.tsx";
import { DialogueProtectionSaisie, DialogueSuppression, FeuilleActionsLigne } from "./Dialogues.tsx";
import { EnteteListe } from "./EnteteListe.tsx";
import { FicheLecture } from "./FicheLecture.tsx";
import { valeursRecalculees } from "./formulaire.ts";
import { FormulaireFiche } from "./FormulaireFiche.tsx";
import { valeursIndicateurs } from "./indicateurs.ts";
import type { ProprietesListe } from "./ListeLarge.tsx";
import { referenceAffichee } from "./presentationListe.ts";
import { titreEtat } from "../documents/index.ts";
import type { MagasinFiches } from "./magasin.ts";
import { magasinLocal } from "./operations.ts";
import { magasinDistant } from "./operationsDistantes.ts";
import { LARGEUR_LISTE_LARGE, type ProprietesEcranModule, type VueModule } from "./proprietesEcran.ts";
import { useAlignementModule } from "./useAlignementModule.ts";
import { useDocumentsModule } from "./useDocumentsModule.ts";
import { useEchangesModule } from "./useEchangesModule.ts";
import { useFichesModule } from "./useFichesModule.ts";
import { useFormulaireModule } from "./useFormulaireModule.ts";
import { useListeAffichee } from "./useListeAffichee.ts";
import { useRapportCoquille } from "./useRapportCoquille.ts";
import { useRetourModule } from "./useRetourModule.ts";
import { useSelectionSuppression } from "./useSelectionSuppression.ts";
import { VisualiseurDocumentModule } from "./VisualiseurDocumentModule.tsx";

/**
 * A fresh screen per module and mode: every transient state (view, open record, selection,
 * dialogs) is cleared when either changes; the list's search, filter and sort come back from
 * the view memory.
 */
export function EcranModule(p: ProprietesEcranModule) {
  const mode = p.modeFormation ? "formation" : p.distant ? "distant" : "reel";
  return <EcranModuleInterne key={`${p.module.id}-${mode}`} {...p} />;
}

function EcranModuleInterne(p: ProprietesEcranModule) {
  const { module, identifiant, devise } = p;
  const formation = p.modeFormation;
  const { peutEcrire, peutSupprimer } = p.permissions;

  const [vue, setVue] = useState<VueModule>("liste");
  const [ficheOuverte, setFicheOuverte] = useState<FicheModule | null>(null);
  const [message, signaler] = useState("");
  const [actionLigne, setActionLigne] = useState<FicheModule | null>(null);
  const [outilsOuverts, setOutilsOuverts] = useState(false);
  const memorisation = useEchecMemorisation();
  const alignement = useAlignementModule(module.id, signaler, memorisation);
  // Alignment mode always works on the wide table.
  const large = useLargeurFenetre() >= LARGEUR_LISTE_LARGE || alignement.actif;

  // Training mode works in the device's own database, on a collaborator's device too.
  const distant = formation ? undefined : p.distant;
  const { fiches, lecture, recharger, reessayer } = useFichesModule({
    module,
    formation,
    signaler,
    registres: distant?.registres,
    revision: p.revisionDonnees,
  });
  const fichesCourantes = useRef(fiches);
  fichesCourantes.current = fiches;
  const magasin: MagasinFiches = distant
    ? magasinDistant(module, distant.muter, () => fichesCourantes.current)
    : magasinLocal(module, identifiant, formation, p.enregistrerSaisie);
  const liste = useListeAffichee(module, fiches, vue === "liste" && lecture !== "chargement");

  // A reloaded list carries the newest version of the record open in the sheet.
  useEffect(() => setFicheOuverte((ouverte) => (ouverte ? (fiches.find((f) => f.id === ouverte.id) ?? ouverte) : ouverte)), [fiches]);

  async function apresChangement() {
    await recharger();
    p.onDonneesModifiees();
  }

  /** The form or the sheet takes the list's place. */
  function afficher(suivante: Exclude<VueModule, "liste">) {
    if (vue === "liste") liste.quitterListe();
    setActionLigne(null);
    setVue(suivante);
  }

  const formulaire = useFormulaireModule({
    module,
    formation,
    peutEcrire,
    magasin,
    signaler,
    onOuverture: () => afficher("formulaire"),
    onFermeture: () => setVue("liste"),
    onEnregistree: async (fiche) => {
      setFicheOuverte(fiche);
      await apresChangement();
    },
    onConflit: recharger,
  });

  const suppression = useSelectionSuppression({
    module,
    magasin,
    peutSupprimer,
    signaler,
    onSupprimees: async (ids) => {
      if (ficheOuverte && ids.includes(ficheOuverte.id)) {
        setFicheOuverte(null);
        if (vue === "fiche") setVue("liste");
      }
      await apresChangement();
    },
  });

  const structureDocuments = useMemo(() => ({ ...p.structure, nomOrganisme: p.structure.nomOrganisme ?? "" }), [p.structure]);
  const documents = useDocumentsModule({
    module,
    structure: structureDocuments,
    devise,
    reglages: alignement.reglages,
    signaler,
    memorisation,
  });

  const echanges = useEchangesModule({
    module,
    magasin,
    peutEcrire,
    devise,
    nomOrganisme: p.structure.nomOrganisme ?? "",
    signaler,
    onImporte: apresChangement,
  });

  function ouvrirFiche(fiche: FicheModule) {
    setFicheOuverte(fiche);
    afficher("fiche");
  }

  function demanderSuppression(ids: string[], libelle: string) {
    setActionLigne(null);
    suppression.demander(ids, libelle);
  }

  /** "Retour", "Annuler", "Fermer" or the back action on the form or the sheet. */
  function quitterVue() {
    if (vue === "formulaire") formulaire.quitter();
    else setVue("liste");
  }

  useRetourModule(() => {
    if (actionLigne) setActionLigne(null);
    else if (formulaire.formulaire?.dialogue) formulaire.continuerSaisie();
    else if (outilsOuverts) setOutilsOuverts(false);
    else if (suppression.demande) suppression.annuler();
    else if (documents.demande) documents.fermer();
    else if (vue !== "liste") quitterVue();
    else return false;
    return true;
  });

  const etatFormulaire = formulaire.formulaire;
  useRapportCoquille(p, vue, etatFormulaire);

  const { affichees } = liste;
  const proprietesListe: ProprietesListe = {
    module,
    fiches: affichees,
    devise,
    lignesMinimales: liste.lignesMinimales,
    cleCriteres: JSON.stringify([liste.recherche, liste.filtreStatut, liste.colonneTri, liste.sensTri]),
    selection: suppression.selection,
    colonneTri: liste.colonneTri,
    sensTri: liste.sensTri,
    onTri: liste.trierPar,
    onSelection: suppression.basculer,
    onToutSelectionner: () => suppression.toutBasculer(affichees),
    onOuvrir: ouvrirFiche,
  };

  return (
    <div className="okavix-module" data-testid={`module-${module.id}`}>
      {vue !== "liste" && (
        <BarreContexteModule vue={vue} edition={!!etatFormulaire?.idEdite} objetCentral={module.objetCentral} onQuitter={quitterVue} />
      )}

      <BanniereModule message={message} onFermer={() => signaler("")} />

      {vue === "formulaire" && etatFormulaire && (
        <FormulaireFiche
          module={module}
          devise={devise}
          valeurs={valeursRecalculees(module, etatFormulaire.valeurs)}
          erreurs={etatFormulaire.erreurs}
          nouveau={!etatFormulaire.idEdite}
          formation={formation}
          enregistrement={formulaire.enregistrement}
          onChange={formulaire.changerChamp}
          onEnregistrer={() => void formulaire.enregistrer()}
          onAnnuler={quitterVue}
          onEntrainement={() => p.onPratiquer(module.id)}
        />
      )}

      {vue === "fiche" && ficheOuverte && (
        <FicheLecture
          module={module}
          fiche={ficheOuverte}
          devise={devise}
          peutEcrire={peutEcrire}
          peutSupprimer={peutSupprimer}
          onModifier={() => formulaire.ouvrirEdition(ficheOuverte)}
          onSupprimer={() => demanderSuppression([ficheOuverte.id], `cette fiche (${module.objetCentral})`)}
          onRecapitulatif={() => void echanges.recapitulatif(ficheOuverte)}
          orientation={documents.orientations.fiche}
          onOrientation={(o) => documents.changerOrientation("fiche", o)}
          onImprimer={() => void documents.imprimerDirectement({ type: "fiche", fiches: [ficheOuverte] })}
          onApercu={() => documents.ouvrir({ type: "fiche", fiches: [ficheOuverte] })}
        />
      )}

      {vue === "liste" && (
        <>
          <EnteteListe
            module={module}
            nombre={affichees.length}
            seulementExemples={affichees.length > 0 && affichees.every((f) => f.est_exemple === true)}
            peutEcrire={peutEcrire}
            large={large}
            outilsOuverts={outilsOuverts}
            onBasculerOutils={() => setOutilsOuverts((o) => !o)}
            onImporter={(fichier) => void echanges.importer(fichier)}
            onExporter={() => void echanges.exporter(affichees)}
            orientationListe={documents.orientations.liste}
            onOrientationListe={(o) => documents.changerOrientation("liste", o)}
            nombreAlignements={alignement.nombre}
            alignementActif={alignement.actif}
            onAlignement={() => {
              const premiere = affichees[0];
              const champ = module.champs.find((c) => c.cle === module.colonnes[0]);
              alignement.basculer(premiere && champ ? { idLigne: premiere.id, cle: champ.cle, libelle: champ.libelle, numeroLigne: 1 } : null);
            }}
            onEtat={() => documents.ouvrir({ type: "liste", fiches: affichees, titre: titreEtat(module) })}
            onFicheVierge={() => documents.ouvrir({ type: "vierge", fiches: [] })}
          />
          <CartesIndicateurs indicateurs={valeursIndicateurs(module, affichees)} devise={devise} />
          <BarreRecherche
            module={module}
            statut={champStatut(module)}
            recherche={liste.recherche}
            filtreStatut={liste.filtreStatut}
            peutEcrire={peutEcrire}
            onRecherche={liste.setRecherche}
            onFiltre={liste.setFiltreStatut}
            onAjouter={formulaire.ouvrirNouveau}
          />
          {alignement.actif && <BarreAlignement module={module} alignement={alignement} />}
          <CorpsListe
            liste={proprietesListe}
            lecture={lecture}
            nombreTotal={fiches.length}
            large={large}
            peutEcrire={peutEcrire}
            peutSupprimer={peutSupprimer}
            onSupprimerSelection={() => demanderSuppression([...suppression.selection], `${suppression.selection.size} élément(s) sélectionné(s)`)}
            onApercuSelection={(choisies) => documents.ouvrir({ type: "liste", fiches: choisies, titre: titreEtat(module, choisies.length) })}
            onImprimerSelection={(choisies) => void documents.imprimerDirectement({ type: "liste", fiches: choisies, titre: titreEtat(module, choisies.length) })}
            alignement={{
              reglages: alignement.reglages,
              actif: alignement.actif,
              cible: alignement.cible,
              onEntete: alignement.ciblerEntete,
              onCellule: alignement.ciblerCellule,
            }}
            onAjouter={formulaire.ouvrirNouveau}
            onEffacerFiltres={liste.effacerFiltres}
            onReessayer={reessayer}
            onModifier={formulaire.ouvrirEdition}
            onActions={setActionLigne}
          />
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
          onModifier={() => formulaire.ouvrirEdition(actionLigne)}
          onSupprimer={() => demanderSuppression([actionLigne.id], referenceAffichee(actionLigne))}
          onApercu={() => {
            setActionLigne(null);
            documents.ouvrir({ type: "fiche", fiches: [actionLigne] });
          }}
          onImprimer={() => {
            setActionLigne(null);
            void documents.imprimerDirectement({ type: "fiche", fiches: [actionLigne] });
          }}
        />
      )}

      {suppression.demande && (
        <DialogueSuppression libelle={suppression.demande.libelle} onAnnuler={suppression.annuler} onConfirmer={() => void suppression.confirmer()} />
      )}

      <VisualiseurDocumentModule documents={documents} />

      {etatFormulaire?.dialogue && (
        <DialogueProtectionSaisie
          enregistrement={formulaire.enregistrement}
          onContinuer={formulaire.continuerSaisie}
          onAbandonner={formulaire.abandonner}
          onEnregistrer={() => void formulaire.enregistrer()}
        />
      )}
    </div>
  );
}
