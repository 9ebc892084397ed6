import { afterEach, describe, expect, it, vi } from "vitest";
import { BUILD } from "../config/build.ts";
import {
  arreterServeurWifi,
  definirCleEtatWifi,
  demarrerServeurWifi,
  ErreurCleEtatRefusee,
  enregistrerFichier,
  etatServeurWifi,
  lienWhatsApp,
  majSnapshotWifi,
  octetsEnBase64,
  ouvrirWhatsApp,
  partagerFichier,
  plateforme,
  revoquerSessionWifi,
  statutParDefaut,
  tirerMutationsWifi,
} from "./index.ts";

type G = Record<string, unknown>;
const g = globalThis as unknown as G;

function installerBureau(invoke: (cmd: string, args?: Record<string, unknown>) => Promise<unknown>, interne = false) {
  if (interne) g.__OKAVIX_INTERNALS__ = { invoke };
  else g.__OKAVIX__ = { core: { invoke } };
}

function installerMobile(plugin: Record<string, unknown>) {
  g.Capacitor = { isNativePlatform: () => true, Plugins: { OkavixNative: plugin } };
}

afterEach(() => {
  delete g.__OKAVIX__;
  delete g.__OKAVIX_INTERNALS__;
  delete g.Capacitor;
  vi.restoreAllMocks();
});

describe("host lookup", () => {
  it("is repeated at every call and ranks the mobile host first for the platform", () => {
    expect(plateforme()).toBe("web");
    installerBureau(async () => null, true);
    expect(plateforme()).toBe("windows");
    installerMobile({});
    expect(plateforme()).toBe("android");
    delete g.Capacitor;
    delete g.__OKAVIX_INTERNALS__;
    expect(plateforme()).toBe("web");
  });

  it("ignores a Capacitor object that is not a native platform", () => {
    g.Capacitor = { isNativePlatform: () => false, Plugins: { OkavixNative: {} } };
    expect(plateforme()).toBe("web");
  });
});

describe("collaboration wrappers", () => {
  it("fall back to a server-less device in a plain browser, without any host call", async () => {
    expect(await etatServeurWifi()).toEqual(statutParDefaut());
    expect(await demarrerServeurWifi("{}")).toEqual({ ...statutParDefaut(), url_base: location.origin });
    expect(await majSnapshotWifi("{}")).toEqual({ ok: false, revision: 0 });
    expect(await tirerMutationsWifi()).toEqual({ mutations: [], sessions: [], revision: 0 });
    expect(await arreterServeurWifi()).toEqual({ ok: true });
    expect(await revoquerSessionWifi("t")).toEqual({ ok: true });
  });

  it("call the desktop host with the exact arguments and parse its text answers", async () => {
    const appels: [string, unknown][] = [];
    installerBureau(async (cmd, args) => {
      appels.push([cmd, args]);
      if (cmd === "demarrer_serveur_wifi") return JSON.stringify({ ...statutParDefaut(), actif: true, revision: 3 });
      if (cmd === "maj_snapshot_wifi") return '{"ok":true,"revision":4}';
      return null;
    });
    expect((await demarrerServeurWifi("{\"a\":1}")).actif).toBe(true);
    expect(await majSnapshotWifi("{}")).toEqual({ ok: true, revision: 4 });
    expect(await revoquerSessionWifi("abc")).toEqual({ ok: true });
    expect(appels).toEqual([
      ["demarrer_serveur_wifi", { port: 47820, snapshotJson: "{\"a\":1}" }],
      ["maj_snapshot_wifi", { snapshotJson: "{}" }],
      ["revoquer_session_wifi", { token: "abc" }],
    ]);
  });

  it("let rejections propagate, except for the status query", async () => {
    installerBureau(async () => {
      throw "Serveur indisponible";
    });
    await expect(demarrerServeurWifi("{}")).rejects.toBe("Serveur indisponible");
    await expect(tirerMutationsWifi()).rejects.toBe("Serveur indisponible");
    await expect(arreterServeurWifi()).rejects.toBe("Serveur indisponible");
    expect(await etatServeurWifi()).toEqual(statutParDefaut());
  });

  it("prefer the desktop host when both hosts are present, and use the mobile json member otherwise", async () => {
    const bureau = vi.fn(async () => JSON.stringify({ ...statutParDefaut(), port: 1 }));
    const mobile = { wifiServerStatus: vi.fn(async () => ({ json: JSON.stringify({ ...statutParDefaut(), port: 2 }) })) };
    installerMobile(mobile);
    expect((await etatServeurWifi()).port).toBe(2);
    installerBureau(bureau);
    expect((await etatServeurWifi()).port).toBe(1);
    expect(plateforme()).toBe("android");
  });

  it("treat a mobile plug-in without the method as absent", async () => {
    installerMobile({});
    expect(await tirerMutationsWifi()).toEqual({ mutations: [], sessions: [], revision: 0 });
  });
});

