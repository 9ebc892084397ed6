import { afterEach, describe, expect, it, vi } from "vitest";

// The local database's side of the start-up, watched: a colleague's browser must not touch it.
const lectures = vi.hoisted(() => ({ comptes: 0 }));
vi.mock("./services.ts", () => ({
  servicesLocaux: {
    baseAbsente: async () => {
      lectures.comptes += 1;
      return true;
    },
    chargerComptes: async () => {
      lectures.comptes += 1;
      return [];
    },
  },
}));

afterEach(() => {
  document.head.querySelector('meta[name="okavix-wifi-host"]')?.remove();
  window.history.replaceState(null, "", "/");
  lectures.comptes = 0;
  vi.resetModules();
});

async function chargerModule(chemin: string, marqueur: boolean) {
  window.history.replaceState(null, "", chemin);
  if (marqueur) {
    const meta = document.createElement("meta");
    meta.name = "okavix-wifi-host";
    document.head.append(meta);
  }
  vi.resetModules();
  return import("./lecturesDemarrage.ts");
}

describe("start-up reads", () => {
  it.each([
    ["the join path", "/rejoindre-equipe", false],
    ["an invitation code", "/?invite=123456", false],
    ["the collaborator marker", "/", true],
  ])("a page carrying %s reads nothing before detection", async (_nom, chemin, marqueur) => {
    const module = await chargerModule(chemin, marqueur);
    expect(module.collaborateurPossible).toBe(true);
    expect(module.lecturesDemarrage).toBeNull();
    await new Promise((r) => setTimeout(r, 0));
    expect(lectures.comptes).toBe(0);
  });

  it("the owner's page begins its reads at once", async () => {
    const module = await chargerModule("/index.html", false);
    expect(module.collaborateurPossible).toBe(false);
    expect(module.lecturesDemarrage).not.toBeNull();
    await module.lecturesDemarrage!.attendre(1000);
    expect(lectures.comptes).toBeGreaterThan(0);
  });
});
