/** The card of a verified update: version, verified digest and size, the install button and its progress. */
import { Icone } from "../commun/Icone.tsx";
import type { Progression } from "./installation.ts";
import { empreinteNormalisee, type Manifeste } from "./manifeste.ts";
import { largeurBarre, ligneEmpreinte, texteProgression } from "./presentation.ts";

interface Props {
  manifeste: Manifeste;
  installation: boolean;
  progression: Progression | null;
  installationDiffereeEnAttente: boolean;
  onInstaller(): void;
  onLancerInstallationDifferee(): void;
}

export function CarteMiseDisponible({ manifeste, installation, progression, installationDiffereeEnAttente, onInstaller, onLancerInstallationDifferee }: Props) {
  const version = manifeste.latest_version ?? "";
  return (
    <section className="okavix-card okavix-maj-carte okavix-maj-disponible" data-testid="carte-maj-disponible">
      <h2 className="okavix-section-titre">Nouvelle version {version} prête à installer</h2>
      <p className="okavix-maj-empreinte" data-testid="maj-empreinte-verifiee">
        {ligneEmpreinte(manifeste, empreinteNormalisee(manifeste))}
      </p>
      <button type="button" className="okavix-btn okavix-btn-primaire" onClick={onInstaller} disabled={installation} data-testid="btn-installer-maj">
        <Icone nom="exporter" taille={18} />
        <span>{installation ? "Téléchargement sécurisé…" : `Télécharger et installer v${version}`}</span>
      </button>
      {progression && (
        <div className="okavix-maj-progression" data-testid="barre-progression-maj">
          <p className="okavix-maj-etape">{progression.etape}</p>
          <p className="okavix-texte-attenue">{texteProgression(progression)}</p>
          <div className="okavix-maj-barre" aria-hidden="true">
            <div className="okavix-maj-barre-remplie" style={{ width: largeurBarre(progression.pourcentage) }} />
          </div>
        </div>
      )}
      {installationDiffereeEnAttente && (
        <button type="button" className="okavix-btn" onClick={onLancerInstallationDifferee} disabled={installation} data-testid="btn-lancer-installation-maj">
          Lancer l'installation maintenant
        </button>
      )}
    </section>
  );
}
