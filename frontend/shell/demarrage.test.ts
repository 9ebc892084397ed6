import { afterEach, describe, expect, it } from "vitest";
import type { Compte } from "../access/compte.ts";
import { lireDemarrage, RAISON_DEMARRAGE } from "./demarrage.ts";
import type { ServicesCoquille } from "./services.ts";

const chef: Compte = { id: "a-1", identifiant: "chef", nom_affiche: "chef", nom_complet: "Chef", role: "proprietaire", sel_hex: "ab", pin_hash_hex: "cd", actif: true, cree_le: "2026-12-01T10:00:00.000Z" };
const COMPTES_MODULES = { module1: 4, module2: 0, module3: 1, module4: 0, module5: 2 };

/** A read that must not happen in this case: it fails the start-up if it does. */
const interdit = (quoi: string) => () => Promise.reject(new Error(`${quoi} read`));

function services(cas: { baseAbsente?: boolean; comptes?: Compte[]; compter?: boolean }): ServicesCoquille {
  const lire = <T,>(valeur: T) => () => Promise.resolve(valeur);
  const base = !cas.baseAbsente;
  return {
    baseAbsente: cas.baseAbsente === undefined ? undefined : lire(cas.baseAbsente),
    chargerComptes: base ? lire(cas.comptes ?? []) : interdit("accounts"),
    chargerStructure: base ? lire({ nomOrganisme: "Clinique juridique" } as never) : interdit("identity"),
    chargerInvitations: base ? lire([]) : interdit("invitations"),
    compterFiches: cas.compter ? lire(COMPTES_MODULES) : interdit("counts"),
    creerProprietaire: interdit("creation"),
  };
}

afterEach(() => sessionStorage.clear());

describe("start-up reads", () => {
  it.each([
    {
      cas: "a first start reads nothing and leads to the set-up assistant",
      services: services({ baseAbsente: true }),
      marque: null,
      attendu: { comptes: [], compteCourant: null, verrouille: false, raison: "", comptesModules: null },
    },
    {
      cas: "a session named by the marker resumes, with its counts",
      services: services({ baseAbsente: false, comptes: [chef], compter: true }),
      marque: "a-1",
      attendu: { comptes: [chef], compteCourant: chef, verrouille: false, raison: "", comptesModules: COMPTES_MODULES },
    },
    {
      cas: "without the marker the sign-in screen comes first, before any count",
      services: services({ comptes: [chef] }),
      marque: null,
      attendu: { comptes: [chef], compteCourant: chef, verrouille: true, raison: RAISON_DEMARRAGE, comptesModules: null },
    },
  ])("$cas", async ({ services, marque, attendu }) => {
    if (marque) sessionStorage.setItem("okavix-session-uid", marque);
    expect(await lireDemarrage(services)).toMatchObject(attendu);
  });
});
