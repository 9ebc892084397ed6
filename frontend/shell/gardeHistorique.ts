/**
 * Keeps the browser's back button inside the application: two guard entries, and every history
 * pop becomes the application's back action followed by a fresh guard entry.
 */
const GARDE = { okavixGuard: 1 };

export function installerGardeHistorique(): () => void {
  if (window.location.pathname.includes("rejoindre-equipe")) return () => {};
  try {
    window.history.replaceState(GARDE, "");
    window.history.pushState(GARDE, "");
  } catch {
    // A history that refuses the guard leaves the page without it; in-page back buttons still work.
    return () => {};
  }
  const surRetour = () => {
    window.dispatchEvent(new Event("okavix-back"));
    try {
      window.history.pushState(GARDE, "");
    } catch {
      // Same as above.
    }
  };
  window.addEventListener("popstate", surRetour);
  return () => window.removeEventListener("popstate", surRetour);
}
