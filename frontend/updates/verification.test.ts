import { beforeEach, describe, expect, it, vi } from "vitest";
import { RAISONS_REFUS, type Manifeste } from "./manifeste.ts";
import { CLES_STOCKAGE_MAJ } from "./stockage.ts";
import { manifesteSigne, nouvelleCle } from "./test-utils.ts";
import { verifierMisesAJour, type DependancesVerification } from "./verification.ts";

const cle = nouvelleCle();
const MAINTENANT = 1_800_000_000_000;

type Reponse = { status: number; body: string } | Error;

/** A check where the host answers `hote` for each address in turn and the page answers `page`. */
function dependances(hote: (Reponse | null)[], page: Reponse[] = []): Partial<DependancesVerification> & { urlsHote: string[]; urlsPage: string[] } {
  const urlsHote: string[] = [];
  const urlsPage: string[] = [];
  return {
    urlsHote,
    urlsPage,
    version: "2.1.0",
    cles: [cle.publique],
    maintenant: () => MAINTENANT,
    plateforme: async () => "linux",
    lireViaHote: async (url) => {
      urlsHote.push(url);
      const r = hote[urlsHote.length - 1] ?? null;
      if (r instanceof Error) return { status: 0, body: "", error: r.message };
      return r && { ...r, error: "" };
    },
    lireViaPage: async (url) => {
      urlsPage.push(url);
      const r = page[urlsPage.length - 1] ?? new Error("hors ligne");
      if (r instanceof Error) throw r;
      return r;
    },
  };
}

const corps = (m: Manifeste | object) => ({ status: 200, body: JSON.stringify(m) });

