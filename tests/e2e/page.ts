// Page helpers shared by the end-to-end flows and the browser benchmarks: elements by their
// `data-testid`, waiting, clicking, and rows written straight into the local database.
import { pbkdf2Sync, randomBytes, randomUUID } from "node:crypto";
import type { Navigateur } from "./harness.ts";

export const PIN = "246810";
export const BASE_LOCALE = "okavix_com_okavix_jurivex";

export const sel = (id: string) => `[data-testid="${id}"]`;

export async function present(nav: Navigateur, id: string): Promise<boolean> {
  return nav.execute((s: string) => document.querySelector(s) !== null, sel(id));
}

export async function attendre(nav: Navigateur, id: string, delai = 30000): Promise<void> {
  await nav.waitUntil(() => present(nav, id), { timeout: delai, timeoutMsg: `${id} not shown` });
}

export async function cliquer(nav: Navigateur, id: string): Promise<void> {
  const element = await nav.$(sel(id));
  await element.waitForClickable({ timeout: 20000 });
  await element.click();
}

/** Puts rows into one table of the local database, in one transaction. */
export async function ecrireLignes(nav: Navigateur, table: string, lignes: Record<string, unknown>[]): Promise<void> {
  await nav.execute(
    (base: string, t: string, l: Record<string, unknown>[]) =>
      new Promise<void>((ok, ko) => {
        const r = indexedDB.open(base);
        r.onsuccess = () => {
          const tx = r.result.transaction(t, "readwrite");
          for (const ligne of l) tx.objectStore(t).put(ligne);
          tx.oncomplete = () => {
            r.result.close();
            ok();
          };
          tx.onerror = () => ko(tx.error);
        };
        r.onerror = () => ko(r.error);
      }),
    BASE_LOCALE,
    table,
    lignes,
  );
}

/** A reader account written straight into the local database, as the team screen would. */
export async function ajouterLecteur(nav: Navigateur, identifiant = "lecteur1"): Promise<void> {
  const selHex = randomBytes(16).toString("hex");
  await ecrireLignes(nav, "comptes", [
    {
      id: randomUUID(),
      identifiant,
      nom_affiche: identifiant,
      nom_complet: "Awa Lecteur",
      role: "lecteur",
      sel_hex: selHex,
      pin_hash_hex: pbkdf2Sync(PIN, Buffer.from(selHex, "hex"), 600_000, 32, "sha256").toString("hex"),
      mot_de_passe_hash_hex: "",
      actif: true,
      premier_acces: false,
      cree_le: new Date().toISOString(),
    },
  ]);
}
