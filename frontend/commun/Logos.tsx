import { APPLICATION, EMETTEUR } from "../config/index.ts";

export const LOGO_APPLICATION = "./medias/logos/logo-jurivex-hdr.svg";

export function LogoApplication({ taille = 36 }: { taille?: number }) {
  return <img className="okavix-logo-app" src={LOGO_APPLICATION} alt={APPLICATION.nom} width={taille} height={taille} />;
}

export function LogoEditeur({ hauteur = 28 }: { hauteur?: number }) {
  return <img className="okavix-logo-editeur" src={EMETTEUR.logo} alt={EMETTEUR.nom} height={hauteur} />;
}

/** The header of the set-up, sign-in and join screens: both logos and the application name. */
export function EnteteReduite() {
  return (
    <header className="okavix-header okavix-header-reduit" data-testid="entete-reduite">
      <div className="okavix-header-gauche">
        <LogoApplication />
        <LogoEditeur />
        <span className="okavix-header-titre">{APPLICATION.nom}</span>
      </div>
    </header>
  );
}
