/** A signal that aborts a request after `ms`; older phone browsers lack `AbortSignal.timeout`. */
export function signalDelai(ms: number): AbortSignal {
  if (typeof AbortSignal.timeout === "function") return AbortSignal.timeout(ms);
  const controleur = new AbortController();
  setTimeout(() => controleur.abort(), ms);
  return controleur.signal;
}
