// Adaptive layout of the record form: each field gets a width profile from its nature,
// fields are packed into rows, each row's widths are settled to 100 %, and on phones
// fields pair up in half or third columns when their labels are short enough.
import type { ChampRegistre } from "./types.ts";

export type ProfilLargeur = "pleine_largeur" | "etendu" | "genereux" | "modere" | "compact";
export type ColonneMobile = "full" | "half" | "third";

export const POIDS_PROFIL: Record<ProfilLargeur, number> = {
  pleine_largeur: 100,
  etendu: 40,
  genereux: 30,
  modere: 20,
  compact: 10,
};

/** The two flags the label optimiser computes for the phone layout. */
export interface CompatibiliteColonnes {
  compatibleDemiColonne: boolean;
  compatibleTiersColonne: boolean;
}

export interface PlacementChamp {
  cle: string;
  profil: ProfilLargeur;
  poids: number;
  /** Row index, from 0. */
  ligne: number;
  pourcentage: number;
  colonneMobile: ColonneMobile;
}

const MOTS_LIEU_ORGANISME = [
  "adresse", "rue", "avenue", "boulevard", "voie", "lieu", "emplacement", "etablissement", "universite",
  "centre", "organisme", "prestataire", "fournisseur", "grossiste", "bailleur", "compagnie", "hotel",
  "destination", "consulat", "departement", "ministere", "classe_therapeutique", "categorie", "rubrique",
  "poste", "volet", "bloc", "service", "guichet", "chapitre", "procedure", "itineraire", "trajet", "bien",
  "logement", "immeuble", "fonction", "signataire_fonction", "mutuelle", "entite",
];
const MOTS_PERSONNE_SUJET = [
  "nom_complet", "nom_prenom", "client_nom", "patient_nom", "conducteur_nom", "nom_patient", "nom_client",
  "nom_fidele", "nom_organisme", "nom_structure", "signataire_nom", "chauffeur", "beneficiaire", "employe",
  "salarie", "fidele", "responsable", "prescripteur", "enseignant", "designation", "intitule", "libelle",
  "motif", "sujet", "theme", "objet", "formation", "matiere", "medicament", "article", "prestation",
  "evenement", "email", "courriel",
];
const MOTS_VALEUR_COURTE = [
  "ville", "commune", "localite", "quartier", "cellule", "pays", "zone", "telephone", "tel", "whatsapp",
  "date", "statut", "etat", "mode_", "sens", "type_", "session", "serie", "niveau", "salle", "amphi", "rayon",
  "creneau", "plaque", "immatriculation", "lot", "code", "ref", "reference", "numero", "num", "matricule",
  "civilite", "sexe", "genre", "pin", "identifiant", "kilometr", "surface", "superficie",
];
const MOTS_ENTIER_NON_COMPACT = [
  "kilometr", "compteur", "annee", "surface", "superficie", "montant", "prix", "cout", "valeur", "budget",
  "solde", "reste", "verse", "attendu", "salaire", "loyer", "taxe",
];

const CLE_PLEINE_LARGEUR =
  /observation|commentaire|remarque|protocole|consignes|bibliographie|notes?_?long|description_?long|programme_?detail/;
const CLE_COMPACTE = new RegExp(
  "^(?:age|coefficient|coef|credits?(?:_ects|_valides)?|seuil(?:_alerte|_mini)?|(?:nb_|nombre_)[a-z0-9_]+" +
    "|quantite(?:_stock)?|qte|effectif(?:_presents)?|nouveaux_visiteurs|taille_foyer|duree(?:_jours|_minutes)?" +
    "|heures(?:_prevues)?|temps_compose|note(?:_obtenue|_visee)?|taux|pourcent|pourcentage|rang|etage|places" +
    "|chambres|pax|score|code_postal|cp)$",
);
const CLE_REFERENCE = /^(?:code|ref|reference|numero|num|matricule)(?:_|$)/;

/** True when `mot` appears in `texte` as a whole word (letters with accents count as letters). */
function contientMot(texte: string, mot: string): boolean {
  const lettres = "a-z0-9à-öø-ÿœæ";
  return new RegExp(`(^|[^${lettres}])${mot}([^${lettres}]|$)`, "i").test(texte.toLowerCase());
}

function contientUn(texte: string, mots: readonly string[]): boolean {
  return mots.some((m) => texte.includes(m));
}

function optionLaPlusLongue(champ: ChampRegistre): number {
  return Math.max(0, ...(champ.options ?? []).map((o) => o.length));
}

/** The width profile of one field, first rule that applies. */
export function profilDuChamp(champ: ChampRegistre): ProfilLargeur {
  const cle = champ.cle.toLowerCase();
  const libelle = champ.libelle.toLowerCase();
  if (champ.type === "textarea" || CLE_PLEINE_LARGEUR.test(cle)) return "pleine_largeur";
  if (CLE_COMPACTE.test(cle) || contientMot(libelle, "âge") || contientMot(libelle, "age")) return "compact";
  if (champ.type === "entier" && !contientUn(cle, MOTS_ENTIER_NON_COMPACT)) return "compact";
  if (["date", "montant", "calcule", "statut"].includes(champ.type)) return "modere";
  if (CLE_REFERENCE.test(cle)) return "modere";
  if (champ.type === "select") {
    return optionLaPlusLongue(champ) > 24 || contientUn(cle, MOTS_LIEU_ORGANISME) ? "genereux" : "modere";
  }
  if (contientUn(cle, MOTS_PERSONNE_SUJET) || libelle.includes("nom complet")) return "etendu";
  if (contientUn(cle, MOTS_LIEU_ORGANISME) || contientMot(libelle, "adresse")) return "genereux";
  if (
    contientUn(cle, MOTS_VALEUR_COURTE) ||
    ["ville", "commune", "localité", "localite", "téléphone", "telephone"].some((m) => contientMot(libelle, m))
  ) {
    return "modere";
  }
  return champ.court ? "modere" : "genereux";
}

