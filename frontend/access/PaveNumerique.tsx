/** The on-screen keypad of the sign-in screen: 1 to 9, then "Effacer", 0 and "OK". */
import type { KeyboardEvent } from "react";

interface Props {
  longueur: number;
  occupe: boolean;
  onChiffre(chiffre: string): void;
  onEffacer(): void;
  onValider(): void;
}

const CHIFFRES = ["1", "2", "3", "4", "5", "6", "7", "8", "9"];

export function PaveNumerique({ longueur, occupe, onChiffre, onEffacer, onValider }: Props) {
  // While a check runs the keypad ignores presses (the keys stay visible to avoid a jump).
  const sauf = (action: () => void) => () => {
    if (!occupe) action();
  };
  // With the focus on the keypad, the keyboard's own digits and Backspace work as its keys.
  const toucheClavier = (evenement: KeyboardEvent<HTMLDivElement>) => {
    if (evenement.ctrlKey || evenement.altKey || evenement.metaKey) return;
    if (/^[0-9]$/.test(evenement.key)) {
      evenement.preventDefault();
      sauf(() => onChiffre(evenement.key))();
    } else if (evenement.key === "Backspace") {
      evenement.preventDefault();
      sauf(onEffacer)();
    }
  };
  return (
    <div className="okavix-pave" role="group" aria-label="Clavier du code PIN" data-testid="pave-numerique" onKeyDown={toucheClavier}>
      {CHIFFRES.map((chiffre) => (
        <button key={chiffre} type="button" className="okavix-pave-touche" data-testid={`pave-${chiffre}`} aria-disabled={occupe} onClick={sauf(() => onChiffre(chiffre))}>
          {chiffre}
        </button>
      ))}
      <button type="button" className="okavix-pave-touche okavix-pave-secondaire" data-testid="pave-effacer" aria-disabled={occupe} onClick={sauf(onEffacer)}>
        Effacer
      </button>
      <button type="button" className="okavix-pave-touche" data-testid="pave-0" aria-disabled={occupe} onClick={sauf(() => onChiffre("0"))}>
        0
      </button>
      <button type="button" className="okavix-pave-touche okavix-pave-ok" data-testid="pave-ok" disabled={occupe || longueur < 6} onClick={sauf(onValider)}>
        OK
      </button>
    </div>
  );
}
