import nacl from "tweetnacl";
import { describe, expect, it } from "vitest";
import { decoderBase64Url, RAISONS_REFUS, slugApplication, texteSigne, verifierManifeste, type Manifeste } from "./manifeste.ts";
import { base64Url, EMPREINTE_ESSAI, manifesteSigne, nouvelleCle } from "./test-utils.ts";
import { clesDeConfiance, clesSupplementaires } from "./cles.ts";
import { APPLICATION } from "../config/index.ts";

const hex = (texte: string) => Uint8Array.from(Buffer.from(texte, "hex"));

// RFC 8032, section 7.1, tests 1 to 3: secret seed, public key, message, signature.
const VECTEURS_RFC8032 = [
  {
    graine: "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
    publique: "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a",
    message: "",
    signature:
      "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b",
  },
  {
    graine: "4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
    publique: "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c",
    message: "72",
    signature:
      "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00",
  },
  {
    graine: "c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
    publique: "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025",
    message: "af82",
    signature:
      "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e9716ed28dc027beceea1ec40a",
  },
];

describe("Ed25519 as the manifest check uses it", () => {
  it.each(VECTEURS_RFC8032.map((v, i) => [i + 1, v] as const))("RFC 8032 test %i: key, signature and verification", (_n, v) => {
    const paire = nacl.sign.keyPair.fromSeed(hex(v.graine));
    expect(Buffer.from(paire.publicKey).toString("hex")).toBe(v.publique);
    expect(Buffer.from(nacl.sign.detached(hex(v.message), paire.secretKey)).toString("hex")).toBe(v.signature);
    expect(nacl.sign.detached.verify(hex(v.message), hex(v.signature), hex(v.publique))).toBe(true);
    const alteree = hex(v.signature);
    alteree[0] ^= 1;
    expect(nacl.sign.detached.verify(hex(v.message), alteree, hex(v.publique))).toBe(false);
  });
});

describe("verifierManifeste", () => {
  const premiere = nouvelleCle();
  const seconde = nouvelleCle();
  const etrangere = nouvelleCle();
  const cles = [premiere.publique, seconde.publique];

  it("signs slug|version|build|digest exactly", () => {
    const texte = new TextDecoder().decode(texteSigne({ slug: "jurivex", latest_version: "2.2.0", version_code: 22, sha256_binaire: ` ${EMPREINTE_ESSAI.toUpperCase()} ` }));
    expect(texte).toBe(`jurivex|2.2.0|22|${EMPREINTE_ESSAI}`);
    expect(new TextDecoder().decode(texteSigne({ slug: "jurivex", latest_version: "2.2.0" }))).toBe("jurivex|2.2.0|0|");
  });

  it("accepts a manifest signed by the first or the second trusted key", () => {
    expect(verifierManifeste(manifesteSigne(premiere), cles)).toEqual({ valide: true });
    expect(verifierManifeste(manifesteSigne(seconde), cles)).toEqual({ valide: true });
  });

  it("accepts a digest in upper case with spaces and a signature in padded standard base64", () => {
    const manifeste = manifesteSigne(premiere, { sha256_binaire: `  ${EMPREINTE_ESSAI.toUpperCase()}\n` });
    const standard = Buffer.from(manifeste.signature_ed25519_v2!, "base64url").toString("base64");
    expect(verifierManifeste({ ...manifeste, signature_ed25519_v2: standard }, cles)).toEqual({ valide: true });
  });

  const signe = manifesteSigne(premiere);
  it.each<[string, Manifeste, string]>([
    ["a changed version", { ...signe, latest_version: "2.2.1" }, RAISONS_REFUS.signatureRefusee],
    ["a changed build number", { ...signe, version_code: 23 }, RAISONS_REFUS.signatureRefusee],
    ["a build number dropped", { ...signe, version_code: undefined }, RAISONS_REFUS.signatureRefusee],
    ["a changed digest byte", { ...signe, sha256_binaire: "ac" + EMPREINTE_ESSAI.slice(2) }, RAISONS_REFUS.signatureRefusee],
    ["a changed slug byte", { ...signe, slug: "jurivey" }, RAISONS_REFUS.signatureRefusee],
    ["a signature by an untrusted key", manifesteSigne(etrangere), RAISONS_REFUS.signatureRefusee],
    ["a certification other than the full one", { ...signe, statut_certification: "CERTIFIEE" }, RAISONS_REFUS.certification],
    ["no certification, even with a broken digest", { ...signe, statut_certification: undefined, sha256_binaire: "x" }, RAISONS_REFUS.certification],
    ["a digest of 63 characters", manifesteSigne(premiere, { sha256_binaire: EMPREINTE_ESSAI.slice(1) }), RAISONS_REFUS.empreinte],
    ["a digest with a g", manifesteSigne(premiere, { sha256_binaire: "g" + EMPREINTE_ESSAI.slice(1) }), RAISONS_REFUS.empreinte],
    ["no digest", { ...signe, sha256_binaire: undefined }, RAISONS_REFUS.empreinte],
    ["no signature", { ...signe, signature_ed25519_v2: undefined }, RAISONS_REFUS.signatureAbsente],
    ["a truncated signature", { ...signe, signature_ed25519_v2: signe.signature_ed25519_v2!.slice(0, 80) }, RAISONS_REFUS.signatureAbsente],
    ["a signature that is not base64", { ...signe, signature_ed25519_v2: "%%%" + signe.signature_ed25519_v2!.slice(3) }, RAISONS_REFUS.signatureAbsente],
  ])("refuses %s", (_cas, manifeste, raison) => {
    expect(verifierManifeste(manifeste, cles)).toEqual({ valide: false, raison });
  });

  it("refuses a manifest correctly signed for another product of the maker", () => {
    const autre = manifesteSigne(premiere, { slug: "autre-produit" });
    expect(verifierManifeste(autre, cles)).toEqual({ valide: false, raison: RAISONS_REFUS.signatureRefusee });
    // The comparison is on the slug trimmed and in lower case; the signature still covers it as sent.
    expect(verifierManifeste(manifesteSigne(premiere, { slug: " Jurivex " }), cles)).toEqual({ valide: true });
  });

  it("skips trusted keys that do not decode to 32 bytes", () => {
    expect(verifierManifeste(signe, ["", "abc", base64Url(new Uint8Array(31)), premiere.publique])).toEqual({ valide: true });
    expect(verifierManifeste(signe, [])).toEqual({ valide: false, raison: RAISONS_REFUS.signatureRefusee });
  });
});

describe("keys, slug and base64url", () => {
  it("derives the application slug from the package identifier", () => {
    expect(slugApplication()).toBe("jurivex");
    expect(slugApplication("COM.OKAVIX.Mon_Appli..Pro")).toBe("mon-appli-pro");
    expect(slugApplication("org.autre.app")).toBe("org-autre-app");
  });

  it("decodes base64url with or without padding and refuses what is not base64", () => {
    expect(Array.from(decoderBase64Url("-_8")!)).toEqual([251, 255]);
    expect(Array.from(decoderBase64Url(" +/8= ")!)).toEqual([251, 255]);
    expect(decoderBase64Url("a")).toBeNull();
    expect(decoderBase64Url("ab*c")).toBeNull();
  });

  it("trusts the configured keys and, in a test build, the extra keys given at build time", () => {
    expect(clesDeConfiance().slice(0, 2)).toEqual(APPLICATION.clesPubliquesBase64Url);
    expect(clesSupplementaires(undefined)).toEqual([]);
    expect(clesSupplementaires(" a , ,b")).toEqual(["a", "b"]);
  });
});
