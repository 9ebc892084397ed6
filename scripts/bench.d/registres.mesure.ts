// Measures the module screen with 5,000 records of module1: time to open the module and show
// the list, from a search keystroke to the updated list, and to sort a column. Each figure is
// taken inside the page (click or keystroke to the next painted frame after the list changed).
import { afterAll, it } from "vitest";
import {
  demarrerBureau,
  demarrerChromium,
  homeTemporaire,
  servirDist,
  toutArreter,
  type Navigateur,
} from "../../tests/e2e/harness.ts";
import { attendre as attendrePresent, ecrireLignes, MOT_DE_PASSE_DONNEES, PIN, sel } from "../../tests/e2e/page.ts";

const NOMBRE = 5000;
const REPETITIONS = 5;

afterAll(toutArreter);

const attendre = (nav: Navigateur, id: string) => attendrePresent(nav, id, 60000);

function fichesDeMesure(n: number): Record<string, unknown>[] {
  const statuts = ["Conseil délivré", "En médiation", "Orienté Barreau/Juge", "Urgence sociale", "Résolu"];
  const noms = ["Mme Clémentine Ndzalé", "M. Prosper Mpandzou", "Famille Ekouya", "Mlle Nadège Bitsindou", "M. Hervé Mabondzo"];
  return Array.from({ length: n }, (_, i) => {
    const instant = new Date(Date.UTC(2026, 0, 1) + i * 60000).toISOString();
    return {
      id: `bench-${i}`,
      op_uuid: `op-bench-${i}`,
      version_enregistrement: 1,
      cree_le: instant,
      modifie_le: instant,
      est_exemple: false,
      est_formation: false,
      code_dossier: `DOS-2026-${String(i).padStart(4, "0")}`,
      date_accueil: `${String((i % 28) + 1).padStart(2, "0")}/${String((i % 12) + 1).padStart(2, "0")}/2026`,
      beneficiaire_nom: `${noms[i % noms.length]} ${i}`,
      telephone_usager: `+242 06 ${String(100000 + i)}`,
      profil_usager: "Veuve / Mère isolée",
      domaine_droit: "Spoliation successorale",
      juriste_referent: `Juriste ${i % 17}`,
      statut: statuts[i % statuts.length],
      observations: `Récit résumé numéro ${i} : information sur les droits et convocation amiable.`,
    };
  });
}

async function preparer(nav: Navigateur): Promise<void> {
  await attendre(nav, "assistant-installation");
  await (await nav.$(sel("assistant-pin"))).setValue(PIN);
  await (await nav.$(sel("assistant-mot-de-passe"))).setValue(MOT_DE_PASSE_DONNEES);
  await (await nav.$(sel("assistant-confirmation"))).setValue(MOT_DE_PASSE_DONNEES);
  await (await nav.$(sel("assistant-creer"))).click();
  await attendre(nav, "ecran-accueil");
  await ecrireLignes(nav, "permanences_ecoute_juridique", fichesDeMesure(NOMBRE));
}

/**
 * Runs an action in the page and answers the milliseconds until `fini()` holds and the next
 * frame has been painted.
 */
async function mesurer(nav: Navigateur, action: string, fini: string): Promise<number> {
  return nav.execute(
    (codeAction: string, codeFini: string) =>
      new Promise<number>((ok, ko) => {
        const agir = new Function(codeAction) as () => void;
        const estFini = new Function(`return (${codeFini});`) as () => boolean;
        const debut = performance.now();
        const limite = debut + 30000;
        agir();
        const verifier = () => {
          if (estFini()) {
            requestAnimationFrame(() => setTimeout(() => ok(performance.now() - debut), 0));
          } else if (performance.now() > limite) {
            ko(new Error("timed out"));
          } else {
            requestAnimationFrame(verifier);
          }
        };
        verifier();
      }),
    action,
    fini,
  );
}

const decompte = `document.querySelector('[data-testid="decompte-module1"]')?.textContent ?? ""`;

async function retourAccueil(nav: Navigateur): Promise<void> {
  await nav.execute(() => window.dispatchEvent(new Event("okavix-back")));
  await attendre(nav, "ecran-accueil");
}

function mediane(valeurs: number[]): number {
  const t = [...valeurs].sort((a, b) => a - b);
  return t[Math.floor(t.length / 2)];
}

async function mesurerTout(nav: Navigateur, nom: string): Promise<void> {
  const ouvertures: number[] = [];
  const frappes: number[] = [];
  const tris: number[] = [];
  for (let r = 0; r < REPETITIONS; r++) {
    ouvertures.push(
      await mesurer(
        nav,
        `document.querySelector('[data-testid="acces-rapide-module1"]').click();`,
        `document.querySelectorAll('[data-testid="liste-module1"] tbody tr').length > 0 && (${decompte}).startsWith("${NOMBRE} ")`,
      ),
    );
    await nav.pause(600); // a user reads the list before typing
    // Keystrokes that narrow the list, then widen it back to every record.
    for (const texte of ["ndzal", "", "bitsindou", ""]) {
      frappes.push(
        await mesurer(
          nav,
          `const e = document.querySelector('[data-testid="recherche-module1"]');
           Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(e, ${JSON.stringify(texte)});
           window.__avant = ${decompte};
           e.dispatchEvent(new Event("input", { bubbles: true }));`,
          `(${decompte}) !== window.__avant`,
        ),
      );
    }
    tris.push(
      await mesurer(
        nav,
        `window.__premiere = document.querySelector('[data-testid="liste-module1"] tbody tr')?.textContent;
         document.querySelector('[data-testid="liste-module1"] th[data-col-key="beneficiaire_nom"] button').click();`,
        `document.querySelector('[data-testid="liste-module1"] tbody tr')?.textContent !== window.__premiere`,
      ),
    );
    await retourAccueil(nav);
  }
  const f = (v: number[]) => `median ${mediane(v).toFixed(0)} ms (min ${Math.min(...v).toFixed(0)}, max ${Math.max(...v).toFixed(0)})`;
  console.log(`registres ${nom}: ${NOMBRE} records`);
  console.log(`  open module to list shown: ${f(ouvertures)}`);
  console.log(`  search keystroke to list updated: ${f(frappes)}`);
  console.log(`  sort by a column: ${f(tris)}`);
}

it("measures the module screen", async () => {
  const { url } = await servirDist();
  const chromium = await demarrerChromium({ largeur: 1280, hauteur: 800 });
  await chromium.url(url);
  await preparer(chromium);
  await mesurerTout(chromium, "Chromium (1280 × 800)");

  const bureau = await demarrerBureau(homeTemporaire());
  await preparer(bureau.navigateur);
  await mesurerTout(bureau.navigateur, "desktop window");
});
