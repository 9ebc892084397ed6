#!/usr/bin/env python3
"""okavix-cmd.exe under Wine, seen from the Linux side: an exported file lands in the Wine user's
Documents folder, and the collaboration server answers GET /api/wifi/info on 127.0.0.1 and serves
the front end's files from the program's asset store, byte for byte.
Checked on the tests' command tool (fixture store) and, when built (a front-end build exists), on
okavix-cmd.exe itself (the front end).
Use: essai-okavix-cmd-windows.py BUILD_DIR (WINEPREFIX and WINEDEBUG already set)."""
import base64
import json
import os
import pathlib
import subprocess
import sys
import time
import urllib.error
import urllib.request

dossier = pathlib.Path(sys.argv[1]).resolve()
prefixe = pathlib.Path(os.environ["WINEPREFIX"])
racine = pathlib.Path(__file__).resolve().parent.parent
MARQUEUR = b'<meta name="okavix-wifi-host" content="1" />'


class Programme:
    """okavix-cmd under Wine, one JSON call per line. Its working folder is the Wine prefix, so the
    server's fallback to a ../dist folder finds nothing: every file served comes from the store."""

    def __init__(self, exe):
        self.nom = exe.name
        self.processus = subprocess.Popen(
            ["wine", str(exe), "--ecoute-wifi", "127.0.0.1"], cwd=prefixe,
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, encoding="utf-8")

    def appeler(self, commande, arguments):
        self.processus.stdin.write(json.dumps({"cmd": commande, "args": arguments}) + "\n")
        self.processus.stdin.flush()
        ligne = self.processus.stdout.readline()
        if not ligne:
            raise SystemExit(f"{self.nom} s'est arrêté pendant {commande}")
        return json.loads(ligne)

    def echec(self, message):
        self.processus.kill()
        raise SystemExit(f"ÉCHEC ({self.nom}) : {message}")

    def fermer(self):
        self.processus.stdin.close()
        self.processus.wait(timeout=60)


def lire(port, chemin):
    """(status, body) of GET chemin; a few tries for Wine's slowness."""
    for _ in range(50):
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{port}{chemin}", timeout=5) as r:
                return r.status, r.read()
        except urllib.error.HTTPError as e:
            return e.code, e.read()
        except OSError:
            time.sleep(0.2)
    return None, b""


def exporter(programme):
    contenu = b"%PDF-1.4 essai sous Wine"
    reponse = programme.appeler("enregistrer_fichier_local", {
        "dossierApp": "OKAVIX Jurivex Pro", "nomFichier": "Relevé d'écoute & NUL.pdf",
        "contenuBase64": base64.b64encode(contenu).decode(), "ouvrirApres": False})
    if "ok" not in reponse:
        programme.echec(f"export refusé : {reponse}")
    chemin = reponse["ok"]
    if not chemin.lower().startswith("c:\\users\\") or not chemin.endswith("\\Documents\\OKAVIX Jurivex Pro\\Relev_ d__coute _ NUL.pdf"):
        programme.echec(f"chemin inattendu : {chemin}")
    # C:\users\NAME\... inside the prefix's drive_c.
    sur_linux = prefixe / "drive_c" / pathlib.PureWindowsPath(chemin).relative_to("C:\\")
    trouves = [p for p in (prefixe / "drive_c" / "users").glob("*/Documents/OKAVIX Jurivex Pro/*")]
    if not any(p.read_bytes() == contenu for p in trouves):
        programme.echec(f"fichier absent du dossier Documents de Wine : {sur_linux}")
    print(f"export : {chemin}")


def servir(programme, front, fichiers):
    """The server answers the API, the entry page (marked for collaborators) and each file of
    `fichiers` exactly as it lies in the folder `front` that was packed into the store."""
    reponse = programme.appeler("demarrer_serveur_wifi", {"port": 0, "snapshotJson": json.dumps({"app_nom": "OKAVIX Jurivex Pro"})})
    if "ok" not in reponse:
        programme.echec(f"démarrage refusé : {reponse}")
    port = json.loads(reponse["ok"])["port"]
    statut, corps = lire(port, "/api/wifi/info")
    if statut != 200 or json.loads(corps).get("app_nom") != "OKAVIX Jurivex Pro":
        programme.echec(f"GET /api/wifi/info : {statut} {corps[:200]!r}")
    print(f"GET /api/wifi/info (port {port}) : {json.loads(corps)}")
    page = (front / "index.html").read_bytes()
    attendu = page.replace(b"</head>", MARQUEUR + b"</head>") if b"</head>" in page else MARQUEUR + page
    for chemin in ["/", "/rejoindre-equipe"]:
        statut, corps = lire(port, chemin)
        if statut != 200 or corps != attendu:
            programme.echec(f"GET {chemin} : {statut}, page d'entrée marquée attendue")
    for relatif in fichiers:
        statut, corps = lire(port, "/" + relatif)
        if statut != 200 or corps != (front / relatif).read_bytes():
            programme.echec(f"GET /{relatif} : {statut}, {len(corps)} octets différents du fichier emballé")
    print(f"{programme.nom} : page d'entrée et {len(fichiers)} fichiers servis depuis le magasin")
    programme.appeler("arreter_serveur_wifi", {})


essai = Programme(dossier / "okavix-cmd-essai.exe")
try:
    exporter(essai)
    servir(essai, racine / "tests" / "host" / "magasin_essai",
           ["octets.bin", "icones/aide.svg", "favicon.ico", "collision/gn.txt", "assets/app.js"])
finally:
    essai.fermer()

if (dossier / "okavix-cmd.exe").exists():
    front = racine / "dist"
    scripts = sorted(p.relative_to(front).as_posix() for p in (front / "assets").glob("*.js"))[:3]
    programme = Programme(dossier / "okavix-cmd.exe")
    try:
        servir(programme, front, ["favicon.svg", "icon-192.png"] + scripts)
    finally:
        programme.fermer()
else:
    print("okavix-cmd.exe absent (pas de construction du front end) : seul l'outil des tests est vérifié")
print("okavix-cmd sous Wine : export, serveur de collaboration et magasin vérifiés")