describe("state key hand-over", () => {
  const cle = new Uint8Array(32).map((_, i) => i);

  it("does nothing without a desktop host, not even through the mobile one", async () => {
    const mobile = { pullWifiMutations: vi.fn() };
    installerMobile(mobile);
    await expect(definirCleEtatWifi(cle)).resolves.toBeUndefined();
    expect(mobile.pullWifiMutations).not.toHaveBeenCalled();
  });

  it("passes the 32 bytes as base64 and reads the host's answer", async () => {
    const reponses: Record<string, string> = {
      accepte: '{"ok":true,"en_attente":2}',
      refuse: '{"ok":false,"code":"cle_etat_refusee","illisibles":3,"en_attente":0}',
    };
    let reponse = reponses.accepte;
    const invoke = vi.fn(async () => reponse);
    installerBureau(invoke);
    await expect(definirCleEtatWifi(cle)).resolves.toBeUndefined();
    expect(invoke).toHaveBeenCalledWith("definir_cle_etat_wifi", { cleBase64: "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=" });

    reponse = reponses.refuse;
    const refus = await definirCleEtatWifi(cle).catch((e: unknown) => e);
    expect(refus).toBeInstanceOf(ErreurCleEtatRefusee);
    expect(refus).toMatchObject({ code: "cle_etat_refusee", illisibles: 3 });
    expect((refus as Error).message).toMatch(/conserve telles quelles\.$/);
  });

  it.each([0, 16, 31, 33, 64])("refuses a key of %i bytes before any host call", async (n) => {
    const invoke = vi.fn(async () => '{"ok":true,"en_attente":0}');
    installerBureau(invoke);
    await expect(definirCleEtatWifi(new Uint8Array(n))).rejects.toThrow(`doit faire 32 octets (reçu : ${n})`);
    expect(invoke).not.toHaveBeenCalled();
  });

  it("lets the host's own error through", async () => {
    installerBureau(async () => {
      throw "Clé de chiffrement de l'état Wi-Fi invalide : 32 octets en base64 attendus.";
    });
    await expect(definirCleEtatWifi(cle)).rejects.toBe("Clé de chiffrement de l'état Wi-Fi invalide : 32 octets en base64 attendus.");
  });
});

describe("base64", () => {
  it.each([0, 1, 2, 3, 4, 5, 70000])("encodes %i bytes as standard base64 with padding", (n) => {
    const octets = new Uint8Array(n).map((_, i) => (i * 97 + 13) % 256);
    expect(octetsEnBase64(octets)).toBe(Buffer.from(octets).toString("base64"));
  });
});

