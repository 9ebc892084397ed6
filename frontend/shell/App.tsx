import { BUILD } from "../config/build";

/** Root component; the full shell replaces this loading view. */
export function App() {
  return <div className="okavix-chargement">Chargement de {BUILD.application.nom}...</div>;
}
