#!/usr/bin/env python3
"""okavix-cmd.exe under Wine, seen from the Linux side: an exported file lands in the Wine user's
Documents folder, and the collaboration server answers GET /api/wifi/info on 127.0.0.1.
Use: essai-okavix-cmd-windows.py BUILD_DIR (WINEPREFIX and WINEDEBUG already set)."""
import base64
import json
import os
import pathlib
import subprocess
import sys
import time
import urllib.request

dossier = pathlib.Path(sys.argv[1]).resolve()
prefixe = pathlib.Path(os.environ["WINEPREFIX"])
programme = subprocess.Popen(
    ["wine", str(dossier / "okavix-cmd.exe"), "--ecoute-wifi", "127.0.0.1"],
    stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, encoding="utf-8")


def appeler(commande, arguments):
    programme.stdin.write(json.dumps({"cmd": commande, "args": arguments}) + "\n")
    programme.stdin.flush()
    ligne = programme.stdout.readline()
    if not ligne:
        raise SystemExit(f"okavix-cmd.exe s'est arrêté pendant {commande}")
    return json.loads(ligne)


def echec(message):
    programme.kill()
    raise SystemExit("ÉCHEC : " + message)


try:
    contenu = b"%PDF-1.4 essai sous Wine"
    reponse = appeler("enregistrer_fichier_local", {
        "dossierApp": "OKAVIX Jurivex Pro", "nomFichier": "Relevé d'écoute & NUL.pdf",
        "contenuBase64": base64.b64encode(contenu).decode(), "ouvrirApres": False})
    if "ok" not in reponse:
        echec(f"export refusé : {reponse}")
    chemin = reponse["ok"]
    if not chemin.lower().startswith("c:\\users\\") or not chemin.endswith("\\Documents\\OKAVIX Jurivex Pro\\Relev_ d__coute _ NUL.pdf"):
        echec(f"chemin inattendu : {chemin}")
    # C:\users\NAME\... inside the prefix's drive_c.
    sur_linux = prefixe / "drive_c" / pathlib.PureWindowsPath(chemin).relative_to("C:\\")
    trouves = [p for p in (prefixe / "drive_c" / "users").glob("*/Documents/OKAVIX Jurivex Pro/*")]
    if not any(p.read_bytes() == contenu for p in trouves):
        echec(f"fichier absent du dossier Documents de Wine : {sur_linux}")
    print(f"export : {chemin}")

    reponse = appeler("demarrer_serveur_wifi", {"port": 0, "snapshotJson": json.dumps({"app_nom": "OKAVIX Jurivex Pro"})})
    if "ok" not in reponse:
        echec(f"démarrage refusé : {reponse}")
    port = json.loads(reponse["ok"])["port"]
    info = None
    for _ in range(50):  # the server is up when the command answers; a few tries for Wine's slowness
        try:
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/api/wifi/info", timeout=5) as r:
                info = (r.status, json.loads(r.read()))
            break
        except OSError:
            time.sleep(0.2)
    if info is None or info[0] != 200:
        echec(f"GET /api/wifi/info sans réponse 200 sur le port {port}")
    print(f"GET /api/wifi/info (port {port}) : {info[1]}")
    appeler("arreter_serveur_wifi", {})
finally:
    programme.stdin.close()
    programme.wait(timeout=60)
print("okavix-cmd.exe sous Wine : export et serveur de collaboration vérifiés")
