// The bar that replaces the list header while the form or the sheet is shown.
import type { VueModule } from "./proprietesEcran.ts";

export function BarreContexteModule(p: { vue: Exclude<VueModule, "liste">; edition: boolean; objetCentral: string; onQuitter: () => void }) {
  const titre = p.vue === "fiche" ? "Fiche" : p.edition ? "Modifier" : "Nouveau";
  return (
    <div className="okavix-ctx-bar okavix-barre-module" data-testid="barre-contextuelle-module">
      <button type="button" className="okavix-btn" data-testid="btn-retour-vue-module" onClick={p.onQuitter}>
        Retour
      </button>
      <strong className="okavix-ctx-titre okavix-barre-titre">
        {titre} · {p.objetCentral}
      </strong>
      <button type="button" className="okavix-btn" data-testid="btn-fermer-vue-module" onClick={p.onQuitter}>
        {p.vue === "fiche" ? "Fermer" : "Annuler"}
      </button>
    </div>
  );
}
