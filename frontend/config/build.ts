import build from "../../config/build.json" with { type: "json" };

/** Build configuration shared with the host (update hosts, link allow-list, contact number). */
export const BUILD = build;
export type BuildConfig = typeof build;