describe("file save routine", () => {
  it("saves through the desktop host and reports its path or its whole error", async () => {
    const invoke = vi.fn(async () => "/home/u/Documents/OKAVIX Jurivex Pro/a.csv");
    installerBureau(invoke);
    const demande = { nomFichier: "a.csv", typeMime: "text/csv;charset=utf-8", contenuBase64: "QUJD" };
    expect(await enregistrerFichier(demande)).toEqual({
      ok: true,
      chemin: "/home/u/Documents/OKAVIX Jurivex Pro/a.csv",
      message: "Fichier enregistré dans : /home/u/Documents/OKAVIX Jurivex Pro/a.csv",
    });
    expect(invoke).toHaveBeenCalledWith("enregistrer_fichier_local", {
      dossierApp: "OKAVIX Jurivex Pro",
      nomFichier: "a.csv",
      contenuBase64: "QUJD",
      ouvrirApres: false,
    });

    const mobile = { saveFile: vi.fn() };
    installerMobile(mobile);
    invoke.mockRejectedValueOnce("Écriture fichier impossible : Permission denied");
    expect(await enregistrerFichier(demande)).toEqual({
      ok: false,
      message: "Échec d'enregistrement Windows : Écriture fichier impossible : Permission denied",
    });
    expect(mobile.saveFile).not.toHaveBeenCalled();
  });

  it("downloads in a plain browser and releases the address later", async () => {
    vi.useFakeTimers();
    const creer = vi.fn(() => "blob:x");
    const liberer = vi.fn();
    Object.assign(URL, { createObjectURL: creer, revokeObjectURL: liberer });
    const clic = vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(() => {});
    const r = await enregistrerFichier({ nomFichier: "s.json", typeMime: "application/json", contenuBase64: "e30=" });
    expect(r).toEqual({ ok: true, chemin: "s.json", message: "Fichier « s.json » téléchargé." });
    expect(clic).toHaveBeenCalledOnce();
    expect(document.querySelector("a[download]")).toBeNull();
    expect(liberer).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1500);
    expect(liberer).toHaveBeenCalledWith("blob:x");
    vi.useRealTimers();
  });

  it("reports a download failure instead of throwing", async () => {
    const r = await enregistrerFichier({ nomFichier: "s.bin", typeMime: "application/octet-stream", contenuBase64: "!!" });
    expect(r.ok).toBe(false);
    expect(r.message).toMatch(/^Échec du téléchargement : /);
  });

  it("shares by saving on the desktop, and through the share sheet on a phone", async () => {
    installerBureau(async () => "/d/x.pdf");
    expect(await partagerFichier({ nomFichier: "x.pdf", typeMime: "application/pdf", contenuBase64: "QUJD" })).toEqual({
      ok: true,
      message: "Fichier prêt à partager : /d/x.pdf",
    });
    delete g.__OKAVIX__;
    const shareFile = vi.fn(async () => ({}));
    installerMobile({ shareFile });
    expect((await partagerFichier({ nomFichier: "x.pdf", typeMime: "application/pdf", contenuBase64: "QUJD" })).message).toBe(
      "Fenêtre de partage Android ouverte.",
    );
    expect(shareFile).toHaveBeenCalledWith(expect.objectContaining({ title: "x.pdf", folder: "OKAVIX Jurivex Pro" }));
  });
});

describe("messaging link opener", () => {
  it("keeps the recipient's digits, else names no recipient, and encodes the message", () => {
    expect(lienWhatsApp("a", "+237 6 99 00")).toBe("https://wa.me/23769900?text=a");
    expect(lienWhatsApp("a", "pas de chiffres")).toBe("https://wa.me/?text=a");
    const sansDestinataire = lienWhatsApp("*Fiche* & suite?\n#1 100% é");
    expect(sansDestinataire).toBe("https://wa.me/?text=*Fiche*%20%26%20suite%3F%0A%231%20100%25%20%C3%A9");
    // Still inside the host's allowed destinations, and never to the maker's contact number.
    expect(sansDestinataire.startsWith(BUILD.liensExternes.prefixeWhatsApp)).toBe(true);
    expect(sansDestinataire).not.toContain(BUILD.numeroContactEditeur.replace(/\D/g, ""));
  });

  it("tries the desktop host, then the browser, and always answers ok", async () => {
    const ouvrir = vi.fn();
    vi.stubGlobal("open", ouvrir);
    installerBureau(async () => {
      throw "refusé";
    });
    const r = await ouvrirWhatsApp("Bonjour");
    expect(r.ok).toBe(true);
    expect(r.message).toBe("WhatsApp s'est ouvert avec votre message : appuyez sur Envoyer dans WhatsApp.");
    expect(ouvrir).toHaveBeenCalledWith(r.lien, "_blank", "noopener,noreferrer");
    vi.unstubAllGlobals();
  });
});
