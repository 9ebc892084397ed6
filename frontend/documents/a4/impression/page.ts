// The self-contained HTML page printed from a document: the same content, in the same order,
// as the PDF. Every stored text and attribute is escaped; only PNG and JPEG data images are used.
import { echapperHtml as e } from "../../encodage.ts";
import { REMPLISSAGE_ECRAN, geometrie } from "../geometrie.ts";
import {
  TEXTE_SIGNATURE_IMPORTEE,
  TEXTE_SIGNATURE_MANUSCRITE,
  alignementCorps,
  alignementEntete,
  alignementTotaux,
  aUnTableau,
  fonctionSignataire,
  formatA4,
  imagesSignature,
  lignesEnteteDroite,
  lignesOrganisme,
  logoAffiche,
  nomSignataire,
  texteFaitA,
  titreEnMajuscules,
} from "../regles.ts";
import type { AlignementCellule, AlignementHorizontal, Densite, OptionsDocument, Orientation, SectionDocument } from "../types.ts";
import { feuilleDeStyle } from "./styles.ts";

const VERTICAL_CSS = { top: "top", middle: "middle", bottom: "bottom" } as const;

function styleCellule(h: AlignementHorizontal, alignement: AlignementCellule | undefined, densite: Densite): string {
  const pad = REMPLISSAGE_ECRAN[alignement?.pad ?? densite] ?? REMPLISSAGE_ECRAN.normal;
  const v = VERTICAL_CSS[alignement?.v ?? "middle"] ?? "middle";
  return `text-align:${h};vertical-align:${v};padding:${pad}`;
}

function lignesDiv(lignes: readonly string[]): string {
  return lignes.map((l) => `<div>${e(l)}</div>`).join("");
}

function entete(options: OptionsDocument): string {
  const logo = logoAffiche(options.structure);
  return (
    `<header class="entete">` +
    `<div class="organisme">${lignesDiv(lignesOrganisme(options.structure))}</div>` +
    `<div class="logo">${logo ? `<img src="${e(logo)}" alt="Logo entreprise">` : ""}</div>` +
    `<div class="droite">${lignesDiv(lignesEnteteDroite(options))}</div>` +
    `</header>`
  );
}

function titre(options: OptionsDocument): string {
  const sousTitre = options.sousTitre?.trim();
  if (!sousTitre) return `<h1 class="seul">${e(titreEnMajuscules(options.titre))}</h1>`;
  return `<h1>${e(titreEnMajuscules(options.titre))}</h1><p class="sous-titre">${e(sousTitre)}</p>`;
}

function paires(options: OptionsDocument): string {
  const liste = options.pairesFiche ?? [];
  if (liste.length === 0) return "";
  const boites = liste.map((p) => {
    const classes = ["paire", p.estMontant ? "montant" : "", p.pleineLargeur ? "pleine" : ""].filter(Boolean).join(" ");
    return `<div class="${classes}"><div class="libelle">${e(p.libelle)}</div><div class="valeur">${e(p.valeur)}</div></div>`;
  });
  return `<section class="paires">${boites.join("")}</section>`;
}

function cellulesLigne(ligne: readonly string[] | undefined, nb: number): string[] {
  return Array.from({ length: nb }, (_, i) => {
    const v = ligne?.[i];
    return typeof v === "string" ? v : v == null ? "" : String(v);
  });
}

/**
 * The table; `fin` (the signature) becomes its last row, so that a browser's page break cannot
 * leave it alone on a page: the last row, the totals and the signature are kept together.
 */
function tableau(options: OptionsDocument, fin = ""): string {
  if (!aUnTableau(options)) return "";
  const nb = options.entetes.length;
  const densite = options.densiteTableau ?? "normal";
  const tetes = cellulesLigne(options.entetes, nb).map(
    (t, c) => `<th style="${styleCellule(alignementEntete(options, c), options.alignementsEntetes?.[c], densite)}">${e(t)}</th>`,
  );
  const corps = options.lignes.map(
    (ligne, l) =>
      `<tr>${cellulesLigne(ligne, nb)
        .map((t, c) => `<td style="${styleCellule(alignementCorps(options, l, c), options.alignementsCellules?.[l]?.[c], densite)}">${e(t)}</td>`)
        .join("")}</tr>`,
  );
  if (options.ligneTotaux) {
    const totaux = cellulesLigne(options.ligneTotaux, nb).map(
      (t, c) => `<td style="${styleCellule(alignementTotaux(options, c), undefined, densite)}">${e(t)}</td>`,
    );
    corps.push(`<tr class="totaux">${totaux.join("")}</tr>`);
  }
  if (fin) corps.push(`<tr class="fin"><td colspan="${nb}">${fin}</td></tr>`);
  return `<table><thead><tr>${tetes.join("")}</tr></thead><tbody>${corps.join("")}</tbody></table>`;
}

function section(s: SectionDocument): string {
  const classe = s.encadre === "simple" || s.encadre === "juridique" ? `section ${s.encadre}` : "section";
  const paragraphes = (s.paragraphes ?? []).map((p) => `<p>${e(p)}</p>`).join("");
  const points = s.points && s.points.length > 0 ? `<ul>${s.points.map((p) => `<li>${e(p)}</li>`).join("")}</ul>` : "";
  return `<section class="${classe}"><h2>${e(s.titre)}</h2>${paragraphes}${points}</section>`;
}

function signature(options: OptionsDocument): string {
  if (!options.signable) return "";
  const s = options.structure;
  const { signature: sig, cachet } = imagesSignature(s);
  const images =
    sig || cachet
      ? `<div class="images">${sig ? `<img class="sig" src="${e(sig)}" alt="Signature">` : ""}${
          cachet ? `<img class="cachet" src="${e(cachet)}" alt="Cachet">` : ""
        }</div><div class="importee">${TEXTE_SIGNATURE_IMPORTEE}</div>`
      : `<div class="manuscrite">${TEXTE_SIGNATURE_MANUSCRITE}</div>`;
  const nom = nomSignataire(s);
  return (
    `<section class="signature">` +
    `<div class="fait-a">${e(texteFaitA(s, options.dateDocument))}</div>` +
    `<div class="fonction">${e(fonctionSignataire(s))}</div>` +
    images +
    (nom ? `<div class="nom">${e(nom)}</div>` : "") +
    `</section>`
  );
}

function pied(options: OptionsDocument, orientation: Orientation): string {
  return `<footer class="pied"><span>${e(options.structure.nomOrganisme?.trim() ?? "")}</span><span>${formatA4(orientation)}</span></footer>`;
}

export function pageImpression(options: OptionsDocument): string {
  const orientation: Orientation = options.orientation === "landscape" ? "landscape" : "portrait";
  const document = { ...options, orientation };
  const signatureSousTableau = aUnTableau(document) && (document.sections ?? []).length === 0;
  return (
    `<!DOCTYPE html><html lang="fr"><head><meta charset="utf-8"><title>${e(options.titre)}</title>` +
    `<style>${feuilleDeStyle(orientation, geometrie(orientation).pairesParLigne)}</style></head><body>` +
    `<div class="bandeau"></div>` +
    entete(document) +
    titre(document) +
    paires(document) +
    (signatureSousTableau ? tableau(document, signature(document)) : tableau(document)) +
    (document.sections ?? []).map(section).join("") +
    (signatureSousTableau ? "" : signature(document)) +
    pied(document, orientation) +
    `</body></html>`
  );
}
