// The in-app document viewer: a proportional A4 sheet with zoom, pages, orientation, and the
// caller's print, save, share and open-externally actions.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { Icone } from "../../commun/Icone.tsx";
import { Modale } from "../../commun/Modale.tsx";
import { useMenuDeroulant } from "../../commun/menuDeroulant.ts";
import { geometrie, libelleOrientationCourt } from "../a4/geometrie.ts";
import type { OptionsDocument, Orientation } from "../a4/types.ts";
import {
  TEXTE_PARTAGE_EN_COURS,
  TEXTE_PARTAGE_IMPOSSIBLE,
  partagerDocument,
  texteEnregistrementEnCours,
  texteImpressionEnCours,
} from "./actions.ts";
import { FeuilleA4 } from "./FeuilleA4.tsx";
import { paginer } from "./pagination.ts";
import { usePrechargementPdf } from "./prechargement.ts";
import { pourcentageZoom, zoomArriere, zoomAvant, zoomDuMode, zoomRetenu, type Dimensions, type ModeZoom } from "./zoom.ts";
import "./visualiseur.css";

declare global {
  interface Window {
    /** Set by whoever answers the shell's back action. */
    __okavixBackHandled?: boolean;
  }
}

export type TypeDocumentVisualise = "fiche" | "liste" | "vierge";

export interface ProprietesVisualiseur {
  options: OptionsDocument;
  typeDocument: TypeDocumentVisualise;
  /** Stores the preference and rebuilds the document in the new orientation. */
  onOrientation(orientation: Orientation): void;
  onImprimer(): unknown;
  onEnregistrerPdf(): unknown;
  onOuvrirExterne?: () => unknown;
  onPartager?: () => unknown;
  onFermer(): void;
  /** The document's PDF as base64, for sharing. */
  genererPdf?: () => Promise<string | null | undefined>;
  nomFichierPartage?: string;
  /** The caller's operation status. */
  statut?: string;
  /** Certificate form: the caller's own sheet, drawn in place of the document's single page. */
  feuilleCertificat?: ReactNode;
}

const ORIENTATIONS: readonly Orientation[] = ["portrait", "landscape"];

function useDimensionsScene(scene: React.RefObject<HTMLDivElement | null>): Dimensions {
  const [dimensions, setDimensions] = useState<Dimensions>({ largeur: 0, hauteur: 0 });
  useLayoutEffect(() => {
    const element = scene.current;
    if (!element) return;
    const mesurer = () =>
      setDimensions((d) =>
        d.largeur === element.clientWidth && d.hauteur === element.clientHeight ? d : { largeur: element.clientWidth, hauteur: element.clientHeight },
      );
    mesurer();
    const observateur = typeof ResizeObserver === "function" ? new ResizeObserver(mesurer) : null;
    observateur?.observe(element);
    window.addEventListener("resize", mesurer);
    return () => {
      observateur?.disconnect();
      window.removeEventListener("resize", mesurer);
    };
  }, [scene]);
  return dimensions;
}