/** Packs weights into rows (indexes into `poids`), following catalogue order. */
export function rangerEnLignes(poids: readonly number[]): number[][] {
  const lignes: number[][] = [];
  let courante: number[] = [];
  const total = (ligne: number[]) => ligne.reduce((s, i) => s + poids[i], 0);
  poids.forEach((p, i) => {
    if (p >= 100) {
      if (courante.length) lignes.push(courante);
      lignes.push([i]);
      courante = [];
      return;
    }
    if (courante.length && (total(courante) + p > 100 || courante.length >= 4)) {
      lignes.push(courante);
      courante = [];
    }
    courante.push(i);
  });
  if (courante.length) lignes.push(courante);

  // A lone small field is pulled up into the previous row, or borrows that row's last field.
  for (let r = 1; r < lignes.length; r++) {
    const ligne = lignes[r];
    const precedente = lignes[r - 1];
    if (ligne.length !== 1 || poids[ligne[0]] > 30) continue;
    const precedentePleine = precedente.length === 1 && poids[precedente[0]] >= 100;
    if (precedentePleine) continue;
    if (precedente.length < 4 && total(precedente) + poids[ligne[0]] <= 115) {
      precedente.push(ligne[0]);
      lignes.splice(r, 1);
      r--;
    } else if (precedente.length >= 2) {
      ligne.unshift(precedente.pop()!);
    }
  }
  return lignes;
}

/** Width percentages of one row's fields, always summing to 100 when it can. */
export function pourcentagesDeLigne(poids: readonly number[]): number[] {
  if (poids.length === 1) return [100];
  const total = poids.reduce((s, p) => s + p, 0);
  if (total === 100) return [...poids];
  const exacts = poids.map((p) => (p * 100) / total);
  const pct = exacts.map((e) => Math.max(10, Math.floor(e)));
  let ecart = 100 - pct.reduce((s, p) => s + p, 0);
  if (ecart > 0) {
    const ordre = poids
      .map((_, i) => i)
      .sort((a, b) => {
        const ra = exacts[a] - Math.floor(exacts[a]);
        const rb = exacts[b] - Math.floor(exacts[b]);
        return rb - ra || poids[b] - poids[a] || a - b;
      });
    for (let k = 0; ecart > 0; k++, ecart--) pct[ordre[k % ordre.length]] += 1;
  } else {
    for (let passe = 0; passe < 4 && ecart < 0; passe++) {
      const ordre = pct.map((_, i) => i).sort((a, b) => pct[b] - pct[a] || a - b);
      for (const i of ordre) {
        if (ecart >= 0) break;
        if (pct[i] <= 10) continue;
        pct[i] -= 1;
        ecart += 1;
      }
    }
  }
  return pct;
}

/** Phone columns: pairs of half-column fields, triples of matching third-column fields. */
export function colonnesMobiles(
  champs: readonly ChampRegistre[],
  compat: readonly CompatibiliteColonnes[],
): ColonneMobile[] {
  const resultat: ColonneMobile[] = champs.map(() => "full");
  let enAttente: number | null = null;
  for (let i = 0; i < champs.length; i++) {
    if (enAttente === null && i + 2 < champs.length) {
      const trio = [0, 1, 2].map((d) => champs[i + d]);
      const cles = trio.map((c) => c.cle.toLowerCase());
      const tousTiers = [0, 1, 2].every((d) => compat[i + d].compatibleTiersColonne);
      const assortis =
        cles.every((c) => c.includes("pct") || c.includes("pourcent")) ||
        cles.every((c) => c.startsWith("part_")) ||
        ["cat_a", "cat_b", "cat_c"].some((m) => cles.join("").includes(m)) ||
        trio.every((c) => c.type === trio[0].type);
      if (tousTiers && assortis) {
        resultat[i] = resultat[i + 1] = resultat[i + 2] = "third";
        i += 2;
        continue;
      }
    }
    if (compat[i].compatibleDemiColonne) {
      if (enAttente === null) {
        enAttente = i;
      } else {
        resultat[enAttente] = resultat[i] = "half";
        enAttente = null;
      }
    } else {
      resultat[i] = "full";
      if (enAttente !== null) resultat[enAttente] = "full";
      enAttente = null;
    }
  }
  return resultat;
}

/** The whole form layout for a module's fields, in catalogue order. */
export function disposerFormulaire(
  champs: readonly ChampRegistre[],
  compat: readonly CompatibiliteColonnes[],
): PlacementChamp[] {
  const profils = champs.map(profilDuChamp);
  const poids = profils.map((p) => POIDS_PROFIL[p]);
  const lignes = rangerEnLignes(poids);
  const mobiles = colonnesMobiles(champs, compat);
  const placements: PlacementChamp[] = champs.map((c, i) => ({
    cle: c.cle,
    profil: profils[i],
    poids: poids[i],
    ligne: 0,
    pourcentage: 100,
    colonneMobile: mobiles[i],
  }));
  lignes.forEach((ligne, r) => {
    const pct = pourcentagesDeLigne(ligne.map((i) => poids[i]));
    ligne.forEach((i, k) => {
      placements[i].ligne = r;
      placements[i].pourcentage = pct[k];
    });
  });
  return placements;
}
