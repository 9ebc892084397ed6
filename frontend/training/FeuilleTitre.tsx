// The certificate or diploma drawn on the viewer's A4 sheet (its certificate form: one page).
import { EMETTEUR } from "../config/index.ts";
import { geometrie, type Orientation } from "../documents/index.ts";
import { intitule, lignesReferences, texteCorps, texteFaitA, type TitreOfficiel } from "./titres.ts";

export function FeuilleTitre({ titre, orientation }: { titre: TitreOfficiel; orientation: Orientation }) {
  const geo = geometrie(orientation);
  return (
    <article
      className="okavix-a4-feuille okavix-titre-feuille"
      data-testid="apercu-feuille-a4"
      data-orientation={orientation}
      data-titre={titre.type}
      style={{ width: geo.largeurFeuillePx, minHeight: geo.hauteurFeuillePx }}
    >
      <div className="okavix-titre-bandeau" />
      <header className="okavix-titre-entete" data-testid="doc-a4-header-3col">
        <div className="okavix-titre-emetteur">
          <div className="okavix-titre-emetteur-nom">{EMETTEUR.nom}</div>
          <div className="okavix-titre-slogan">{EMETTEUR.slogan}</div>
          <div className="okavix-titre-contact">WhatsApp officiel : {EMETTEUR.telephone}</div>
        </div>
        <div className="okavix-titre-logo">
          <img src={EMETTEUR.logo} alt="Logo officiel OKAVIX" />
        </div>
        <div className="okavix-titre-references">
          {lignesReferences(titre).map((ligne) => (
            <div key={ligne}>{ligne}</div>
          ))}
        </div>
      </header>
      <h2 className="okavix-titre-intitule">{intitule(titre)}</h2>
      <div className="okavix-titre-decerne">Décerné à</div>
      <div className="okavix-titre-apprenant" data-testid="titre-apprenant">
        {titre.apprenant}
      </div>
      <p className="okavix-titre-corps">{texteCorps(titre, "visualiseur")}</p>
      <section className="okavix-titre-signature" data-testid="doc-a4-signature">
        <div className="okavix-titre-fait-a">{texteFaitA(titre)}</div>
        <div className="okavix-titre-pour">POUR {EMETTEUR.nom}</div>
        <div className="okavix-titre-fonction">{EMETTEUR.fonctionSignataire}</div>
        <div className="okavix-titre-images">
          <img className="signature" src={EMETTEUR.signature} alt="Signature Manager OKAVIX" />
          <img className="cachet" src={EMETTEUR.cachet} alt="Cachet officiel OKAVIX" />
        </div>
        <div className="okavix-titre-filet" />
        <div className="okavix-titre-signataire">{EMETTEUR.nomSignataire}</div>
      </section>
      <footer className="okavix-a4-pied">
        <span>
          {EMETTEUR.nom} — {EMETTEUR.slogan}
        </span>
        <span>Réf. {titre.reference} · Page 1 sur 1</span>
      </footer>
    </article>
  );
}
