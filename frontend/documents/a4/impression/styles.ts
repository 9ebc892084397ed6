// Style sheet of the print page. Page numbers live in the page's bottom margin box, which
// counts the real printed pages; a browser without margin boxes (WebKitGTK) prints no
// number rather than a wrong "Page 1 sur 1".
import { COULEURS, PART_BLEUE_BANDEAU, geometrie } from "../geometrie.ts";
import type { Orientation } from "../types.ts";

export function feuilleDeStyle(orientation: Orientation, colonnesPaires: number): string {
  const geo = geometrie(orientation);
  const bleu = `${Math.round(PART_BLEUE_BANDEAU * 100)}%`;
  const c = COULEURS;
  return `
@page {
  size: A4 ${orientation};
  margin: ${geo.margeCssMm}mm;
  @bottom-right { content: "Page " counter(page) " sur " counter(pages); font: 9px Inter,Arial,sans-serif; color: ${c.gris}; }
}
* { box-sizing: border-box; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
html, body { margin: 0; padding: 0; background: #fff; }
body { font-family: Inter,Arial,sans-serif; color: ${c.texte}; font-size: 12px; line-height: 1.35; }
.bandeau { height: 5px; background: linear-gradient(90deg, ${c.bleu} 0 ${bleu}, ${c.or} ${bleu} 100%); margin-bottom: 10px; }
.entete { display: grid; grid-template-columns: 1fr 120px 1fr; gap: 10px; align-items: start; padding-bottom: 8px; border-bottom: 2px solid ${c.bleu}; margin-bottom: 14px; }
.organisme div:first-child { font-size: 15px; font-weight: 800; color: ${c.bleu}; }
.organisme div + div { font-size: 11.5px; font-weight: 700; color: ${c.bleu}; }
.logo { text-align: center; }
.logo img { max-width: 110px; max-height: 54px; }
.droite { text-align: right; font-size: 11.5px; color: ${c.ardoise}; }
h1 { font-size: 16px; text-align: center; color: ${c.bleu}; margin: 0 0 4px; }
.sous-titre { text-align: center; font-size: 11.5px; color: ${c.secondaire}; margin: 0 0 12px; }
h1.seul { margin-bottom: 12px; }
.paires { display: grid; grid-template-columns: repeat(${colonnesPaires}, 1fr); gap: 8px; margin-bottom: 12px; }
.paire { border: 0.75pt solid ${c.filetClair}; border-radius: 5px; background: ${c.fondClair}; padding: 6px 8px; break-inside: avoid; }
.paire.pleine { grid-column: 1 / -1; }
.paire.montant { background: ${c.fondMontant}; }
.paire .libelle { font-size: 9.5px; font-weight: 700; text-transform: uppercase; color: ${c.secondaire}; margin-bottom: 2px; }
.paire .valeur { font-size: 12px; white-space: pre-wrap; overflow-wrap: anywhere; }
.paire.montant .valeur { font-weight: 800; color: ${c.bleu}; text-align: right; }
table { width: 100%; table-layout: fixed; border-collapse: collapse; font-size: ${orientation === "landscape" ? 11 : 12}px; margin-bottom: 10px; }
thead { display: table-header-group; }
tr { break-inside: avoid; page-break-inside: avoid; }
th, td { border: 0.5pt solid ${c.filetTableau}; overflow-wrap: break-word; }
th { background: ${c.bleu}; color: #fff; font-weight: 700; }
tbody tr:nth-child(even) { background: ${c.fondClair}; }
tbody tr.totaux { background: ${c.fondTotaux}; font-weight: 700; }
/* The last data row, the totals and the signature share a page. */
tbody tr:nth-last-child(-n+3):has(~ tr.fin) { break-after: avoid; page-break-after: avoid; }
tbody tr.fin, tbody tr.fin td { background: #fff; border: none; padding: 0; }
/* The outer rule goes round the rows, not round the signature row. */
thead th { border-top: 1pt solid ${c.filetExterieur}; }
th:first-child, tbody tr:not(.fin) td:first-child { border-left: 1pt solid ${c.filetExterieur}; }
th:last-child, tbody tr:not(.fin) td:last-child { border-right: 1pt solid ${c.filetExterieur}; }
tbody tr:last-child:not(.fin) td, tbody tr:has(+ tr.fin) td { border-bottom: 1pt solid ${c.filetExterieur}; }
.section { margin: 3px 0 7px; break-inside: avoid; }
.section.simple { background: ${c.fondClair}; border: 0.75pt solid ${c.filetClair}; padding: 6px 8px; }
.section.juridique { background: ${c.fondJuridique}; border: 0.75pt solid ${c.or}; padding: 6px 8px; }
.section h2 { font-size: 12.5px; color: ${c.bleu}; margin: 0 0 4px; }
.section p, .section li { font-size: 11.5px; line-height: 1.45; margin: 0 0 4px; }
.section ul { margin: 2px 0 4px; padding-left: 18px; }
.signature { width: 270px; margin: 18px 0 0 auto; text-align: center; font-size: 12px; break-inside: avoid; }
.signature .fait-a { color: ${c.secondaire}; }
.signature .fonction { font-weight: 700; }
.signature .images { display: flex; justify-content: center; align-items: center; gap: 8px; margin-top: 6px; }
.signature .images img.sig { max-height: 66px; max-width: 130px; }
.signature .images img.cachet { max-height: 76px; max-width: 76px; }
.signature .importee { font-size: 9px; font-style: italic; color: ${c.grisClair}; }
.signature .manuscrite { color: ${c.gris}; margin: 26px 0 34px; }
.signature .nom { font-weight: 700; color: ${c.bleu}; }
.pied { display: flex; justify-content: space-between; gap: 12px; margin-top: 14px; padding-top: 4px; border-top: 0.75pt solid ${c.filetClair}; font-size: 9px; color: ${c.gris}; }
`;
}
