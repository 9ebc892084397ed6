#!/usr/bin/python3
"""The Windows program and its setup under Wine (which has no WebView2 runtime):
essai-okavix-windows.py BUILD_DIR.

1. okavix.exe and the setup program read as files (python3-pefile, icoutils): graphical subsystem,
   version strings, the icon's six sizes, the manifest, imports limited to the system's DLLs.
2. The test build of the window started under Wine: the start-up error and its cause on the error
   output, a non-zero exit, nothing left in the local data folder; the same without the loader DLL.
3. The setup program in a fresh Wine prefix: silent installation; while the program runs (a
   stand-in holding its marker, or running in place of okavix.exe without it), a newer setup and
   the uninstaller wait, give up and change nothing; once it is closed the newer setup installs over the old one; silent uninstallation
   removing what was installed and the downloaded installers, keeping the user's data and files.
Prints one line per check and "N passed, N failed" at the end; exits non-zero on any failure.
"""
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path, PureWindowsPath

import pefile

from outils_wine import (CONFIG, IDENTIFIANT, NOM, VERSION, ProgrammeOuvert, arreter_wine, attendre_wine, bilan,
                         dossier_programme, dossier_utilisateur, entree_desinstallation, environnement_wine,
                         preparer_prefixe, verifier, wine)

DOSSIER = Path(sys.argv[1]).resolve()
SETUP = DOSSIER / f"{CONFIG['nomPaquet']}-{VERSION}-setup.exe"
ESSAIS = DOSSIER / "essais-fenetre"
PREFIXE_ERREUR = "Erreur au démarrage de l'application OKAVIX : "
# The DLLs every Windows 10 has in its system folder (the C runtime is the system's msvcrt).
DLL_SYSTEME = {"kernel32.dll", "user32.dll", "gdi32.dll", "shell32.dll", "shlwapi.dll", "ole32.dll", "oleaut32.dll",
               "advapi32.dll", "bcrypt.dll", "crypt32.dll", "ws2_32.dll", "msvcrt.dll", "comctl32.dll", "version.dll"}

# ---- 1. The files ------------------------------------------------------------------------------

def chaines_de_version(pe):
    chaines = {}
    for info in getattr(pe, "FileInfo", []) or []:
        for bloc in info:
            for table in getattr(bloc, "StringTable", []) or []:
                for cle, valeur in table.entries.items():
                    chaines[cle.decode()] = valeur.decode()
    return chaines


def manifeste(pe):
    for type_ in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if type_.id == 24:
            for nom in type_.directory.entries:
                for langue in nom.directory.entries:
                    d = langue.data.struct
                    return pe.get_data(d.OffsetToData, d.Size).decode("utf-8", "replace")
    return ""


def tailles_icone(exe):
    with tempfile.TemporaryDirectory() as t:
        ico = Path(t) / "icone.ico"
        subprocess.run(["wrestool", "-x", "-t", "14", "-o", str(ico), str(exe)], check=True)
        liste = subprocess.run(["icotool", "-l", str(ico)], check=True, capture_output=True, text=True).stdout
    return sorted({int(m) for m in re.findall(r"--width=(\d+)", liste)}), re.findall(r"--bit-depth=(\d+)", liste)


