import { describe, expect, it } from "vitest";
import { libelleAppareil } from "./libelleAppareil.ts";

describe("device label from the user-agent text", () => {
  it.each([
    ["Mozilla/5.0 (Linux; Android 14; SM-A145F) AppleWebKit/537.36 Chrome/126.0 Mobile Safari/537.36", "Téléphone / Tablette Android"],
    ["Mozilla/5.0 (Linux; ANDROID 9; Tablet) Firefox/120.0", "Téléphone / Tablette Android"],
    ["Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 Mobile/15E148", "iPhone / iPad"],
    ["Mozilla/5.0 (iPad; CPU OS 16_0 like Mac OS X) AppleWebKit/605.1.15", "iPhone / iPad"],
    ["SomeBrowser/1.0 (iOS 18)", "iPhone / iPad"],
    ["Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Chrome/126.0", "Ordinateur Windows"],
    ["Mozilla/5.0 (Macintosh; Intel Mac OS X 14_5) AppleWebKit/605.1.15 Safari/605.1.15", "Ordinateur Mac"],
    ["Mozilla/5.0 (X11; Linux x86_64) Gecko/20100101 Firefox/128.0", "Navigateur collaborateur"],
    ["", "Navigateur collaborateur"],
  ])("%s → %s", (agent, libelle) => {
    expect(libelleAppareil(agent)).toBe(libelle);
  });
});
