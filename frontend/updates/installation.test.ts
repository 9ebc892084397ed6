import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MODULES } from "../config/index.ts";
import { db } from "../data/index.ts";
import { viderBase } from "../data/test-utils.ts";
import { CLE_COPIE_SECURITE, type CopieSecurite } from "./copieSecurite.ts";
import { telechargerViaHote, type ResultatTelechargement } from "./hoteMaj.ts";
import { installerMiseAJour, nomFichierInstalleur, telechargerDansPage, type Progression } from "./installation.ts";
import { EMPREINTE_ESSAI, manifesteSigne, nouvelleCle } from "./test-utils.ts";

const cle = nouvelleCle();
const manifeste = manifesteSigne(cle, { sha256_binaire: ` ${EMPREINTE_ESSAI.toUpperCase()} ` });

async function journal() {
  return (await db.journal.orderBy("horodatage").toArray()).map((e) => [e.action, e.cible, e.details]);
}

async function semerDonnees() {
  const [premier, second] = MODULES;
  await db.tableModule(premier.table).bulkPut([{ id: "a" }, { id: "b" }] as never[]);
  await db.tableModule(second.table).put({ id: "c" } as never);
  await db.parametres.put({ cle: "structure", valeur: { nomOrganisme: "Clinique du droit" } });
  await db.comptes.put({ id: "p", identifiant: "proprietaire" });
}

const hoteReussi = (r: Partial<ResultatTelechargement> = {}) =>
  vi.fn<typeof telechargerViaHote>(async (_url, _nom, _sha, progression) => {
    progression(20);
    progression(100);
    return { ok: true, lancee: true, permissionRequise: false, chemin: "/maj/OKAVIX.exe", message: "Installeur lancé.", ...r };
  });

describe("installerMiseAJour", () => {
  beforeEach(viderBase);

  it("takes the safety copy, has the host check and start the installer, and journals both steps", async () => {
    await semerDonnees();
    const hote = hoteReussi();
    const etapes: Progression[] = [];
    const r = await installerMiseAJour(manifeste, "proprietaire", (p) => etapes.push(p), { cles: [cle.publique], telechargerViaHote: hote });

    expect(r).toEqual({ ok: true, permissionRequise: false, cheminLocal: "/maj/OKAVIX.exe", message: "Installeur lancé." });
    expect(hote).toHaveBeenCalledWith(manifeste.download_url, "OKAVIX_jurivex_v2.2.0.exe", EMPREINTE_ESSAI, expect.any(Function), {
      systeme: "Windows",
      fichier: "Installeur Windows",
    });
    expect(etapes.map((e) => e.pourcentage)).toEqual([2, 5, 20, 100]);
    expect(etapes[3].etape).toBe("Téléchargement en cours (100 %)…");

    const copie = (await db.meta.get(CLE_COPIE_SECURITE))!.valeur as CopieSecurite;
    expect(copie).toMatchObject({ version_avant_maj: "2.1.0", identifiant_paquet: "com.okavix.jurivex", total_fiches: 3, comptes_nb: 1 });
    expect(copie.structure).toEqual({ nomOrganisme: "Clinique du droit" });
    expect(copie.tables[MODULES[0].table]).toHaveLength(2);
    expect(Object.keys(copie.tables)).toEqual(MODULES.map((m) => m.table));
    expect(await journal()).toEqual([
      ["SAUVEGARDE_PREVENTIVE_MAJ", "2.1.0", "3 fiche(s) protégées"],
      ["INSTALLATION_MAJ_VERIFIEE", "2.2.0", EMPREINTE_ESSAI.slice(0, 16)],
    ]);
  });

  it("refuses a manifest that no longer verifies before touching anything", async () => {
    const hote = hoteReussi();
    const r = await installerMiseAJour({ ...manifeste, latest_version: "9.9.9" }, "proprietaire", () => {}, { cles: [cle.publique], telechargerViaHote: hote });
    expect(r).toEqual({ ok: false, permissionRequise: false, message: "Signature numérique Ed25519 refusée par votre application." });
    expect(hote).not.toHaveBeenCalled();
    expect(await db.meta.get(CLE_COPIE_SECURITE)).toBeUndefined();
    expect(await journal()).toEqual([]);
  });

  it("keeps the safety copy but journals no installation when the host refuses the file", async () => {
    const hote = hoteReussi({ ok: false, lancee: false, chemin: "", message: "Échec de la mise à jour Windows : Contrôle SHA-256 refusé" });
    const r = await installerMiseAJour(manifeste, "proprietaire", () => {}, { cles: [cle.publique], telechargerViaHote: hote });
    expect(r).toMatchObject({ ok: false, message: "Échec de la mise à jour Windows : Contrôle SHA-256 refusé" });
    expect(await db.meta.get(CLE_COPIE_SECURITE)).toBeDefined();
    expect((await journal()).map(([action]) => action)).toEqual(["SAUVEGARDE_PREVENTIVE_MAJ"]);
  });

  it("names the installer from the manifest, else from the slug, version and platform", () => {
    expect(nomFichierInstalleur({ ...manifeste, filename: "Setup_2.2.0.exe" })).toBe("Setup_2.2.0.exe");
    expect(nomFichierInstalleur({ ...manifeste, platform: "linux" })).toBe("OKAVIX_jurivex_v2.2.0.deb");
    expect(nomFichierInstalleur({ ...manifeste, platform: "android" })).toBe("OKAVIX_jurivex_v2.2.0.apk");
  });
});

