// The training course end to end: in the real desktop window, training records kept apart from
// the lists, module1's evaluation passed and its certificate saved as PDF (read back with
// poppler); in Chromium at phone size, the training screen and an evaluation measured and pictured.
import { execFileSync } from "node:child_process";
import { randomUUID } from "node:crypto";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { capturer, DOSSIER_CAPTURES, demarrerBureau, homeTemporaire, ouvrirDansChromium, servirDist, toutArreter, type Navigateur, type SessionBureau } from "./harness.ts";
import { attendre, chargerExemples, cliquer, creerProprietaire, ecrireLignes, nouveauFichier, present, sel, texte } from "./page.ts";

const DOSSIER_APP = "OKAVIX Jurivex Pro";
const TABLE_MODULE1 = "permanences_ecoute_juridique";
/** Index of the right option of module1's five questions. */
const BONNES_MODULE1 = [0, 1, 1, 0, 1];

afterAll(toutArreter);

/** Scrolls the element to the middle of the view from the page (no pointer actions: phone emulation refuses wheel actions). */
async function centrer(nav: Navigateur, element: WebdriverIO.Element): Promise<void> {
  await nav.execute((e: HTMLElement) => e.scrollIntoView({ block: "center" }), element as unknown as HTMLElement);
}

/** Ticks module1's answers: the first `justes` right, the others wrong. */
async function repondre(nav: Navigateur, justes: number): Promise<void> {
  for (const [i, bonne] of BONNES_MODULE1.entries()) {
    const choix = i < justes ? bonne : (bonne + 1) % 3;
    const option = await nav.$(`${sel(`question-q${i + 1}`)} label:nth-of-type(${choix + 1})`);
    await centrer(nav, option);
    await option.click();
  }
}

async function attendreTexte(nav: Navigateur, id: string, attendu: RegExp): Promise<string> {
  let dernier = "";
  await nav.waitUntil(
    async () => {
      dernier = (await present(nav, id)) ? await texte(nav, id) : "";
      return attendu.test(dernier);
    },
    { timeout: 30000, timeoutMsg: `${id} never matched ${attendu} (last: ${dernier})` },
  );
  return dernier;
}

/** Whether the element lies wholly in the window, below the sticky header. */
async function enVue(nav: Navigateur, id: string): Promise<boolean> {
  return nav.execute((s: string) => {
    const r = document.querySelector(s)!.getBoundingClientRect();
    const entete = document.querySelector('[data-testid="entete"]')?.getBoundingClientRect().bottom ?? 0;
    return r.top >= entete - 1 && r.bottom <= window.innerHeight + 1;
  }, sel(id));
}

function ficheEntrainement(nom: string): Record<string, unknown> {
  const instant = new Date().toISOString();
  return {
    id: randomUUID(),
    op_uuid: randomUUID(),
    version_enregistrement: 1,
    cree_le: instant,
    modifie_le: instant,
    est_exemple: false,
    est_formation: true,
    code_dossier: `DOS-ESSAI-${nom}`,
    beneficiaire_nom: `Usager fictif ${nom}`,
  };
}