def verifier_fichiers():
    exe = DOSSIER / "okavix.exe"
    pe = pefile.PE(str(exe))
    verifier("okavix.exe : programme graphique 64 bits",
             pe.OPTIONAL_HEADER.Subsystem == 2 and pe.FILE_HEADER.Machine == 0x8664,
             f"sous-système {pe.OPTIONAL_HEADER.Subsystem}")
    chaines = chaines_de_version(pe)
    attendues = {"FileVersion": VERSION, "ProductVersion": VERSION, "ProductName": NOM, "FileDescription": NOM,
                 "CompanyName": CONFIG["auteur"].lower()}
    verifier("okavix.exe : chaînes de version", all(chaines.get(k) == v for k, v in attendues.items()), chaines)
    fixe = pe.VS_FIXEDFILEINFO[0]
    quatre = (fixe.FileVersionMS >> 16, fixe.FileVersionMS & 0xFFFF, fixe.FileVersionLS >> 16, fixe.FileVersionLS & 0xFFFF)
    verifier("okavix.exe : version numérique", quatre == tuple(int(x) for x in (VERSION + ".0").split(".")), quatre)
    tailles, profondeurs = tailles_icone(exe)
    verifier("okavix.exe : icône en 16, 32, 48, 64, 128 et 256 pixels, 32 bits",
             tailles == [16, 32, 48, 64, 128, 256] and set(profondeurs) == {"32"}, (tailles, profondeurs))
    texte = manifeste(pe)
    verifier("okavix.exe : manifeste asInvoker", re.search(r'requestedExecutionLevel level="asInvoker"', texte), texte)
    verifier("okavix.exe : contrôles communs version 6",
             re.search(r'name="Microsoft\.Windows\.Common-Controls" version="6\.0\.0\.0"', texte), texte)
    verifier("okavix.exe : conscience DPI par écran", "PerMonitorV2" in texte, texte)
    importees = {e.dll.decode().lower() for e in pe.DIRECTORY_ENTRY_IMPORT}
    verifier("okavix.exe : n'importe que des DLL du système", importees <= DLL_SYSTEME, importees - DLL_SYSTEME)
    verifier("okavix.exe : le chargeur WebView2 est chargé, pas importé", "webview2loader.dll" not in importees, importees)
    chargeur = pefile.PE(str(DOSSIER / "WebView2Loader.dll"))
    verifier("WebView2Loader.dll : x64, à côté du programme", chargeur.FILE_HEADER.Machine == 0x8664)

    setup = pefile.PE(str(SETUP))
    verifier(f"{SETUP.name} : programme graphique 64 bits",
             setup.OPTIONAL_HEADER.Subsystem == 2 and setup.FILE_HEADER.Machine == 0x8664)
    verifier(f"{SETUP.name} : sans élévation", 'level="asInvoker"' in manifeste(setup), manifeste(setup))
    verifier(f"{SETUP.name} : version", chaines_de_version(setup).get("ProductVersion") == VERSION,
             chaines_de_version(setup))


# ---- 2. The start-up error ----------------------------------------------------------------------

def verifier_demarrage(env, prefixe):
    donnees = dossier_utilisateur(prefixe) / "AppData" / "Local"
    profil = donnees / IDENTIFIANT
    shutil.rmtree(profil, ignore_errors=True)
    r = wine(env, ESSAIS / "okavix.exe", delai=120)
    erreur = r.stderr.decode("utf-8", "replace").strip()
    verifier("okavix.exe sans runtime WebView2 : code de sortie non nul", r.returncode != 0, r.returncode)
    verifier("okavix.exe sans runtime WebView2 : message et cause sur la sortie d'erreur",
             erreur.startswith(PREFIXE_ERREUR) and "WebView2" in erreur[len(PREFIXE_ERREUR):], erreur)
    verifier("okavix.exe sans runtime WebView2 : rien laissé dans les données locales", not profil.exists())

    with tempfile.TemporaryDirectory(dir=DOSSIER) as seul:
        shutil.copy(ESSAIS / "okavix.exe", seul)
        # A loader DLL in the current folder is never taken for the one beside the program.
        courant = Path(seul) / "courant"
        courant.mkdir()
        shutil.copy(ESSAIS / "WebView2Loader.dll", courant)
        r = subprocess.run(["wine", str(Path(seul) / "okavix.exe")], env=env, capture_output=True, timeout=120,
                           cwd=courant)
        erreur = r.stderr.decode("utf-8", "replace").strip()
        verifier("okavix.exe sans WebView2Loader.dll à côté : erreur de démarrage nommant le chargeur",
                 r.returncode != 0 and erreur.startswith(PREFIXE_ERREUR) and "WebView2Loader.dll" in erreur,
                 (r.returncode, erreur))


# ---- 3. The setup program -------------------------------------------------------------------------

