// The team screen in the real desktop window: the owner creates a collaborator, the invitation
// waits for the collaboration server's address, and once sharing runs its QR code, read by a real
// reader (zbarimg) from the SVG and from a screenshot of the window, gives the exact join link,
// which the server answers. The window's server listens on 127.0.0.1 only (OKAVIX_ECOUTE_WIFI).
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { capturer, demarrerBureau, DOSSIER_CAPTURES, homeTemporaire, portLibre, toutArreter, type SessionBureau } from "./harness.ts";
import { attendre, cliquer, creerProprietaire, present, saisir, texte } from "./page.ts";

let session: SessionBureau;

/** Invokes a host command from the page and gives its answer (JSON answers come as text). */
function invoquer<T>(commande: string, args: Record<string, unknown>): Promise<T> {
  return session.navigateur.execute(
    (c: string, a: Record<string, unknown>) =>
      (window as unknown as { __OKAVIX__: { core: { invoke: (c: string, a: unknown) => Promise<unknown> } } }).__OKAVIX__.core.invoke(c, a),
    commande,
    args,
  ) as Promise<T>;
}

/** What zbarimg reads in a PNG file, one text per symbol found. */
function lireQr(png: string): string[] {
  const sortie = execFileSync("zbarimg", ["--raw", "-q", "-Sbinary", png], { stdio: ["ignore", "pipe", "ignore"] });
  return new TextDecoder().decode(sortie).split("\n").filter(Boolean);
}

beforeAll(async () => {
  session = await demarrerBureau(homeTemporaire(), { OKAVIX_ECOUTE_WIFI: "127.0.0.1" });
  await creerProprietaire(session.navigateur);
});

afterAll(async () => {
  await invoquer("arreter_serveur_wifi", {}).catch(() => undefined);
  await toutArreter();
});

describe("écran Équipe dans la fenêtre de bureau", () => {
  it("crée un collaborateur et son invitation, dont le QR Code donne le lien exact du serveur", async () => {
    const nav = session.navigateur;
    await cliquer(nav, "lateral-equipe");
    await attendre(nav, "ecran-equipe");
    expect(await texte(nav, "equipe-badge-serveur")).toBe("Serveur Wi-Fi arrêté");

    await saisir(nav, "equipe-nomComplet", "Awa Diallo");
    await saisir(nav, "equipe-identifiant", "Awa");
    await saisir(nav, "equipe-pin", "135790");
    await saisir(nav, "equipe-motDePasse", "premier1");
    await (await nav.$('[data-testid="equipe-role"]')).selectByAttribute("value", "gestionnaire");
    await cliquer(nav, "equipe-creer");
    const code = await texte(nav, "equipe-invitation-code");
    expect(code).toMatch(/^\d{6}$/);
    expect(await texte(nav, "equipe-message")).toBe(`Collaborateur créé (premier accès protégé). Invitation ${code} valable 15 minutes prête.`);
    expect(await texte(nav, "equipe-compte-awa")).toContain("À personnaliser");
    // No server yet: no link and no QR code, rather than the window's private address.
    expect(await present(nav, "equipe-qr")).toBe(false);
    expect(await present(nav, "equipe-invitation-lien")).toBe(false);

    const snapshot = { structure: { nomOrganisme: "Clinique juridique du quartier" }, comptes: [], invitations: [], tables: {}, tombstones: [] };
    const reponse = await invoquer<string>("demarrer_serveur_wifi", { port: await portLibre(), snapshotJson: JSON.stringify(snapshot) });
    const statut = JSON.parse(reponse) as { actif: boolean; url_base: string };
    expect(statut.actif).toBe(true);
    expect(statut.url_base).toMatch(/^http:\/\/127\.0\.0\.1:\d+$/);
    const lien = `${statut.url_base}/rejoindre-equipe?invite=${code}`;

    await attendre(nav, "equipe-qr", 15000);
    expect(await texte(nav, "equipe-invitation-lien")).toBe(lien);
    expect(await texte(nav, "equipe-badge-serveur")).toBe(`Actif · ${statut.url_base}`);
    expect(await texte(nav, "equipe-invitation-message")).toContain(lien);

    // The SVG itself, drawn to PNG by librsvg.
    const adresse = await nav.execute(() => document.querySelector('[data-testid="equipe-qr"]')!.getAttribute("src") ?? "");
    const svg = join(DOSSIER_CAPTURES, "equipe-qr.svg");
    const png = join(DOSSIER_CAPTURES, "equipe-qr.png");
    writeFileSync(svg, decodeURIComponent(adresse.slice("data:image/svg+xml;charset=utf-8,".length)));
    execFileSync("rsvg-convert", ["-w", "400", "-h", "400", "-o", png, svg]);
    expect(lireQr(png)).toEqual([lien]);

    // The window as a person sees it, the QR code on screen.
    await nav.execute(() => document.querySelector('[data-testid="equipe-invitation"]')!.scrollIntoView({ block: "center" }));
    expect(lireQr(await capturer(nav, "equipe-invitation"))).toEqual([lien]);

    // The link is the server's: it answers there.
    const info = (await (await fetch(`${statut.url_base}/api/wifi/info`)).json()) as Record<string, unknown>;
    expect(info).toMatchObject({ mode_principal: true, structure_nom: "Clinique juridique du quartier" });
  });
});
