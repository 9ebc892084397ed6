"""What the Windows checks under Wine share: the application's configuration, a Wine prefix of
their own (a fresh Windows user), running programs in it, the uninstall entry, and the one line
printed per check."""
import json
import os
import re
import subprocess
import sys
from pathlib import Path

RACINE = Path(__file__).resolve().parent.parent
CONFIG = json.loads((RACINE / "config" / "build.json").read_text(encoding="utf-8"))["application"]
NOM = CONFIG["nom"]
VERSION = CONFIG["version"]
IDENTIFIANT = CONFIG["identifiantApplication"]
CLE_DESINSTALLATION = rf"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\{IDENTIFIANT}"

resultats = []


def verifier(nom, condition, detail=""):
    resultats.append(bool(condition))
    print(("ok    " if condition else "ECHEC ") + nom + ("" if condition else f" : {detail}"), flush=True)


def bilan():
    """Prints "N passed, N failed"; the exit code."""
    echecs = resultats.count(False)
    print(f"{resultats.count(True)} passed, {echecs} failed")
    return 1 if echecs else 0


def environnement_wine(prefixe, maison):
    env = dict(os.environ, WINEPREFIX=str(prefixe), WINEARCH="win64", WINEDEBUG="-all", HOME=str(maison),
               # No menu entries or file associations written into the (temporary) home.
               WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    return env


def preparer_prefixe(env):
    """A new prefix whose windows exist without a display (Wine's null graphics driver), so that a
    setup program started as a user starts it shows its pages to a stand-in user."""
    subprocess.run(["wineboot", "--init"], env=env, capture_output=True, timeout=300)
    attendre_wine(env)
    wine(env, "reg", "add", r"HKCU\Software\Wine\Drivers", "/v", "Graphics", "/d", "null", "/f")
    # The driver is chosen when Wine's desktop starts: restart it.
    subprocess.run(["wineserver", "-k"], env=env, capture_output=True, timeout=60)
    attendre_wine(env)


def wine(env, *arguments, delai=120):
    return subprocess.run(["wine", *map(str, arguments)], env=env, capture_output=True, timeout=delai)


def attendre_wine(env):
    subprocess.run(["wineserver", "-w"], env=env, timeout=180)


def arreter_wine(env):
    subprocess.run(["wineserver", "-k"], env=env, capture_output=True, timeout=60)


def dossier_utilisateur(prefixe):
    utilisateurs = [p for p in (Path(prefixe) / "drive_c" / "users").iterdir() if p.name not in ("Public", "public")]
    return utilisateurs[0]


def dossier_programme(prefixe):
    return dossier_utilisateur(prefixe) / "AppData" / "Local" / "Programs" / NOM


def entree_desinstallation(env):
    r = wine(env, "reg", "query", CLE_DESINSTALLATION)
    if r.returncode != 0:
        return None
    valeurs = {}
    for ligne in r.stdout.decode("utf-8", "replace").splitlines():
        m = re.match(r"\s+(\S+)\s+(REG_\w+)\s+(.*)$", ligne)
        if m:
            valeurs[m.group(1)] = m.group(3).strip()
    return valeurs


class ProgrammeOuvert:
    """The tests' stand-in for a running okavix.exe: holds the program's marker from start() until
    fermer(). (okavix.exe itself cannot run under Wine, which has no WebView2 runtime.)"""

    def __init__(self, env, exe, *arguments):
        self.env = env
        self.exe = exe
        self.arguments = list(arguments)
        self.processus = None

    def demarrer(self):
        self.processus = subprocess.Popen(["wine", str(self.exe), *self.arguments], env=self.env, stdin=subprocess.PIPE,
                                          stdout=subprocess.PIPE)
        ligne = self.processus.stdout.readline()
        if ligne.strip() != b"ouvert":
            sys.exit(f"{self.exe.name} n'a pas pris le marqueur : {ligne!r}")
        return self

    def fermer(self):
        if self.processus and self.processus.poll() is None:
            self.processus.stdin.close()
            self.processus.wait(timeout=60)
