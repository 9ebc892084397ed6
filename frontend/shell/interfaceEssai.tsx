// Test support: the main interface of the owner "chef" on a desktop, with the real module screen.
import { permissionsDuRole } from "../access/roles.ts";
import type { Compte } from "../access/compte.ts";
import { MODULES } from "../config/index.ts";
import { fusionnerStructure } from "../data/structure.ts";
import { EcranModule } from "../registers/index.ts";
import { InterfacePrincipale } from "./InterfacePrincipale.tsx";

type Proprietes = Parameters<typeof InterfacePrincipale>[0];

export function InterfaceEssai(plus: Partial<Proprietes>) {
  return (
    <InterfacePrincipale
      modules={MODULES}
      compte={{ id: "c-chef", identifiant: "chef", nom_complet: "Awa Chef", role: "proprietaire" } as Compte}
      permissions={permissionsDuRole("proprietaire")}
      collaborateur={false}
      structure={fusionnerStructure({})}
      comptes={{}}
      theme="clair"
      disposition="bureau"
      clavierOuvert={false}
      modeFormation={false}
      rendreModule={(p) => <EcranModule {...p} />}
      onStructure={() => undefined}
      onRafraichirComptes={() => undefined}
      onTheme={() => undefined}
      onVerrouiller={() => undefined}
      onModeFormation={() => undefined}
      {...plus}
    />
  );
}
