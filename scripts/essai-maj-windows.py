#!/usr/bin/python3
"""An update on Windows from end to end, under Wine: essai-maj-windows.py BUILD_DIR.

The version built is installed (its setup program, silent); a local HTTPS server stands for the
maker's update server and offers the newer setup program of the test build with a manifest signed
by a throwaway key. The updates screen's own modules (scripts/page-maj-windows.mjs, in Node) check
for the update and have okavix-cmd.exe download, check and start the setup program; okavix-cmd.exe
reaches the server through the tests' curl.exe, which speaks HTTPS to it and accepts only the
certificate made for this run. The setup program starts as a user sees it (no silent mode), while
the program runs (a stand-in holding its marker): a stand-in user answers its windows. It asks to
close the program and changes nothing until it is closed; then the newer version is installed.
The uninstaller then removes the downloaded setup program as well.
Prints one line per check and "N passed, N failed" at the end; exits non-zero on any failure.
"""
import base64
import hashlib
import http.server
import json
import ssl
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

from cryptography.hazmat.primitives.serialization import load_pem_private_key

from outils_wine import (CONFIG, NOM, RACINE, VERSION, ProgrammeOuvert, arreter_wine, attendre_wine, bilan,
                         dossier_programme, dossier_utilisateur, entree_desinstallation, environnement_wine,
                         preparer_prefixe, verifier, wine)

DOSSIER = Path(sys.argv[1]).resolve()
ESSAIS = DOSSIER / "essais-fenetre"
SETUP = DOSSIER / f"{CONFIG['nomPaquet']}-{VERSION}-setup.exe"
HOTES = json.loads((RACINE / "config" / "build.json").read_text(encoding="utf-8"))["serveurMiseAJour"]["hotes"]
SLUG = "jurivex"
AGENT = "OKAVIX-App/2.1"


def attendre(condition, delai):
    """True as soon as condition() is; False after delai seconds."""
    fin = time.monotonic() + delai
    while time.monotonic() < fin:
        if condition():
            return True
        time.sleep(0.5)
    return condition()


# ---- The maker's update server, on 127.0.0.1 ---------------------------------------------------

def certificat(dossier):
    """A certificate for the update hosts (and 127.0.0.1, where the stand-in curl connects): its
    files and the SHA-256 of its DER form, the one the stand-in curl accepts."""
    cle, pem = dossier / "serveur.key", dossier / "serveur.pem"
    noms = ",".join([f"DNS:{h}" for h in HOTES] + ["IP:127.0.0.1"])
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", cle, "-out", pem, "-days", "2",
                    "-subj", f"/CN={HOTES[0]}", "-addext", f"subjectAltName={noms}"], check=True, capture_output=True)
    der = ssl.PEM_cert_to_DER_cert(pem.read_text())
    return cle, pem, hashlib.sha256(der).hexdigest()


class ServeurMaj:
    """The manifest at the first manifest address, 503 at the second, files under /fichiers/."""

    def __init__(self, dossier, manifeste, fichiers):
        self.requetes = []
        serveur_maj = self

        class Gestionnaire(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                serveur_maj.requetes.append({"chemin": self.path, "host": self.headers.get("Host"),
                                             "agent": self.headers.get("User-Agent"), "accept": self.headers.get("Accept")})
                if self.path.startswith("/wp-json/okavix/v2/update/manifest"):
                    self.repondre(200, json.dumps(manifeste).encode(), "application/json")
                elif self.path.startswith("/fichiers/") and self.path[len("/fichiers/"):] in fichiers:
                    self.repondre(200, fichiers[self.path[len("/fichiers/"):]], "application/octet-stream")
                else:
                    self.repondre(503 if self.path.startswith("/index.php") else 404, b"indisponible", "text/plain")

            def repondre(self, statut, corps, type_):
                self.send_response(statut)
                self.send_header("Content-Type", type_)
                self.send_header("Content-Length", str(len(corps)))
                self.end_headers()
                self.wfile.write(corps)

            def log_message(self, *_):
                pass

        cle, pem, self.empreinte_certificat = certificat(dossier)
        contexte = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        contexte.load_cert_chain(pem, cle)
        self.serveur = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Gestionnaire)
        self.serveur.socket = contexte.wrap_socket(self.serveur.socket, server_side=True)
        self.port = self.serveur.server_address[1]
        threading.Thread(target=self.serveur.serve_forever, daemon=True).start()

    def arreter(self):
        self.serveur.shutdown()
        self.serveur.server_close()


