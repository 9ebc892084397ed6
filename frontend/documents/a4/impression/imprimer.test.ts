import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { optionsTest } from "../exemple-test.ts";
import { MESSAGE_FENETRE_IMPRESSION, MESSAGE_IMPRESSION_ANNULEE, MESSAGE_IMPRESSION_ENVOYEE, imprimerDocument, imprimerHtml } from "./imprimer.ts";

const cadres = () => [...document.body.querySelectorAll("iframe")];

describe("printing through a hidden frame", () => {
  let printPrincipal: ReturnType<typeof vi.fn<() => void>>;

  beforeEach(() => {
    vi.useFakeTimers();
    printPrincipal = vi.fn<() => void>();
    vi.spyOn(window, "print").mockImplementation(printPrincipal);
  });

  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
    document.body.innerHTML = "";
  });

  it("writes the page into an invisible frame, prints it 180 ms later and removes it 3 s after", async () => {
    const resultat = imprimerDocument(optionsTest({ titre: "État — Fonds" }));
    const [cadre] = cadres();
    expect(cadre.style).toMatchObject({ position: "fixed", width: "0px", height: "0px", opacity: "0" });
    expect(cadre.style.border === "0px" || cadre.style.borderWidth === "0px" || cadre.style.border === "0").toBe(true);
    expect(cadre.contentDocument!.title).toBe("État — Fonds");
    const printCadre = vi.spyOn(cadre.contentWindow!, "print").mockImplementation(() => undefined);

    await vi.advanceTimersByTimeAsync(179);
    expect(printCadre).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    await expect(resultat).resolves.toEqual({ ok: true, message: MESSAGE_IMPRESSION_ENVOYEE });
    expect(printCadre).toHaveBeenCalledTimes(1);
    expect(printPrincipal).not.toHaveBeenCalled();

    await vi.advanceTimersByTimeAsync(2999);
    expect(cadres()).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(cadres()).toHaveLength(0);
  });

  it("falls back to the main window when the frame cannot print", async () => {
    const resultat = imprimerHtml("<!DOCTYPE html><title>x</title>");
    vi.spyOn(cadres()[0].contentWindow!, "print").mockImplementation(() => {
      throw new Error("bloqué");
    });
    await vi.advanceTimersByTimeAsync(180);
    await expect(resultat).resolves.toEqual({ ok: true, message: MESSAGE_IMPRESSION_ENVOYEE });
    expect(printPrincipal).toHaveBeenCalledTimes(1);
  });

  it("prints the main window at once when the frame offers no document", async () => {
    vi.spyOn(HTMLIFrameElement.prototype, "contentDocument", "get").mockReturnValue(null);
    vi.spyOn(HTMLIFrameElement.prototype, "contentWindow", "get").mockReturnValue(null);
    await expect(imprimerHtml("<p>x</p>")).resolves.toEqual({ ok: true, message: MESSAGE_FENETRE_IMPRESSION });
    expect(printPrincipal).toHaveBeenCalledTimes(1);
    expect(cadres()).toHaveLength(0);
  });

  it("prints the main window when writing the page fails", async () => {
    const pageRefusee = {
      open: () => undefined,
      close: () => undefined,
      write: () => {
        throw new Error("refusé");
      },
    } as unknown as Document;
    vi.spyOn(HTMLIFrameElement.prototype, "contentDocument", "get").mockReturnValue(pageRefusee);
    await expect(imprimerHtml("<p>x</p>")).resolves.toEqual({ ok: true, message: MESSAGE_FENETRE_IMPRESSION });
    expect(printPrincipal).toHaveBeenCalledTimes(1);
    expect(cadres()).toHaveLength(0);
  });

  it("reports a failure when no print function works", async () => {
    printPrincipal.mockImplementation(() => {
      throw new Error("aucune imprimante");
    });
    vi.spyOn(HTMLIFrameElement.prototype, "contentDocument", "get").mockReturnValue(null);
    vi.spyOn(HTMLIFrameElement.prototype, "contentWindow", "get").mockReturnValue(null);
    await expect(imprimerHtml("<p>x</p>")).resolves.toMatchObject({ ok: false });
  });
});

describe("printing in the desktop window", () => {
  const globale = globalThis as { __OKAVIX__?: unknown };
  afterEach(() => {
    delete globale.__OKAVIX__;
    document.body.innerHTML = "";
  });

  it.each([
    ["envoyee", { ok: true, message: MESSAGE_IMPRESSION_ENVOYEE }],
    ["annulee", { ok: false, message: MESSAGE_IMPRESSION_ANNULEE }],
  ])("hands the document's PDF to the host's print dialog (answer %s), never the web view's print", async (reponse, attendu) => {
    const invoke = vi.fn(async () => reponse);
    globale.__OKAVIX__ = { core: { invoke } };
    const printPrincipal = vi.spyOn(window, "print").mockImplementation(() => undefined);
    await expect(imprimerDocument(optionsTest({ titre: "État — Fonds", orientation: "landscape" }))).resolves.toEqual(attendu);
    expect(invoke).toHaveBeenCalledTimes(1);
    const [nom, args] = invoke.mock.calls[0] as unknown as [string, { titre: string; contenuBase64: string }];
    expect(nom).toBe("imprimer_pdf");
    expect(args.titre).toBe("État — Fonds");
    // The PDF file itself ("%PDF-" in base64).
    expect(args.contenuBase64.startsWith("JVBERi0")).toBe(true);
    expect(cadres()).toHaveLength(0);
    expect(printPrincipal).not.toHaveBeenCalled();
  }, 60_000);
});