describe("training course in the desktop window", () => {
  let session: SessionBureau;
  let nav: Navigateur;

  beforeAll(async () => {
    session = await demarrerBureau(homeTemporaire());
    nav = session.navigateur;
    await creerProprietaire(nav);
    await chargerExemples(nav);
    await ecrireLignes(nav, TABLE_MODULE1, [ficheEntrainement("1"), ficheEntrainement("2")]);
  });

  it("counts training records on the training screen and shows them only in training mode", async () => {
    await cliquer(nav, "lateral-formation");
    await attendre(nav, "ecran-formation");
    await attendreTexte(nav, "ligne-formation-module1", /Fiches d'entraînement créées : 2 · Note : À évaluer$/);
    await cliquer(nav, "pratiquer-module1");
    await attendre(nav, "banniere-formation");
    await attendreTexte(nav, "decompte-module1", /^2 éléments$/);
    await capturer(nav, "bureau-formation-mode-entrainement");
    await (await nav.$(`${sel("banniere-formation")} button`)).click();
    await attendreTexte(nav, "decompte-module1", /^3 éléments \(exemples\)$/);
    expect(await present(nav, "banniere-formation")).toBe(false);
  });

  it("passes module1's evaluation and saves the certificate PDF", async () => {
    await cliquer(nav, "lateral-formation");
    await attendre(nav, "ecran-formation");
    const apprenant = /^Apprenant : (.+?) · /.exec(await texte(nav, "progression-formation"))?.[1] ?? "";
    expect(apprenant).not.toBe("");
    await cliquer(nav, "evaluer-module1");
    await attendre(nav, "quiz-formation");
    await repondre(nav, 4);
    await capturer(nav, "bureau-formation-evaluation");
    await cliquer(nav, "soumettre-quiz-formation");
    await attendreTexte(nav, "message-formation", /^Évaluation réussie pour « Permanences d'écoute & Accueil » : 16\/20 \(4\/5 bonnes réponses\)/);
    expect(await enVue(nav, "message-formation")).toBe(true);
    expect(await texte(nav, "progression-formation")).toContain("Progression : 1 module(s) réussi(s) sur 5");
    expect(await texte(nav, "badge-formation-module1")).toBe("Réussi");
    await capturer(nav, "bureau-formation-reussite");

    await cliquer(nav, "certificat-module1");
    await attendre(nav, "visualiseur-a4-interne");
    expect(await texte(nav, "titre-apprenant")).toBe(apprenant);
    await capturer(nav, "bureau-formation-certificat");
    await cliquer(nav, "apercu-telecharger-pdf");
    const documents = join(session.home, "Documents", DOSSIER_APP);
    const nom = await nouveauFichier(documents, /^Certificat-OKAVIX-CERT-JVP-MODULE1-\d{4}\.pdf$/);
    const chemin = join(documents, nom);
    await nav.waitUntil(
      async () => (await nav.execute(() => document.querySelector('[data-testid="barre-doc-inferieure"] [role="status"]')?.textContent ?? "")) === `Fichier enregistré dans : ${chemin}`,
      { timeout: 30000, timeoutMsg: "the save message never showed the certificate's path" },
    );
    expect(execFileSync("pdfinfo", [chemin]).toString()).toMatch(/Pages:\s+1\n[\s\S]*Page size:\s+595\.28 x 841\.89 pts \(A4\)/);
    const textePdf = execFileSync("pdftotext", ["-layout", chemin, "-"]).toString().replace(/\s+/g, " ");
    expect(textePdf).toContain("CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE");
    expect(textePdf).toContain(apprenant);
    expect(textePdf).toContain("Note 16/20");
    expect(textePdf).toContain(`Réf. : ${nom.replace(/^Certificat-OKAVIX-|\.pdf$/g, "")}`);
    execFileSync("pdftoppm", ["-r", "60", "-png", "-singlefile", chemin, join(DOSSIER_CAPTURES, "pdf-certificat-module1")]);
    await cliquer(nav, "fermer-apercu");
  });
});

/** Controls under 44 px and elements past the window's sides, inside the training screen. */
async function mesurer(nav: Navigateur): Promise<{ petits: string[]; coupes: number; defilementHorizontal: boolean }> {
  return nav.execute(() => {
    const ecran = document.querySelector('[data-testid="ecran-formation"]')!;
    const visibles = (e: Element) => e.getBoundingClientRect().width > 0;
    const petits = [...ecran.querySelectorAll("button, label.okavix-formation-option")]
      .filter(visibles)
      .filter((e) => {
        const r = e.getBoundingClientRect();
        return r.height < 44 || r.width < 44;
      })
      .map((e) => (e.textContent ?? "").trim());
    const coupes = [...ecran.querySelectorAll("*")].filter(visibles).filter((e) => {
      const r = e.getBoundingClientRect();
      return r.left < -1 || r.right > window.innerWidth + 1;
    }).length;
    return { petits, coupes, defilementHorizontal: document.documentElement.scrollWidth > window.innerWidth };
  });
}

describe("training course on a phone in Chromium", () => {
  it("keeps the training screen and an evaluation usable at 390 × 844", async () => {
    const { url } = await servirDist();
    const nav = await ouvrirDansChromium(url, { largeur: 390, hauteur: 844 });
    await creerProprietaire(nav);
    await cliquer(nav, "inferieure-plus");
    await cliquer(nav, "tiroir-plus-formation");
    await attendre(nav, "ecran-formation");
    await attendre(nav, "carte-formation-module5");
    expect(await mesurer(nav)).toEqual({ petits: [], coupes: 0, defilementHorizontal: false });
    await capturer(nav, "chromium-telephone-formation");

    await cliquer(nav, "evaluer-module1");
    await attendre(nav, "quiz-formation");
    expect(await mesurer(nav)).toEqual({ petits: [], coupes: 0, defilementHorizontal: false });
    await capturer(nav, "chromium-telephone-formation-evaluation");
    await repondre(nav, 3);
    const soumettre = await nav.$(sel("soumettre-quiz-formation"));
    await centrer(nav, soumettre);
    await capturer(nav, "chromium-telephone-formation-evaluation-fin");
    await soumettre.click();
    await attendreTexte(nav, "message-formation", /^Note obtenue : 12\/20 \(3\/5\)\. Le seuil requis est de 14\/20/);
    expect(await enVue(nav, "message-formation")).toBe(true);
    expect(await texte(nav, "badge-formation-module1")).toBe("À reprendre");
    expect(await present(nav, "certificat-module1")).toBe(false);
    expect(await mesurer(nav)).toEqual({ petits: [], coupes: 0, defilementHorizontal: false });
    await capturer(nav, "chromium-telephone-formation-note");
  });
});
