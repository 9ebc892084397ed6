// Measures one `deriverSecretHex` (PBKDF2-HMAC-SHA-256, 600,000 iterations) as the sign-in screen
// runs it in Chromium: through Web Crypto, then without Web Crypto's `subtle` (removed from the
// page), as on a page served over plain http: the WebAssembly loop. Each figure runs from pressing
// "OK" on the keypad with a wrong PIN to the error being shown, so it includes a few milliseconds
// of rendering around the digest.
import { afterAll, it } from "vitest";
import { attendrePage, demarrerChromium, servirDist, toutArreter, type Navigateur } from "../../tests/e2e/harness.ts";
import { attendre as attendrePresent, MOT_DE_PASSE_DONNEES, PIN, sel } from "../../tests/e2e/page.ts";

const REPETITIONS = 5;

afterAll(toutArreter);

const attendre = (nav: Navigateur, id: string) => attendrePresent(nav, id, 60000);

/** One wrong-PIN check, timed inside the page. */
function unEssai(nav: Navigateur): Promise<number> {
  return nav.execute(
    () =>
      new Promise<number>((ok) => {
        const touche = (t: string) => (document.querySelector(`[data-testid="pave-${t}"]`) as HTMLButtonElement).click();
        for (const chiffre of "135799") touche(chiffre);
        setTimeout(() => {
          const debut = performance.now();
          touche("ok");
          const attendreErreur = () => {
            if (document.querySelector('[data-testid="connexion-erreur"]')) ok(performance.now() - debut);
            else requestAnimationFrame(attendreErreur);
          };
          requestAnimationFrame(attendreErreur);
        }, 50);
      }),
  );
}

async function serie(nav: Navigateur): Promise<number[]> {
  const mesures: number[] = [];
  for (let i = 0; i < REPETITIONS; i += 1) mesures.push(await unEssai(nav));
  return mesures;
}

const f = (mesures: number[]) => {
  const tri = [...mesures].sort((a, b) => a - b);
  return `median ${tri[Math.floor(tri.length / 2)].toFixed(0)} ms (min ${tri[0].toFixed(0)}, max ${tri[tri.length - 1].toFixed(0)}, ${tri.length} runs)`;
};

it("deriverSecretHex in Chromium", async () => {
  const { url } = await servirDist();
  const nav = await demarrerChromium({ largeur: 1200, hauteur: 800 });
  await nav.url(url);
  await attendrePage(nav);
  await attendre(nav, "assistant-installation");
  await (await nav.$(sel("assistant-pin"))).setValue(PIN);
  await (await nav.$(sel("assistant-mot-de-passe"))).setValue(MOT_DE_PASSE_DONNEES);
  await (await nav.$(sel("assistant-confirmation"))).setValue(MOT_DE_PASSE_DONNEES);
  await (await nav.$(sel("assistant-creer"))).click();
  await attendre(nav, "ecran-accueil");
  await (await nav.$(sel("entete-verrouiller"))).click();
  await attendre(nav, "ecran-connexion");

  const webCrypto = await serie(nav);
  await nav.execute(() => {
    Object.defineProperty(Crypto.prototype, "subtle", { configurable: true, get: () => undefined });
  });
  const secours = await serie(nav);
  console.log(`acces deriverSecretHex (600000 iterations, Chromium) via Web Crypto: ${f(webCrypto)}`);
  console.log(`acces deriverSecretHex (600000 iterations, Chromium) without Web Crypto (WebAssembly): ${f(secours)}`);
});