describe("the desktop host's installer download", () => {
  afterEach(() => {
    delete (globalThis as { __OKAVIX__?: unknown }).__OKAVIX__;
  });

  it("sends the url, the file name and the expected digest, and reads the answer", async () => {
    const invoke = vi.fn(async () => JSON.stringify({ ok: true, path: "/u/x.exe", sha256: EMPREINTE_ESSAI, message: "" }));
    (globalThis as { __OKAVIX__?: unknown }).__OKAVIX__ = { core: { invoke } };
    const pourcentages: number[] = [];
    const r = await telechargerViaHote("https://www.okavix.app/x.exe", "x.exe", EMPREINTE_ESSAI, (p) => pourcentages.push(p));
    expect(invoke).toHaveBeenCalledWith("telecharger_et_lancer_maj_exe", { url: "https://www.okavix.app/x.exe", nomFichier: "x.exe", sha256Attendu: EMPREINTE_ESSAI });
    expect(pourcentages).toEqual([20, 100]);
    expect(r).toMatchObject({ ok: true, lancee: true, chemin: "/u/x.exe", message: expect.stringMatching(/^Installeur Windows vérifié et lancé\. /) });
  });

  it("turns a host refusal into a failed answer with its text", async () => {
    const invoke = vi.fn(async () => {
      throw "Téléchargement interrompu. Appuyez sur Réessayer.";
    });
    (globalThis as { __OKAVIX__?: unknown }).__OKAVIX__ = { core: { invoke } };
    const r = await telechargerViaHote("https://www.okavix.app/x.deb", "x.deb", EMPREINTE_ESSAI, () => {}, {
      systeme: "Linux",
      fichier: "Paquet Linux",
    });
    expect(r).toEqual({ ok: false, lancee: false, permissionRequise: false, chemin: "", message: "Échec de la mise à jour Linux : Téléchargement interrompu. Appuyez sur Réessayer." });
  });

  it("answers nothing without a host, so the page downloads by itself", async () => {
    expect(await telechargerViaHote("https://www.okavix.app/x.exe", "x.exe", EMPREINTE_ESSAI, () => {})).toBeNull();
  });
});

describe("download in a plain browser", () => {
  beforeEach(viderBase);
  afterEach(() => vi.unstubAllGlobals());

  it.each([
    [new Response("absent", { status: 404 }), "Le téléchargement a été interrompu (code 404). Appuyez sur Réessayer."],
    [new Response("pas l'installeur attendu"), "Contrôle de sécurité refusé : le fichier reçu a été endommagé sur le réseau et a été supprimé. Vos données sont intactes."],
  ])("refuses a failed or damaged download and saves nothing", async (reponse, message) => {
    vi.stubGlobal("fetch", vi.fn(async () => reponse));
    const etapes: number[] = [];
    const r = await telechargerDansPage(manifeste, "x.exe", EMPREINTE_ESSAI, "proprietaire", (p) => etapes.push(p.pourcentage));
    expect(r).toEqual({ ok: false, permissionRequise: false, message });
    expect(await journal()).toEqual([]);
  });

  it("answers the cut-off message when the transfer breaks", async () => {
    vi.stubGlobal("fetch", vi.fn(async () => Promise.reject(new TypeError("network"))));
    const r = await telechargerDansPage(manifeste, "x.exe", EMPREINTE_ESSAI, "proprietaire", () => {});
    expect(r.message).toBe("Le téléchargement a été coupé avant la fin. Vos données sont intactes : appuyez sur Réessayer.");
  });
});
