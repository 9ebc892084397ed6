// The office the collaboration measures work on: 1,000 records per module by default, shaped like the
// catalogue's samples, and the snapshot the owner device publishes of it.
import { nouvelUuid } from "../../frontend/commun/aleatoire.ts";
import { appliquerCalculs, MODULES } from "../../frontend/config/index.ts";

export const PAR_MODULE = 1000;

export type Fiche = Record<string, unknown> & { id: string };

export function fichesBureau(parModule = PAR_MODULE): Record<string, Fiche[]> {
  const maintenant = new Date().toISOString();
  const tables: Record<string, Fiche[]> = {};
  for (const module of MODULES) {
    tables[module.table] = Array.from({ length: parModule }, (_, i) => ({
      ...appliquerCalculs(module, module.exemples[i % module.exemples.length]),
      id: nouvelUuid(),
      op_uuid: nouvelUuid(),
      version_enregistrement: 1 + (i % 4),
      cree_le: maintenant,
      modifie_le: maintenant,
      est_exemple: false,
      est_formation: false,
    }));
  }
  return tables;
}

export function snapshotBureau(comptes: Record<string, unknown>[], tables: Record<string, Fiche[]> = fichesBureau(), tombstones: unknown[] = []): string {
  return JSON.stringify({
    app_nom: "OKAVIX Jurivex Pro",
    app_version: "2.1.0",
    identifiant_paquet: `okavix-banc-${nouvelUuid()}`,
    structure: { nomOrganisme: "Clinique juridique du quartier" },
    comptes,
    invitations: [],
    tables,
    tombstones,
  });
}
