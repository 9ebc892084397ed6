import { describe, expect, it } from "vitest";
import type { Invitation } from "../equipe/invitations.ts";
import { invitationsFusionnees } from "./fusionEquipe.ts";

const inv = (code: string, statut: string) => ({ code, statut, identifiant: `u${code}` }) as unknown as Invitation;

describe("invitationsFusionnees", () => {
  it.each([
    ["a status the server set is taken", [inv("1", "active")], [{ code: "1", statut: "reservee" }], [inv("1", "reservee")]],
    ["the owner's cancellation stands", [inv("1", "annulee")], [{ code: "1", statut: "consommee" }], [inv("1", "annulee")]],
    ["the owner's consumption stands", [inv("1", "consommee")], [{ code: "1", statut: "expiree" }], [inv("1", "consommee")]],
    ["an entry only the owner holds stays", [inv("2", "active"), inv("1", "active")], [{ code: "1", statut: "expiree" }], [inv("2", "active"), inv("1", "expiree")]],
    ["a pulled entry the owner dropped is not added", [inv("1", "active")], [{ code: "9", statut: "reservee" }], [inv("1", "active")]],
    ["a pulled entry without status changes nothing", [inv("1", "active")], [{ code: "1" }], [inv("1", "active")]],
    [
      "the server's reason for a cancellation comes along",
      [inv("1", "active")],
      [{ code: "1", statut: "annulee", motif_annulation: "codes_errones" }],
      [{ ...inv("1", "annulee"), motif_annulation: "codes_errones" }],
    ],
  ])("%s", (_cas, locales, tirees, attendu) => {
    expect(invitationsFusionnees(locales, tirees)).toEqual(attendu);
  });
});
