/** Hooks that follow the window: the layout (with the phone class on the root) and the on-screen keyboard. */
import { useEffect, useState } from "react";
import { clavierOuvert, disposition, type Disposition } from "./appareil.ts";

function pointeurGrossier(): boolean {
  try {
    return window.matchMedia?.("(pointer: coarse)").matches ?? false;
  } catch {
    return false;
  }
}

function mesurer(): Disposition {
  return disposition(window.innerWidth, window.innerHeight, pointeurGrossier());
}

export function useDisposition(): Disposition {
  const [valeur, setValeur] = useState<Disposition>(mesurer);
  useEffect(() => {
    const actualiser = () => setValeur(mesurer());
    window.addEventListener("resize", actualiser);
    window.addEventListener("orientationchange", actualiser);
    return () => {
      window.removeEventListener("resize", actualiser);
      window.removeEventListener("orientationchange", actualiser);
    };
  }, []);
  useEffect(() => {
    document.documentElement.classList.toggle("okavix-apk-phone", valeur === "telephone");
  }, [valeur]);
  return valeur;
}

export function useClavierVirtuel(): boolean {
  const [ouvert, setOuvert] = useState(false);
  useEffect(() => {
    let minuterie: ReturnType<typeof setTimeout> | undefined;
    const evaluer = () => {
      const etat = clavierOuvert({
        largeur: window.innerWidth,
        hauteurFenetre: window.innerHeight,
        hauteurVisible: window.visualViewport?.height ?? null,
        focus: document.activeElement,
      });
      document.documentElement.classList.toggle("okavix-kb-open", etat);
      setOuvert(etat);
    };
    const apresSortie = () => {
      clearTimeout(minuterie);
      minuterie = setTimeout(evaluer, 40);
    };
    const vue = window.visualViewport;
    vue?.addEventListener("resize", evaluer);
    window.addEventListener("resize", evaluer);
    document.addEventListener("focusin", evaluer);
    document.addEventListener("focusout", apresSortie);
    evaluer();
    return () => {
      clearTimeout(minuterie);
      vue?.removeEventListener("resize", evaluer);
      window.removeEventListener("resize", evaluer);
      document.removeEventListener("focusin", evaluer);
      document.removeEventListener("focusout", apresSortie);
      document.documentElement.classList.remove("okavix-kb-open");
    };
  }, []);
  return ouvert;
}
