// The icon drawings compiled into the script by the build (scripts/icones.mjs).
declare module "virtual:okavix-icones" {
  /** Icon name → its drawing as [element, attributes] pairs in a 24 × 24 box. */
  export const DESSINS_ICONES: Readonly<Record<string, ReadonlyArray<readonly [string, Readonly<Record<string, string>>]>>>;
}