export function Visualiseur(props: ProprietesVisualiseur) {
  const { onFermer } = props;
  const orientation: Orientation = props.options.orientation === "landscape" ? "landscape" : "portrait";
  const options = useMemo(() => ({ ...props.options, orientation }), [props.options, orientation]);
  const geo = geometrie(orientation);
  const certificat = props.feuilleCertificat !== undefined;
  const { document, pages } = useMemo(() => paginer(options, certificat), [options, certificat]);
  usePrechargementPdf();

  const [mode, setMode] = useState<ModeZoom>("width");
  const [zoom, setZoom] = useState(1);
  const [indexPage, setIndexPage] = useState(0);
  const [pleinEcran, setPleinEcran] = useState(false);
  const menu = useMenuDeroulant();
  const [messagePropre, setMessagePropre] = useState<string | null>(null);
  const [occupe, setOccupe] = useState(false);

  // A new orientation or title starts again on page 1, fitted to the width.
  const [cleDocument, setCleDocument] = useState(`${orientation}|${options.titre}`);
  if (cleDocument !== `${orientation}|${options.titre}`) {
    setCleDocument(`${orientation}|${options.titre}`);
    setIndexPage(0);
    setMode("width");
  }

  const scene = useRef<HTMLDivElement>(null);
  const dimensionsScene = useDimensionsScene(scene);
  useEffect(() => {
    if (mode === "manual") return;
    const feuille = { largeur: geo.largeurFeuillePx, hauteur: geo.hauteurFeuillePx };
    setZoom((z) => zoomRetenu(z, zoomDuMode(mode, z, dimensionsScene, feuille)));
  }, [mode, dimensionsScene, geo.largeurFeuillePx, geo.hauteurFeuillePx]);

  // The common modal frame takes no extra attributes: the dialog is marked from inside.
  const racine = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    racine.current?.closest('[role="dialog"]')?.setAttribute("data-pdf-source", "a4-proportionnel");
  }, []);

  // Escape and the shell's back action close the menu first (the focus back on its button), then the viewer.
  const menuCourant = useRef(menu);
  menuCourant.current = menu;
  const fermerCourant = useRef(onFermer);
  fermerCourant.current = onFermer;
  useEffect(() => {
    const reculer = () => {
      if (menuCourant.current.ouvert) menuCourant.current.fermer(true);
      else fermerCourant.current();
    };
    const surRetour = (evenement: Event) => {
      evenement.preventDefault();
      window.__okavixBackHandled = true;
      reculer();
    };
    const surTouche = (evenement: KeyboardEvent) => {
      if (evenement.key !== "Escape") return;
      evenement.preventDefault();
      reculer();
    };
    window.addEventListener("okavix-back-viewer", surRetour);
    window.addEventListener("keydown", surTouche);
    return () => {
      window.removeEventListener("okavix-back-viewer", surRetour);
      window.removeEventListener("keydown", surTouche);
    };
  }, []);

  // One operation at a time; its progress text shows while it runs, then the caller's status
  // (or the text the operation itself answers).
  const occupeCourant = useRef(false);
  const executer = useCallback(async (progression: string | null, action: () => Promise<string | null>, siErreur: string | null = null) => {
    if (occupeCourant.current) return;
    occupeCourant.current = true;
    setOccupe(true);
    if (menuCourant.current.ouvert) menuCourant.current.fermer(true);
    setMessagePropre(progression);
    let message: string | null = siErreur;
    try {
      message = await action();
    } catch {
      // The caller reports its own failures in the status it passes in.
    } finally {
      setMessagePropre(message);
      occupeCourant.current = false;
      setOccupe(false);
    }
  }, []);

  const rappel = (action: () => unknown) => async () => {
    await action();
    return null;
  };

  const partager = () => {
    if (props.onPartager) {
      void executer(null, rappel(props.onPartager), TEXTE_PARTAGE_IMPOSSIBLE);
      return;
    }
    const genererPdf = props.genererPdf;
    if (!genererPdf) return;
    void executer(TEXTE_PARTAGE_EN_COURS, () =>
      partagerDocument({
        titre: options.titre,
        orientation,
        nomFichier: props.nomFichierPartage,
        genererPdf,
        enregistrer: props.onEnregistrerPdf,
      }),
    );
  };

  const page = pages[Math.min(indexPage, pages.length - 1)];
  const peutPartager = Boolean(props.onPartager || props.genererPdf);
  const statut = messagePropre ?? props.statut ?? "";

  return (
    <Modale
      etiquette={`Visualiseur PDF A4 : ${options.titre}`}
      testId="visualiseur-a4-interne"
      classeFeuille={pleinEcran ? "okavix-visualiseur plein-ecran" : "okavix-visualiseur"}
    >
      <div ref={racine} className="okavix-visualiseur-corps" data-type-document={props.typeDocument}>
        {!pleinEcran && (
          <div className="okavix-visualiseur-barre okavix-visualiseur-haut" data-testid="barre-doc-superieure">
            <button type="button" className="okavix-btn" data-testid="doc-btn-retour" aria-label="Retour à l'écran précédent" onClick={onFermer}>
              <Icone nom="chevron-gauche" taille={18} />
              Retour
            </button>
            <h2 className="okavix-visualiseur-titre okavix-une-ligne">{options.titre}</h2>
            <button type="button" className="okavix-btn" data-testid="fermer-apercu" aria-label="Fermer le visualiseur documentaire" onClick={onFermer}>
              <Icone nom="fermer" taille={18} />
              Fermer
            </button>
          </div>
        )}

        <div className="okavix-visualiseur-barre okavix-visualiseur-zoom" data-testid="barre-doc-zoom">
          <div className="okavix-visualiseur-groupe" role="radiogroup" aria-label="Orientation A4">
            {ORIENTATIONS.map((o) => (
              <button
                key={o}
                type="button"
                role="radio"
                aria-checked={orientation === o}
                className={orientation === o ? "okavix-btn actif" : "okavix-btn"}
                data-testid={`orientation-apercu-${o}`}
                onClick={() => o !== orientation && props.onOrientation(o)}
              >
                {libelleOrientationCourt(o)}
              </button>
            ))}
          </div>
          <div className="okavix-visualiseur-groupe">
            <button
              type="button"
              className="okavix-btn"
              data-testid="doc-zoom-moins"
              aria-label="Zoom arrière"
              onClick={() => {
                setMode("manual");
                setZoom(zoomArriere);
              }}
            >
              −
            </button>
            <span className="okavix-visualiseur-pct" data-testid="doc-zoom-pct">
              {pourcentageZoom(zoom)}
            </span>
            <button
              type="button"
              className="okavix-btn"
              data-testid="doc-zoom-plus"
              aria-label="Zoom avant"
              onClick={() => {
                setMode("manual");
                setZoom(zoomAvant);
              }}
            >
              +
            </button>
            <button
              type="button"
              className={mode === "width" ? "okavix-btn actif" : "okavix-btn"}
              aria-pressed={mode === "width"}
              data-testid="doc-zoom-fit"
              title="Ajuster à la largeur"
              onClick={() => setMode("width")}
            >
              Largeur
            </button>
            <button
              type="button"
              className={mode === "page" ? "okavix-btn actif" : "okavix-btn"}
              aria-pressed={mode === "page"}
              data-testid="doc-zoom-page"
              title="Ajuster à la page entière"
              onClick={() => setMode("page")}
            >
              Page
            </button>
            <button type="button" className="okavix-btn" data-testid="doc-plein-ecran" aria-pressed={pleinEcran} onClick={() => setPleinEcran((p) => !p)}>
              {pleinEcran ? "Réduire" : "Plein écran"}
            </button>
          </div>
          <div className="okavix-visualiseur-groupe">
            <button type="button" className="okavix-btn" data-testid="doc-page-prec" disabled={page.numero <= 1} onClick={() => setIndexPage(page.numero - 2)}>
              Préc.
            </button>
            <span className="okavix-visualiseur-page" data-testid="doc-page-ind">
              Page {page.numero} sur {pages.length}
            </span>
            <button type="button" className="okavix-btn" data-testid="doc-page-suiv" disabled={page.numero >= pages.length} onClick={() => setIndexPage(page.numero)}>
              Suiv.
            </button>
          </div>
        </div>

        <div className="okavix-visualiseur-scene" ref={scene} tabIndex={0} role="region" aria-label="Page du document">
          <div className="okavix-visualiseur-echelle" style={{ zoom }}>
            {certificat ? props.feuilleCertificat : <FeuilleA4 options={{ ...document, orientation }} page={page} totalPages={pages.length} />}
          </div>
        </div>

        <div className="okavix-visualiseur-barre okavix-visualiseur-bas" data-testid="barre-doc-inferieure">
          <p className="okavix-visualiseur-statut" role="status" aria-live="polite">
            {statut}
          </p>
          <div className="okavix-visualiseur-groupe">
            <button
              type="button"
              className="okavix-btn"
              data-testid="apercu-imprimer"
              disabled={occupe}
              onClick={() => void executer(texteImpressionEnCours(orientation), rappel(props.onImprimer))}
            >
              <Icone nom="imprimer" taille={18} />
              Imprimer
            </button>
            <button
              type="button"
              className="okavix-btn okavix-btn-primaire"
              data-testid="apercu-telecharger-pdf"
              disabled={occupe}
              onClick={() => void executer(texteEnregistrementEnCours(orientation), rappel(props.onEnregistrerPdf))}
            >
              <Icone nom="importer" taille={18} />
              Enregistrer PDF
            </button>
            {peutPartager && (
              <button type="button" className="okavix-btn" data-testid="apercu-partager" disabled={occupe} onClick={partager}>
                <Icone nom="partage" taille={18} />
                Partager
              </button>
            )}
            {props.onOuvrirExterne && (
              <div className="okavix-visualiseur-menu-ancre">
                <button type="button" className="okavix-btn" data-testid="doc-menu-plus-actions" aria-label="Autres options PDF" {...menu.bouton}>
                  ⋯
                </button>
                {menu.ouvert && (
                  <div className="okavix-visualiseur-menu" {...menu.menu}>
                    <button
                      type="button"
                      role="menuitem"
                      tabIndex={-1}
                      className="okavix-btn"
                      data-testid="apercu-ouvrir-externe"
                      disabled={occupe}
                      onClick={() => void executer(texteEnregistrementEnCours(orientation), rappel(props.onOuvrirExterne!))}
                    >
                      Ouvrir dans lecteur externe
                    </button>
                  </div>
                )}
              </div>
            )}
          </div>
        </div>
      </div>
    </Modale>
  );
}
