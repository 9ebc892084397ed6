// The last row of a list still rendering in slices: reaching it renders the next slice.
import type { MutableRefObject } from "react";

export function LigneSentinelle({ sentinelle, colonnes }: { sentinelle: MutableRefObject<HTMLElement | null>; colonnes: number }) {
  return (
    <tr ref={(el) => (sentinelle.current = el)} className="okavix-sentinelle">
      <td colSpan={colonnes}>…</td>
    </tr>
  );
}
