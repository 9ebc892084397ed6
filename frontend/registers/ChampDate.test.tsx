import { act, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { cleanup } from "@testing-library/react";
import { ChampDate } from "./ChampDate.tsx";

afterEach(cleanup);

function Hote({ initial = "", obligatoire = true, erreurFormulaire }: { initial?: string; obligatoire?: boolean; erreurFormulaire?: string }) {
  const [valeur, setValeur] = useState(initial);
  return (
    <div>
      <ChampDate cle="date_x" libelle="Date permanence" valeur={valeur} obligatoire={obligatoire} erreurFormulaire={erreurFormulaire} onChange={setValeur} />
      <button type="button">ailleurs</button>
    </div>
  );
}

const boite = () => screen.getByTestId("champ-date_x") as HTMLInputElement;
const erreur = () => screen.getByTestId("erreur-date-date_x").textContent;

describe("date input typing", () => {
  it("masks digits and reports a date that does not exist once complete", async () => {
    render(<Hote />);
    await userEvent.type(boite(), "3102");
    expect(boite().value).toBe("31/02");
    expect(erreur()).toBe("");
    await userEvent.type(boite(), "2026");
    expect(boite().value).toBe("31/02/2026");
    expect(erreur()).toBe("La date 31/02/2026 n'existe pas dans le calendrier.");
  });

  it("reports a bad day or month at once and a bad date on leaving", async () => {
    render(<Hote />);
    await userEvent.type(boite(), "32");
    expect(erreur()).toBe("Le jour doit être compris entre 01 et 31.");
    await userEvent.clear(boite());
    expect(erreur()).toBe("La date est obligatoire (format JJ/MM/AAAA).");
    await userEvent.type(boite(), "1513");
    expect(erreur()).toBe("Le mois doit être compris entre 01 et 12.");
    await userEvent.clear(boite());
    await userEvent.type(boite(), "00052026");
    expect(erreur()).toBe("Le jour doit être compris entre 01 et 31.");
    fireEvent.blur(boite());
    expect(erreur()).toBe("La date 00/05/2026 n'existe pas dans le calendrier.");
  });

  it("turns a pasted year-month-day date around", () => {
    render(<Hote />);
    fireEvent.change(boite(), { target: { value: "2026-11-20" } });
    expect(boite().value).toBe("20/11/2026");
    expect(erreur()).toBe("");
  });

  it("shows the form's message only when it has none of its own", async () => {
    render(<Hote initial="" erreurFormulaire="Le champ « Date » est obligatoire." />);
    expect(erreur()).toBe("Le champ « Date » est obligatoire.");
    await userEvent.type(boite(), "32");
    expect(erreur()).toBe("Le jour doit être compris entre 01 et 31.");
  });
});

describe("calendar popover", () => {
  it("opens on the value's month with its day marked and picks a day", async () => {
    render(<Hote initial="20/11/2026" />);
    await userEvent.click(screen.getByTestId("calendrier-date_x"));
    const popover = screen.getByRole("dialog", { name: "Calendrier Date permanence" });
    expect((screen.getByTestId("cal-mois-date_x") as HTMLSelectElement).value).toBe("11");
    expect((screen.getByTestId("cal-annee-date_x") as HTMLSelectElement).value).toBe("2026");
    expect(popover.querySelector(".actif")?.textContent).toBe("20");
    await userEvent.click(screen.getByRole("button", { name: "5 novembre 2026" }));
    expect(boite().value).toBe("05/11/2026");
    expect(screen.queryByTestId("calendrier-popover-date_x")).toBeNull();
  });

  it("opens on the current month for an invalid value and bounds the decade jumps", async () => {
    render(<Hote initial="99/99" />);
    await userEvent.click(screen.getByTestId("calendrier-date_x"));
    const maintenant = new Date();
    expect((screen.getByTestId("cal-mois-date_x") as HTMLSelectElement).value).toBe(String(maintenant.getMonth() + 1));
    const annee = screen.getByTestId("cal-annee-date_x") as HTMLSelectElement;
    await userEvent.selectOptions(annee, "2045");
    await userEvent.click(screen.getByTestId("cal-decennie-plus-date_x"));
    expect(annee.value).toBe("2050");
    await userEvent.selectOptions(annee, "1925");
    await userEvent.click(screen.getByTestId("cal-decennie-moins-date_x"));
    expect(annee.value).toBe("1920");
  });

  it("\"Aujourd'hui\" sets today and clears the error", async () => {
    render(<Hote />);
    await userEvent.type(boite(), "32");
    await userEvent.click(screen.getByTestId("calendrier-date_x"));
    await userEvent.click(screen.getByRole("button", { name: "Aujourd'hui" }));
    const d = new Date();
    const attendu = `${String(d.getDate()).padStart(2, "0")}/${String(d.getMonth() + 1).padStart(2, "0")}/${d.getFullYear()}`;
    expect(boite().value).toBe(attendu);
    expect(erreur()).toBe("");
  });

  it("closes on Escape, outside press, the back event and Fermer", async () => {
    render(<Hote initial="20/11/2026" />);
    const ouvrir = () => userEvent.click(screen.getByTestId("calendrier-date_x"));
    const ouvert = () => screen.queryByTestId("calendrier-popover-date_x") !== null;
    await ouvrir();
    await userEvent.keyboard("{Escape}");
    expect(ouvert()).toBe(false);
    await ouvrir();
    fireEvent.mouseDown(screen.getByRole("button", { name: "ailleurs" }));
    expect(ouvert()).toBe(false);
    await ouvrir();
    act(() => {
      window.dispatchEvent(new Event("okavix-back-cal"));
    });
    expect(ouvert()).toBe(false);
    await ouvrir();
    await userEvent.click(screen.getByRole("button", { name: "Fermer" }));
    expect(ouvert()).toBe(false);
  });

  it("works from the keyboard: focus on the chosen day, arrows across months, Enter picks, Escape gives the focus back", async () => {
    render(<Hote initial="30/11/2026" />);
    const bouton = screen.getByTestId("calendrier-date_x");
    bouton.focus();
    await userEvent.keyboard("{Enter}");
    expect(document.activeElement?.getAttribute("aria-label")).toBe("30 novembre 2026");
    await userEvent.keyboard("{ArrowRight}");
    expect((screen.getByTestId("cal-mois-date_x") as HTMLSelectElement).value).toBe("12");
    expect(document.activeElement?.getAttribute("aria-label")).toBe("1 décembre 2026");
    await userEvent.keyboard("{ArrowDown}{Enter}");
    expect(boite().value).toBe("08/12/2026");
    expect(document.activeElement).toBe(bouton);
    await userEvent.keyboard("{Enter}");
    await userEvent.keyboard("{Escape}");
    expect(screen.queryByTestId("calendrier-popover-date_x")).toBeNull();
    expect(document.activeElement).toBe(bouton);
  });
});
