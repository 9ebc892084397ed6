/** The certificate or diploma as a print page: every text escaped, the maker's images inlined. */
import { EMETTEUR } from "../config/index.ts";
import { echapperHtml, type Orientation } from "../documents/index.ts";
import { COULEURS, PART_BLEUE_BANDEAU } from "../documents/a4/geometrie.ts";
import { intitule, lignesReferences, lignesTableau, texteCorps, texteFaitA, type TitreOfficiel } from "./titres.ts";

const e = echapperHtml;

function feuilleDeStyle(orientation: Orientation): string {
  const c = COULEURS;
  const bleu = `${Math.round(PART_BLEUE_BANDEAU * 100)}%`;
  return `
@page { size: A4 ${orientation}; margin: 12mm; }
* { box-sizing: border-box; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
html, body { margin: 0; padding: 0; background: #fff; }
body { font-family: Inter,Arial,sans-serif; color: ${c.texte}; font-size: 12px; }
.bandeau { height: 6px; background: linear-gradient(90deg, ${c.bleu} 0 ${bleu}, ${c.or} ${bleu} 100%); margin-bottom: 10px; }
.entete { display: grid; grid-template-columns: 1fr 130px 1fr; gap: 10px; align-items: start; padding-bottom: 8px; border-bottom: 2px solid ${c.bleu}; margin-bottom: 18px; }
.emetteur .nom { font-size: 16px; font-weight: 800; color: ${c.bleu}; }
.emetteur .slogan { font-size: 11px; font-style: italic; color: ${c.secondaire}; }
.emetteur .contact { font-size: 11px; color: ${c.ardoise}; }
.logo { text-align: center; }
.logo img { max-width: 112px; max-height: 52px; }
.droite { text-align: right; font-size: 11px; color: ${c.ardoise}; }
.droite div:first-child { font-weight: 700; color: ${c.texte}; }
h1 { font-size: 18px; text-align: center; color: ${c.bleu}; margin: 0 0 10px; }
.decerne { text-align: center; font-size: 12px; color: ${c.gris}; }
.apprenant { text-align: center; font-size: 20px; font-weight: 800; margin: 2px 0 12px; }
.corps { font-size: 13px; line-height: 1.55; max-width: 620px; margin: 0 auto 16px; text-align: center; }
table { border-collapse: collapse; width: calc(100% - 40px); margin: 0 20px 20px; font-size: 12px; }
td { border: 0.75pt solid ${c.filetTableau}; padding: 6px 8px; }
td.libelle { font-weight: 700; background: ${c.fondClair}; width: 36%; }
.signature { width: 300px; margin-left: auto; border: 1px solid ${c.filetClair}; border-radius: 6px; padding: 10px; text-align: center; page-break-inside: avoid; break-inside: avoid; }
.signature .fait { font-size: 11px; color: ${c.secondaire}; }
.signature .pour { font-size: 11px; font-weight: 700; color: ${c.bleu}; margin-top: 4px; }
.signature .fonction { font-size: 14px; font-weight: 700; }
.signature .images { display: flex; justify-content: center; align-items: center; gap: 8px; margin: 6px 0; }
.signature .images img:first-child { height: 70px; }
.signature .images img + img { width: 84px; height: 84px; }
.signature .filet { border-top: 1.2pt solid ${c.or}; margin: 4px 20px; }
.signature .signataire { font-size: 13px; font-weight: 700; color: ${c.bleu}; }
footer { margin-top: 18px; display: flex; justify-content: space-between; gap: 10px; font-size: 9px; color: ${c.gris}; }
`;
}

export function pageImpressionTitre(titre: TitreOfficiel, orientation: Orientation = "portrait"): string {
  const titreDocument = intitule(titre);
  const lignes = lignesTableau(titre)
    .map(([libelle, valeur]) => `<tr><td class="libelle">${e(libelle)}</td><td>${e(valeur)}</td></tr>`)
    .join("");
  return `<!DOCTYPE html>
<html lang="fr">
<head><meta charset="utf-8"><title>${e(titreDocument)}</title><style>${feuilleDeStyle(orientation)}</style></head>
<body>
<div class="bandeau"></div>
<header class="entete">
  <div class="emetteur"><div class="nom">${e(EMETTEUR.nom)}</div><div class="slogan">${e(EMETTEUR.slogan)}</div><div class="contact">${e(`WhatsApp officiel : ${EMETTEUR.telephone}`)}</div></div>
  <div class="logo"><img src="${e(EMETTEUR.logo)}" alt="Logo officiel OKAVIX"></div>
  <div class="droite">${lignesReferences(titre).map((l) => `<div>${e(l)}</div>`).join("")}</div>
</header>
<h1>${e(titreDocument)}</h1>
<div class="decerne">Décerné à</div>
<div class="apprenant">${e(titre.apprenant)}</div>
<p class="corps">${e(texteCorps(titre, "impression"))}</p>
<table>${lignes}</table>
<div class="signature">
  <div class="fait">${e(texteFaitA(titre))}</div>
  <div class="pour">POUR ${e(EMETTEUR.nom)}</div>
  <div class="fonction">${e(EMETTEUR.fonctionSignataire)}</div>
  <div class="images"><img src="${e(EMETTEUR.signature)}" alt="Signature Manager OKAVIX"><img src="${e(EMETTEUR.cachet)}" alt="Cachet officiel OKAVIX"></div>
  <div class="filet"></div>
  <div class="signataire">${e(EMETTEUR.nomSignataire)}</div>
</div>
<footer><span>${e(`${EMETTEUR.nom} — ${EMETTEUR.slogan} · ${EMETTEUR.telephone}`)}</span><span>${e(`Réf. ${titre.reference}`)}</span></footer>
</body>
</html>`;
}