def manifeste_signe(version, setup):
    """A certified manifest for `version`, signed with the first throwaway key of this build folder
    (scripts/cles-maj-essai.mjs); with the public key the page is told to trust."""
    publiques = subprocess.run(["node", RACINE / "scripts" / "cles-maj-essai.mjs", DOSSIER], check=True,
                               capture_output=True, text=True).stdout.split(",")
    privee = json.loads((DOSSIER / "cles-maj-essai.json").read_text())[0]["privee"]
    empreinte = hashlib.sha256(setup).hexdigest()
    code = 22
    texte = "|".join([SLUG, version, str(code), empreinte]).encode()
    signature = load_pem_private_key(privee.encode(), None).sign(texte)
    return {"ok": True, "slug": SLUG, "latest_version": version, "version_code": code, "sha256_binaire": empreinte,
            "statut_certification": "CERTIFIEE_100_POURCENT", "platform": "windows", "size_bytes": len(setup),
            "signature_ed25519_v2": base64.urlsafe_b64encode(signature).decode().rstrip("="),
            "download_url": f"https://{HOTES[0]}/fichiers/{SLUG}-{version}-setup.exe"}, publiques[0]


# ---- The update ----------------------------------------------------------------------------------

def verifier_mise_a_jour(env, prefixe, travail):
    suivant = sorted(ESSAIS.glob(f"{CONFIG['nomPaquet']}-*-setup.exe"))[0]
    version = suivant.name.split("-")[-2]
    octets = suivant.read_bytes()
    manifeste, cle_publique = manifeste_signe(version, octets)
    serveur = ServeurMaj(travail, manifeste, {f"{SLUG}-{version}-setup.exe": octets})
    programme = dossier_programme(prefixe)
    updates = dossier_utilisateur(prefixe) / "AppData" / "Local" / CONFIG["auteur"] / "updates"

    r = wine(env, SETUP, "/S", delai=300)
    attendre_wine(env)
    verifier(f"version {VERSION} installée (setup silencieux)",
             r.returncode == 0 and (entree_desinstallation(env) or {}).get("DisplayVersion") == VERSION, r.returncode)
    avant = {p.name: p.read_bytes() for p in programme.iterdir()}

    # The stand-in curl, in this prefix's system folder, talks to the server.
    curl = travail / "curl"
    curl.mkdir()
    (prefixe / "drive_c" / "windows" / "system32" / "curl.exe").write_bytes((DOSSIER / "essais" / "curl-essai.exe").read_bytes())
    env = dict(env, OKAVIX_CURL_DOSSIER=f"Z:{curl}", OKAVIX_CURL_PORT=str(serveur.port),
               OKAVIX_CURL_CERTIFICAT=serveur.empreinte_certificat)

    journal_clics = travail / "clics.log"
    journal_clics.touch()
    ouvert = ProgrammeOuvert(env, ESSAIS / "programme-ouvert.exe").demarrer()
    clics = subprocess.Popen(["wine", ESSAIS / "clics-installeur.exe", NOM, f"Z:{journal_clics}"], env=env,
                             stdin=subprocess.PIPE)
    try:
        # Into files, not pipes: the setup program started under Wine inherits the output of the
        # programs above it and keeps it open as long as it runs.
        sortie_page, erreurs_page = travail / "page.out", travail / "page.err"
        with open(sortie_page, "wb") as sortie_, open(erreurs_page, "wb") as erreurs_:
            subprocess.run(["node", RACINE / "scripts" / "page-maj-windows.mjs", DOSSIER / "okavix-cmd.exe", cle_publique],
                           env=env, stdout=sortie_, stderr=erreurs_, stdin=subprocess.DEVNULL, timeout=300)
        try:
            sortie = json.loads(sortie_page.read_text(encoding="utf-8").strip().splitlines()[-1])
        except (IndexError, json.JSONDecodeError):
            sortie = {}
        erreurs = erreurs_page.read_text(encoding="utf-8", errors="replace")[-2000:]
        verification = sortie.get("verification", {})
        verifier(f"vérification : version {version} proposée, manifeste signé accepté par la page",
                 verification.get("ok") and verification.get("miseAJourDisponible")
                 and verification.get("derniereVersion") == version, (verification, erreurs))
        premiere = serveur.requetes[0] if serveur.requetes else {}
        verifier("vérification : manifeste lu en HTTPS à la première adresse, avec l'agent et l'en-tête de l'application",
                 premiere.get("chemin") == f"/wp-json/okavix/v2/update/manifest?app={SLUG}&current={VERSION}&platform=windows"
                 and premiere.get("host") == HOTES[0] and premiere.get("agent") == AGENT
                 and premiere.get("accept") == "application/json", serveur.requetes)

        telechargement = sortie.get("telechargement") or {}
        nom = f"OKAVIX_{SLUG}_v{version}.exe"
        telecharge = updates / nom
        verifier("installation : setup téléchargé, contrôlé (MZ, taille, SHA-256) et lancé par la commande",
                 telechargement.get("ok") and telechargement.get("chemin", "").endswith(f"\\updates\\{nom}")
                 and telechargement.get("message", "").startswith("Installeur Windows vérifié (SHA-256 conforme) et lancé.")
                 and telecharge.exists() and telecharge.read_bytes() == octets, telechargement)

        # The setup program runs while the program is open: it asks, and touches nothing.
        demande = attendre(lambda: "est ouvert" in journal_clics.read_text(encoding="utf-8"), 120)
        messages = set(journal_clics.read_text(encoding="utf-8").splitlines())
        verifier("programme ouvert : le setup lancé demande de le fermer, en français",
                 demande and f"{NOM} est ouvert.    Enregistrez votre travail en cours et fermez toutes les fenêtres de {NOM}, "
                 "puis cliquez sur Réessayer.    Annuler arrête ici sans rien modifier." in messages, messages)
        verifier("programme ouvert : rien n'est remplacé tant qu'il reste ouvert",
                 {p.name: p.read_bytes() for p in programme.iterdir()} == avant
                 and (entree_desinstallation(env) or {}).get("DisplayVersion") == VERSION)

        ouvert.fermer()
        # The stand-in user goes once the setup program's last page is closed.
        clics.wait(timeout=300)
        verifier(f"programme fermé : le setup continue et la version {version} est installée",
                 (entree_desinstallation(env) or {}).get("DisplayVersion") == version
                 and (programme / "okavix.exe").read_bytes() == (DOSSIER / "okavix.exe").read_bytes(),
                 entree_desinstallation(env))
    finally:
        ouvert.fermer()
        if clics.poll() is None:
            clics.stdin.close()
            clics.wait(timeout=60)
        serveur.arreter()
    attendre_wine(env)

    r = wine(env, programme / "desinstaller.exe", "/S", delai=300)
    attendre_wine(env)
    verifier("désinstallation : programme retiré avec le setup que la mise à jour avait téléchargé",
             not programme.exists() and not telecharge.exists(), sorted(p.name for p in updates.glob("*")))


def main():
    with tempfile.TemporaryDirectory(prefix="okavix-maj-wine-") as t:
        travail = Path(t)
        prefixe = travail / "prefixe"
        maison = travail / "maison"
        maison.mkdir()
        env = environnement_wine(prefixe, maison)
        preparer_prefixe(env)
        try:
            verifier_mise_a_jour(env, prefixe, travail)
        finally:
            arreter_wine(env)
    return bilan()


if __name__ == "__main__":
    sys.exit(main())
