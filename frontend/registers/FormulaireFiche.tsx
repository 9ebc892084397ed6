// The record form: fields in catalogue order laid out in adaptive rows, each rendered by
// its type, with the validation messages under them. State lives in the module screen.
import { useMemo, useState, type CSSProperties, type FormEvent } from "react";
import { estChampMontant, texteDe, type ChampDefinition, type ModuleDefinition } from "../config/index.ts";
import { formaterValeurChamp, libellesFormulaire, type LibelleOptimise } from "../documents/index.ts";
import { ChampDate } from "./ChampDate.tsx";
import { disposerFormulaire, type PlacementChamp } from "./disposition.ts";
import { convertirSaisieNumerique, grouperNombre, saisieDeValeur } from "./saisieNumerique.ts";
import type { ValeursFormulaire } from "./types.ts";

export interface ProprietesFormulaire {
  module: ModuleDefinition;
  devise: string;
  valeurs: ValeursFormulaire;
  erreurs: Record<string, string>;
  nouveau: boolean;
  formation: boolean;
  /** A save is running: the submit button waits for it. */
  enregistrement: boolean;
  onChange: (cle: string, valeur: unknown) => void;
  onEnregistrer: () => void;
  onAnnuler: () => void;
  onEntrainement?: () => void;
}

const estTelephone = (cle: string) => /telephone|tel|whatsapp/i.test(cle);

/**
 * A numeric box: grouped digits while it does not have the focus, the typed text while it has.
 * Focusing shows the stored number written the way it is read back, so its decimals survive.
 */
function BoiteNumerique(p: {
  champ: ChampDefinition;
  valeur: unknown;
  placeholder: string;
  onChange: (v: number | "") => void;
}) {
  const [saisie, setSaisie] = useState<string | null>(null);
  return (
    <input
      id={`f-${p.champ.cle}`}
      data-testid={`champ-${p.champ.cle}`}
      type="text"
      inputMode={p.champ.type === "montant" ? "decimal" : "numeric"}
      placeholder={p.placeholder}
      className={p.champ.auto ? "okavix-auto" : undefined}
      value={saisie ?? grouperNombre(p.valeur)}
      onFocus={() => setSaisie(saisieDeValeur(p.valeur))}
      onBlur={() => setSaisie(null)}
      onChange={(e) => {
        setSaisie(e.target.value);
        p.onChange(convertirSaisieNumerique(e.target.value));
      }}
    />
  );
}

function Controle(p: {
  champ: ChampDefinition;
  valeur: unknown;
  libelle: LibelleOptimise;
  devise: string;
  onChange: (v: unknown) => void;
}) {
  const { champ, libelle } = p;
  const id = `f-${champ.cle}`;
  const testid = `champ-${champ.cle}`;
  switch (champ.type) {
    case "select":
    case "statut":
      return (
        <select id={id} data-testid={testid} value={texteDe(p.valeur)} onChange={(e) => p.onChange(e.target.value)}>
          <option value="">Sélectionner...</option>
          {(champ.options ?? []).map((o) => (
            <option key={o} value={o}>
              {o}
            </option>
          ))}
          {/* A value brought in by CSV that is not an option stays visible. */}
          {texteDe(p.valeur) !== "" && !(champ.options ?? []).includes(texteDe(p.valeur)) && (
            <option value={texteDe(p.valeur)}>{texteDe(p.valeur)}</option>
          )}
        </select>
      );
    case "textarea":
      return (
        <textarea
          id={id}
          data-testid={testid}
          placeholder={libelle.placeholder}
          value={texteDe(p.valeur)}
          rows={3}
          onChange={(e) => p.onChange(e.target.value)}
        />
      );
    case "calcule":
      return (
        <input
          id={id}
          data-testid={testid}
          className="okavix-calcule"
          readOnly
          value={formaterValeurChamp(champ, p.valeur, p.devise)}
        />
      );
    case "entier":
    case "montant":
      return <BoiteNumerique champ={champ} valeur={p.valeur} placeholder={libelle.placeholder} onChange={p.onChange} />;
    default:
      return (
        <input
          id={id}
          data-testid={testid}
          type={estTelephone(champ.cle) ? "tel" : "text"}
          inputMode={estTelephone(champ.cle) ? "tel" : undefined}
          className={champ.auto ? "okavix-auto" : undefined}
          placeholder={libelle.placeholder}
          value={texteDe(p.valeur)}
          onChange={(e) => p.onChange(e.target.value)}
        />
      );
  }
}

