import type { BuildConfig } from "./build.ts";

/**
 * Content security policies of the entry page. The page carries its own policy in a meta
 * element (so it also holds when the collaboration server serves the page to other browsers);
 * the host attaches the configured policy as a response header.
 */
const BASE = [
  "default-src 'self' 'unsafe-inline' 'unsafe-eval' data: blob:",
  "img-src 'self' data: blob:",
  "font-src 'self' data:",
];

function sourcesMiseAJour(config: BuildConfig): string[] {
  return config.serveurMiseAJour.hotes.map((hote) => `https://${hote}`);
}

function sourcesCoquille(config: BuildConfig): string[] {
  return [`${config.coquille.schema}:`];
}

export function politiquePage(config: BuildConfig): string {
  const connect = [
    "'self'",
    ...sourcesMiseAJour(config),
    "http://127.0.0.1:*",
    "http://localhost:*",
    "ws://127.0.0.1:*",
    "ws://localhost:*",
    ...sourcesCoquille(config),
  ];
  return [...BASE, `connect-src ${connect.join(" ")}`].join("; ") + ";";
}
