#!/usr/bin/env node
// Throwaway Ed25519 keys for signing update manifests in the tests: made once per build folder
// (argument), kept there with owner-only permissions, never committed. Prints the public keys
// (unpadded base64url, comma-separated) for the test build to trust; release builds never run this.
import { generateKeyPairSync } from "node:crypto";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const dossier = process.argv[2] ?? "build";
const fichier = join(dossier, "cles-maj-essai.json");

if (!existsSync(fichier)) {
  mkdirSync(dossier, { recursive: true });
  const cles = [0, 1].map(() => {
    const { publicKey, privateKey } = generateKeyPairSync("ed25519");
    return { publique: publicKey.export({ format: "jwk" }).x, privee: privateKey.export({ format: "pem", type: "pkcs8" }) };
  });
  writeFileSync(fichier, JSON.stringify(cles, null, 2), { mode: 0o600 });
}
const cles = JSON.parse(readFileSync(fichier, "utf8"));
process.stdout.write(cles.map((c) => c.publique).join(","));