export function FormulaireFiche(p: ProprietesFormulaire) {
  const libelles = useMemo(() => libellesFormulaire(p.module.champs, p.devise), [p.module, p.devise]);
  const placements = useMemo(() => {
    const compat = p.module.champs.map((c) => libelles[c.cle]);
    const liste = disposerFormulaire(p.module.champs, compat);
    return Object.fromEntries(liste.map((pl) => [pl.cle, pl])) as Record<string, PlacementChamp>;
  }, [p.module, libelles]);

  function soumettre(e: FormEvent) {
    e.preventDefault();
    p.onEnregistrer();
  }

  return (
    <form className="okavix-formulaire okavix-card" onSubmit={soumettre} noValidate>
      <div className="okavix-formulaire-entete">
        <h1>
          {p.nouveau ? "Enregistrer" : "Modifier"} — {p.module.objetCentral}
        </h1>
        {p.nouveau && !p.formation && p.onEntrainement && (
          <button type="button" className="okavix-btn" onClick={p.onEntrainement}>
            S'entraîner sur ce formulaire
          </button>
        )}
      </div>
      <div className="okavix-formulaire-champs">
        {p.module.champs.map((champ) => {
          const pl = placements[champ.cle];
          const lib = libelles[champ.cle];
          if (champ.type === "date") {
            return (
              <ChampDate
                key={champ.cle}
                cle={champ.cle}
                libelle={champ.libelle}
                label={lib.label}
                tooltip={lib.tooltip}
                valeur={texteDe(p.valeurs[champ.cle])}
                obligatoire={champ.obligatoire}
                erreurFormulaire={p.erreurs[champ.cle]}
                pourcentage={pl.pourcentage}
                profil={pl.profil}
                ligne={pl.ligne}
                colonneMobile={pl.colonneMobile}
                onChange={(v) => p.onChange(champ.cle, v)}
              />
            );
          }
          const court = champ.court;
          return (
            <div
              key={champ.cle}
              className={`okavix-field${court ? " court" : ""}${pl.profil === "compact" ? " compact" : ""}${
                estChampMontant(champ.cle, champ.type) ? " montant" : ""
              }`}
              data-ratio-pct={pl.pourcentage}
              data-profil-largeur={pl.profil}
              data-ligne-form={pl.ligne}
              data-mob-col={pl.colonneMobile}
              style={{ "--okavix-ratio": `${pl.pourcentage}%` } as CSSProperties}
            >
              <label htmlFor={`f-${champ.cle}`} title={lib.tooltip}>
                {lib.label}
                {champ.obligatoire ? " *" : ""}
                <span className="okavix-aide-mark" title={lib.hint} aria-hidden="true">
                  ?
                </span>
              </label>
              <Controle
                champ={champ}
                valeur={p.valeurs[champ.cle]}
                libelle={lib}
                devise={p.devise}
                onChange={(v) => p.onChange(champ.cle, v)}
              />
              <div className="okavix-hint" data-testid={`hint-${champ.cle}`}>
                {lib.hint}
              </div>
              {p.erreurs[champ.cle] && (
                <div className="okavix-erreur-champ" role="alert">
                  {p.erreurs[champ.cle]}
                </div>
              )}
            </div>
          );
        })}
      </div>
      <div className="okavix-formulaire-actions">
        <button type="button" className="okavix-btn" onClick={p.onAnnuler}>
          Annuler
        </button>
        <button
          type="submit"
          className="okavix-btn okavix-btn-primaire"
          data-testid="bouton-enregistrer"
          disabled={p.enregistrement}
          aria-busy={p.enregistrement}
        >
          {p.nouveau ? "Enregistrer" : "Mettre à jour"}
        </button>
      </div>
    </form>
  );
}