describe("verifierMisesAJour", () => {
  beforeEach(() => localStorage.clear());

  it("asks the www host's two addresses in order with the slug, the version and the host's platform", async () => {
    const d = dependances([{ status: 503, body: "indisponible" }, corps(manifesteSigne(cle))]);
    const r = await verifierMisesAJour(d);
    expect(d.urlsHote).toEqual([
      "https://www.okavix.app/wp-json/okavix/v2/update/manifest?app=jurivex&current=2.1.0&platform=linux",
      "https://www.okavix.app/index.php?rest_route=/okavix/v2/update/manifest&app=jurivex&current=2.1.0&platform=linux",
    ]);
    expect(r).toMatchObject({ ok: true, miseAJourDisponible: true, versionActuelle: "2.1.0", derniereVersion: "2.2.0" });
    expect(r.message).toMatch(/^Nouvelle version 2\.2\.0 disponible et vérifiée\. /);
    expect(r.manifeste?.sha256_binaire).toBe("ab".repeat(32));
    expect(localStorage.getItem(CLES_STOCKAGE_MAJ.derniereVerification)).toBe(String(MAINTENANT));
  });

  it("stops at the first parsable 2xx answer, even a negative one", async () => {
    const d = dependances([corps({ ok: false, message: "Maintenance du serveur." }), corps(manifesteSigne(cle))]);
    expect(await verifierMisesAJour(d)).toMatchObject({ ok: true, miseAJourDisponible: false, message: "Maintenance du serveur." });
    expect(d.urlsHote).toHaveLength(1);
    const sansMessage = await verifierMisesAJour(dependances([corps({ ok: true })]));
    expect(sansMessage.message).toBe("Vous utilisez déjà la dernière version certifiée (2.1.0).");
  });

  it("answers up to date for the same or an older version without looking at the signature", async () => {
    for (const latest_version of ["2.1.0", "v2.0.9"]) {
      const r = await verifierMisesAJour(dependances([corps({ ok: true, latest_version, signature_ed25519_v2: "faux" })]));
      expect(r).toMatchObject({
        ok: true,
        miseAJourDisponible: false,
        derniereVersion: latest_version,
        message: "Votre application est à jour (version 2.1.0). Vos données restent 100 % hors ligne.",
      });
    }
  });

  it.each<[string, Manifeste, string]>([
    ["an untrusted signature", manifesteSigne(nouvelleCle()), RAISONS_REFUS.signatureRefusee],
    ["another product's manifest", manifesteSigne(cle, { slug: "autre" }), RAISONS_REFUS.signatureRefusee],
    ["an uncertified version", manifesteSigne(cle, { statut_certification: "EN_COURS" }), RAISONS_REFUS.certification],
    ["a malformed digest", manifesteSigne(cle, { sha256_binaire: "1234" }), RAISONS_REFUS.empreinte],
  ])("refuses a newer version with %s and holds no manifest", async (_cas, manifeste, raison) => {
    const r = await verifierMisesAJour(dependances([corps(manifeste)]));
    expect(r).toEqual({ ok: false, miseAJourDisponible: false, versionActuelle: "2.1.0", derniereVersion: "2.2.0", message: raison });
  });

  it.each<[string, object]>([
    ["a message that is an object", { ok: false, message: { x: 1 } }],
    ["a message that is a list", { ok: true, message: ["Maintenance"] }],
    ["an ok flag that is text", { ok: "true", latest_version: "2.2.0" }],
    ["a version that is a number", { ok: true, latest_version: 2.2 }],
    // Joined into the signed text, a list reads as its only element: the signature would pass.
    ["a signed version that is a list", manifesteSigne(cle, { latest_version: ["2.2.0"] as unknown as string })],
    ["a signed size that is text", manifesteSigne(cle, { size_bytes: "3 Mo" as unknown as number })],
    ["a signed file name that is an object", manifesteSigne(cle, { filename: { nom: "x.exe" } as unknown as string })],
    ["a signed download address that is a number", manifesteSigne(cle, { download_url: 5 as unknown as string })],
  ])("answers a manifest with %s as invalid, with the refusal message", async (_cas, manifeste) => {
    const d = dependances([corps(manifeste), corps(manifesteSigne(cle))]);
    expect(await verifierMisesAJour(d)).toEqual({
      ok: false,
      miseAJourDisponible: false,
      versionActuelle: "2.1.0",
      message: "Mise à jour refusée par le contrôle de sécurité.",
    });
    expect(d.urlsHote).toHaveLength(1);
  });

  it("takes null members as not given", async () => {
    const r = await verifierMisesAJour(dependances([corps(manifesteSigne(cle, { filename: null, size_bytes: null, message: null } as unknown as Partial<Manifeste>))]));
    expect(r).toMatchObject({ ok: true, miseAJourDisponible: true });
  });

  it("falls back on the page's fetch when the host gives no status, and skips blank and unparsable bodies", async () => {
    const repli = dependances([new Error("curl: (6) Could not resolve host"), new Error("curl: (6)")], [{ status: 200, body: "<html>" }, corps(manifesteSigne(cle))]);
    expect(await verifierMisesAJour(repli)).toMatchObject({ ok: true, miseAJourDisponible: true });
    expect(repli.urlsPage).toHaveLength(2);
    // A host answer with a status is kept as it is: a blank body moves on, without the page's fetch.
    const vide = dependances([new Error("curl: (6)"), { status: 200, body: "  " }], [{ status: 200, body: "<html>" }]);
    expect(await verifierMisesAJour(vide)).toMatchObject({ ok: false, message: expect.stringMatching(/^Connexion Internet indisponible/) });
    expect(vide.urlsPage).toHaveLength(1);
  });

  it("gives the offline message when every address fails, and records no check", async () => {
    const r = await verifierMisesAJour(dependances([new Error("timeout"), new Error("timeout")]));
    expect(r).toEqual({
      ok: false,
      miseAJourDisponible: false,
      versionActuelle: "2.1.0",
      message: "Connexion Internet indisponible pour le moment. Vous pouvez continuer à travailler normalement sans Internet et réessayer plus tard.",
    });
    expect(localStorage.getItem(CLES_STOCKAGE_MAJ.derniereVerification)).toBeNull();
  });

  it("uses the page's fetch alone in a plain browser, with the platform android", async () => {
    const fetchPage = vi.fn(async (_url: string) => ({ status: 404, body: "absent" }));
    const r = await verifierMisesAJour({ version: "2.1.0", lireViaHote: async () => null, lireViaPage: fetchPage, maintenant: () => MAINTENANT });
    expect(fetchPage.mock.calls.map(([url]) => url)).toEqual([
      expect.stringContaining("platform=android"),
      expect.stringContaining("platform=android"),
    ]);
    expect(r.ok).toBe(false);
  });
});