def verifier_installation(env, prefixe):
    utilisateur = dossier_utilisateur(prefixe)
    programme = utilisateur / "AppData" / "Local" / "Programs" / NOM
    menu = utilisateur / "AppData" / "Roaming" / "Microsoft" / "Windows" / "Start Menu" / "Programs" / f"{NOM}.lnk"
    bureau = utilisateur / "Desktop" / f"{NOM}.lnk"

    r = wine(env, SETUP, "/S", delai=300)
    attendre_wine(env)
    verifier("installation silencieuse : réussie sans runtime WebView2 (avertissement seulement)", r.returncode == 0,
             r.returncode)
    fichiers = sorted(p.name for p in programme.iterdir()) if programme.is_dir() else []
    verifier("installation : fichiers dans le dossier des programmes de l'utilisateur",
             fichiers == ["WebView2Loader.dll", "desinstaller.exe", "okavix.exe"], fichiers)
    verifier("installation : programme identique à celui construit",
             (programme / "okavix.exe").read_bytes() == (DOSSIER / "okavix.exe").read_bytes())
    verifier("installation : raccourcis du menu Démarrer et du bureau", menu.exists() and bureau.exists(),
             (menu.exists(), bureau.exists()))
    entree = entree_desinstallation(env) or {}
    attendu = {"DisplayName": NOM, "DisplayVersion": VERSION, "Publisher": CONFIG["auteur"]}
    verifier("installation : entrée des programmes installés", all(entree.get(k) == v for k, v in attendu.items())
             and entree.get("DisplayIcon", "").endswith(r"\okavix.exe,0")
             and entree.get("UninstallString", "").endswith(r'\desinstaller.exe"')
             and entree.get("QuietUninstallString", "").endswith(r'\desinstaller.exe" /S')
             and int(entree.get("EstimatedSize", "0"), 0) > 0, entree)

    # The user's data, made before the upgrade and the removal: the records (the web view's
    # profile), the collaboration state in the maker's folder, the documents.
    donnees_locales = utilisateur / "AppData" / "Local"
    profil = donnees_locales / IDENTIFIANT / "EBWebView" / "Default"
    etat = donnees_locales / CONFIG["auteur"] / IDENTIFIANT / "wifi_state.json"
    documents = utilisateur / "Documents" / NOM
    donnees = {profil / "fiches.ldb": b"registre", etat: b'{"comptes":[]}', documents / "fiche.pdf": b"%PDF-1.4"}
    for chemin, contenu in donnees.items():
        chemin.parent.mkdir(parents=True, exist_ok=True)
        chemin.write_bytes(contenu)

    suivants = sorted(ESSAIS.glob(f"{CONFIG['nomPaquet']}-*-setup.exe"))
    version_suivante = suivants[0].name.split("-")[-2] if suivants else "?"
    verifier_programme_ouvert(env, prefixe, suivants[0] if suivants else None)
    r = wine(env, suivants[0], "/S", delai=300) if suivants else None
    attendre_wine(env)
    entree = entree_desinstallation(env) or {}
    verifier("mise à niveau : un setup plus récent installe par-dessus", r is not None and r.returncode == 0
             and entree.get("DisplayVersion") == version_suivante and (programme / "okavix.exe").exists(),
             (version_suivante, entree))
    r = wine(env, "reg", "query", r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall")
    verifier("mise à niveau : une seule entrée", r.stdout.decode("utf-8", "replace").count(IDENTIFIANT) == 1)

    # The updates folder (the maker's): this program's downloads, another program's, a user's file.
    updates = donnees_locales / CONFIG["auteur"] / "updates"
    updates.mkdir(parents=True, exist_ok=True)
    nos_telechargements = [f"OKAVIX_jurivex_v{version_suivante}.exe", f"{CONFIG['nomPaquet']}-{version_suivante}-setup.exe",
                           f".OKAVIX_jurivex_v{version_suivante}.exe.412-1.telechargement"]
    autres = ["OKAVIX_autreproduit_v1.0.0.exe", "notes de Zoé.txt"]
    for nom in nos_telechargements + autres:
        (updates / nom).write_bytes(b"MZ" + bytes(2048))

    r = wine(env, programme / "desinstaller.exe", "/S", delai=300)
    attendre_wine(env)
    verifier("désinstallation silencieuse : programme, raccourcis et entrée retirés",
             not programme.exists() and not menu.exists() and not bureau.exists() and entree_desinstallation(env) is None,
             (programme.exists(), menu.exists(), bureau.exists()))
    verifier("désinstallation : données de l'utilisateur intactes",
             all(chemin.read_bytes() == contenu for chemin, contenu in donnees.items()))
    restants = sorted(p.name for p in updates.iterdir()) if updates.is_dir() else []
    verifier("désinstallation : installeurs téléchargés par le programme retirés, autres fichiers du dossier updates gardés",
             restants == sorted(autres), restants)

    # A file the user put in the program's folder: kept, and the folder with it.
    r = wine(env, SETUP, "/S", delai=300)
    attendre_wine(env)
    (programme / "mes notes.txt").write_bytes(b"notes")
    r2 = wine(env, programme / "desinstaller.exe", "/S", delai=300)
    attendre_wine(env)
    restants = sorted(p.name for p in programme.iterdir()) if programme.is_dir() else []
    verifier("désinstallation : un fichier de l'utilisateur dans le dossier du programme reste, seul",
             r.returncode == 0 and r2.returncode == 0 and restants == ["mes notes.txt"]
             and (programme / "mes notes.txt").read_bytes() == b"notes", restants)


def instantane(dossier):
    return {p.name: p.read_bytes() for p in dossier.iterdir()} if dossier.is_dir() else {}


def verifier_programme_ouvert(env, prefixe, setup_suivant):
    """While the program runs, the newer setup (silent) and the uninstaller wait for it, then give up
    with exit code 2 leaving everything as it was."""
    utilisateur = dossier_utilisateur(prefixe)
    programme = dossier_programme(prefixe)
    raccourci = utilisateur / "Desktop" / f"{NOM}.lnk"
    avant = instantane(programme)
    ouvert = ProgrammeOuvert(env, ESSAIS / "programme-ouvert.exe").demarrer()
    try:
        r = wine(env, setup_suivant, "/S", delai=300) if setup_suivant else None
        entree = entree_desinstallation(env) or {}
        verifier("programme ouvert : le setup plus récent (silencieux) attend puis abandonne avec le code 2",
                 r is not None and r.returncode == 2, r and r.returncode)
        verifier("programme ouvert : l'ancienne version reste entière (fichiers et entrée)",
                 instantane(programme) == avant and entree.get("DisplayVersion") == VERSION, entree)
        # "_?=FOLDER" (last, unquoted): the uninstaller runs in place and its exit code is its own.
        dossier_windows = PureWindowsPath("C:/") / programme.relative_to(prefixe / "drive_c")
        r = wine(env, programme / "desinstaller.exe", "/S", *f"_?={dossier_windows}".split(" "), delai=300)
        verifier("programme ouvert : la désinstallation attend puis abandonne avec le code 2 sans rien retirer",
                 r.returncode == 2 and instantane(programme) == avant and raccourci.exists()
                 and entree_desinstallation(env) is not None, r.returncode)
    finally:
        ouvert.fermer()

    # A version from before the marker, running: only its okavix.exe, in use, gives it away.
    installe = programme / "okavix.exe"
    original = installe.read_bytes()
    shutil.copy(ESSAIS / "programme-ouvert.exe", installe)
    avant = instantane(programme)
    ouvert = ProgrammeOuvert(env, installe, "--sans-marqueur").demarrer()
    try:
        r = wine(env, setup_suivant, "/S", delai=300) if setup_suivant else None
        verifier("version sans marqueur ouverte : son okavix.exe en cours d'utilisation suffit, le setup abandonne (code 2) sans rien remplacer",
                 r is not None and r.returncode == 2 and instantane(programme) == avant
                 and (entree_desinstallation(env) or {}).get("DisplayVersion") == VERSION, r and r.returncode)
    finally:
        ouvert.fermer()
    installe.write_bytes(original)


def main():
    verifier_fichiers()
    with tempfile.TemporaryDirectory(prefix="okavix-wine-") as t:
        prefixe = Path(t) / "prefixe"
        maison = Path(t) / "maison"
        maison.mkdir()
        env = environnement_wine(prefixe, maison)
        preparer_prefixe(env)
        try:
            verifier_demarrage(env, prefixe)
            verifier_installation(env, prefixe)
        finally:
            arreter_wine(env)
    return bilan()


if __name__ == "__main__":
    sys.exit(main())
