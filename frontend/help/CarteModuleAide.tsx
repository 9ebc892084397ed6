// A module's tab: what it manages, its document, four steps, and a way into the module.
import type { ModuleDefinition } from "../config/index.ts";
import { nomDocumentAssocie } from "./guide.ts";
import { champsARenseigner } from "./onglets.ts";

export function CarteModuleAide({ module, onOuvrirModule }: { module: ModuleDefinition; onOuvrirModule(moduleId: string): void }) {
  return (
    <section className="okavix-card okavix-aide-carte" data-testid={`aide-carte-${module.id}`}>
      <h2>Module : {module.nom}</h2>
      <p>
        Objet géré : <strong>{module.objetCentral}</strong> · Document associé : <strong>{nomDocumentAssocie(module, "Document A4")}</strong>.
      </p>
      <ol className="okavix-aide-etapes">
        <li>
          Touchez le bouton carré <strong>« + »</strong> en haut à droite de la liste pour ouvrir le formulaire de création.
        </li>
        <li>
          Renseignez les champs obligatoires : <strong>{champsARenseigner(module).join(", ")}</strong>.
        </li>
        <li>
          Ouvrez n'importe quelle ligne pour consulter la fiche complète, modifier, partager sur WhatsApp, afficher <strong>Aperçu & PDF A4</strong> ou{" "}
          <strong>Imprimer</strong>.
        </li>
        <li>
          Utilisez <strong>Fiche vierge</strong> en tête de liste pour imprimer un relevé papier à remplir sur le terrain puis reporter sans doublon,
          ou <strong>CSV</strong> pour exporter / importer vos tableaux.
        </li>
      </ol>
      <button type="button" className="okavix-btn okavix-btn-primaire" data-testid={`aide-ouvrir-module-${module.id}`} onClick={() => onOuvrirModule(module.id)}>
        Ouvrir {module.nom}
      </button>
    </section>
  );
}
