/** One line in the real shell for a screen whose feature has not been built yet. */
export function EcranProvisoire({ ecran, titre }: { ecran: string; titre: string }) {
  return (
    <p className="okavix-card okavix-provisoire" data-testid={`ecran-provisoire-${ecran}`}>
      {titre} : écran en cours de réalisation.
    </p>
  );
}
