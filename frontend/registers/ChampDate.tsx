// Date input of the record form: a masked "JJ/MM/AAAA" text box checked as the user types,
// the calendar popover (CalendrierDate), and the browser's own picker as a fallback.
import { useEffect, useRef, useState, type CSSProperties } from "react";
import { dateIsoVersJJMMAAAA } from "../documents/index.ts";
import { CalendrierDate, type MoisAffiche } from "./CalendrierDate.tsx";
import {
  masquerDate,
  segmentSousCurseur,
  verifierDateComplete,
  verifierDateEnDirect,
  verifierDateSortie,
} from "./dateSaisie.ts";

export interface ProprietesChampDate {
  cle: string;
  libelle: string;
  /** Optimised label shown above the box. */
  label?: string;
  tooltip?: string;
  valeur: string;
  obligatoire?: boolean;
  erreurFormulaire?: string;
  pourcentage?: number;
  profil?: string;
  ligne?: number;
  colonneMobile?: string;
  onChange: (valeur: string) => void;
}

const DELAI_DOUBLE_TAPE_MS = 320;

export function ChampDate(p: ProprietesChampDate) {
  const [erreur, setErreur] = useState<string | null>(null);
  const [ouvert, setOuvert] = useState(false);
  const [vue, setVue] = useState<MoisAffiche>({ mois: 1, annee: 2026 });
  const [aDroite, setADroite] = useState(false);
  const conteneur = useRef<HTMLDivElement>(null);
  const saisie = useRef<HTMLInputElement>(null);
  const natif = useRef<HTMLInputElement>(null);
  const derniereTape = useRef(0);
  const pourcentage = p.pourcentage ?? 25;

  const valide = verifierDateComplete(p.valeur);
  const jourActif = valide.valide ? p.valeur : null;

  function choisir(texte: string, fermer = true) {
    const r = verifierDateComplete(texte);
    setErreur(r.valide ? null : r.message);
    if (natif.current && r.valide) natif.current.value = r.iso;
    p.onChange(texte);
    if (fermer) setOuvert(false);
  }

  function ouvrir() {
    const r = verifierDateComplete(p.valeur);
    const maintenant = new Date();
    if (r.valide) {
      const [a, m] = r.iso.split("-").map(Number);
      setVue({ mois: m, annee: a });
    } else {
      setVue({ mois: maintenant.getMonth() + 1, annee: maintenant.getFullYear() });
    }
    if (natif.current) natif.current.value = r.valide ? r.iso : "";
    // A field near the right edge opens its popover leftwards, so it stays on screen.
    const gauche = conteneur.current?.getBoundingClientRect().left ?? 0;
    setADroite(gauche + 340 > window.innerWidth);
    setOuvert(true);
  }

  // Escape, a press outside the component and the shell's calendar back event close the popover.
  useEffect(() => {
    if (!ouvert) return;
    const touche = (e: KeyboardEvent) => {
      if (e.key === "Escape") {
        e.stopPropagation();
        e.preventDefault();
        setOuvert(false);
      }
    };
    const pression = (e: MouseEvent) => {
      if (conteneur.current && !conteneur.current.contains(e.target as Node)) setOuvert(false);
    };
    const retour = () => setOuvert(false);
    window.addEventListener("keydown", touche, true);
    document.addEventListener("mousedown", pression);
    window.addEventListener("okavix-back-cal", retour);
    return () => {
      window.removeEventListener("keydown", touche, true);
      document.removeEventListener("mousedown", pression);
      window.removeEventListener("okavix-back-cal", retour);
    };
  }, [ouvert]);

  function selectionnerSegment() {
    const boite = saisie.current;
    if (!boite) return;
    const [debut, fin] = segmentSousCurseur(boite.selectionStart ?? 0);
    boite.setSelectionRange(debut, Math.min(fin, boite.value.length));
  }

  const message = erreur ?? p.erreurFormulaire ?? "";
  const label = p.label ?? p.libelle;

  return (
    <div
      ref={conteneur}
      className="okavix-field court okavix-champ-date"
      data-ratio-pct={pourcentage}
      data-profil-largeur={p.profil ?? "modere"}
      data-ligne-form={p.ligne ?? 0}
      data-mob-col={p.colonneMobile ?? "full"}
      style={{ "--okavix-ratio": `${pourcentage}%`, position: "relative" } as CSSProperties}
    >
      <label htmlFor={p.cle} title={p.tooltip ?? p.libelle}>
        {label}
        {p.obligatoire ? " *" : ""}
      </label>
      <div className="okavix-date-ligne">
        <input
          ref={saisie}
          id={p.cle}
          data-testid={`champ-${p.cle}`}
          data-date-fr="1"
          type="text"
          inputMode="numeric"
          maxLength={10}
          autoComplete="off"
          placeholder="JJ/MM/AAAA"
          value={p.valeur}
          aria-invalid={message ? true : undefined}
          onChange={(e) => {
            const masque = masquerDate(e.target.value);
            setErreur(verifierDateEnDirect(masque, !!p.obligatoire));
            p.onChange(masque);
          }}
          onBlur={(e) => setErreur(verifierDateSortie(e.target.value, !!p.obligatoire))}
          onDoubleClick={selectionnerSegment}
          onTouchEnd={() => {
            const maintenant = Date.now();
            if (maintenant - derniereTape.current < DELAI_DOUBLE_TAPE_MS) selectionnerSegment();
            derniereTape.current = maintenant;
          }}
        />
        <button
          type="button"
          className="okavix-btn okavix-btn-calendrier"
          data-testid={`calendrier-${p.cle}`}
          title="Choisir dans le calendrier (sélection directe année / décennie)"
          aria-label={`Ouvrir le calendrier pour ${p.libelle}`}
          onClick={() => (ouvert ? setOuvert(false) : ouvrir())}
        >
          <img className="okavix-icone" src="icones/calendrier.svg" alt="" width={18} height={18} />
        </button>
        <input
          ref={natif}
          type="date"
          tabIndex={-1}
          aria-hidden="true"
          data-testid={`datepicker-${p.cle}`}
          className="okavix-datepicker-natif"
          style={{ position: "absolute", width: 1, height: 1, opacity: 0, pointerEvents: "none" }}
          onChange={(e) => {
            if (e.target.value) choisir(dateIsoVersJJMMAAAA(e.target.value));
          }}
        />
      </div>
      <div className="okavix-erreur-champ" data-testid={`erreur-date-${p.cle}`} role={message ? "alert" : undefined}>
        {message}
      </div>
      {ouvert && (
        <CalendrierDate
          cle={p.cle}
          libelle={p.libelle}
          vue={vue}
          aDroite={aDroite}
          jourActif={jourActif}
          onVue={setVue}
          onChoisir={choisir}
          onSysteme={() => {
            const n = natif.current as (HTMLInputElement & { showPicker?: () => void }) | null;
            try {
              n?.showPicker?.();
            } catch {
              n?.click();
            }
          }}
          onFermer={() => setOuvert(false)}
        />
      )}
    </div>
  );
}
