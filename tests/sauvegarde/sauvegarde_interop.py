#!/usr/bin/env python3
"""Independent reader and writer of the encrypted backup format, built on the `cryptography`
package (OpenSSL), used to check that the front end's backups interoperate.

  sauvegarde_interop.py dechiffrer FICHIER PHRASE
      Checks the envelope's members and layout, decrypts it and prints one JSON object:
      {"donnees": <the backup data>, "texte_conforme": <file text == the envelope dumped
      again with two-space indentation>}.
  sauvegarde_interop.py chiffrer DONNEES_JSON PHRASE ITERATIONS
      Encrypts the JSON data file and prints the envelope (two-space JSON).
"""
import json
import os
import sys

from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
from cryptography.hazmat.primitives.kdf.pbkdf2 import PBKDF2HMAC

MEMBRES = ["version", "algorithme", "kdf", "iterations", "sel", "iv", "donnees"]


def cle(phrase, sel, iterations):
    kdf = PBKDF2HMAC(algorithm=hashes.SHA256(), length=32, salt=sel, iterations=iterations)
    return kdf.derive(phrase.encode("utf-8"))


def octets(liste, longueur=None):
    if not isinstance(liste, list) or not all(isinstance(v, int) and not isinstance(v, bool) and 0 <= v <= 255 for v in liste):
        raise SystemExit("liste d'octets attendue")
    if longueur is not None and len(liste) != longueur:
        raise SystemExit(f"{longueur} octets attendus, {len(liste)} lus")
    return bytes(liste)


def dechiffrer(chemin, phrase):
    with open(chemin, "rb") as f:
        texte = f.read().decode("utf-8")
    enveloppe = json.loads(texte)
    if list(enveloppe.keys()) != MEMBRES:
        raise SystemExit(f"membres inattendus : {list(enveloppe.keys())}")
    if (enveloppe["version"], enveloppe["algorithme"], enveloppe["kdf"]) != (1, "AES-256-GCM", "PBKDF2-SHA-256"):
        raise SystemExit("en-tête inattendu")
    sel = octets(enveloppe["sel"], 16)
    iv = octets(enveloppe["iv"], 12)
    chiffre = octets(enveloppe["donnees"])
    clair = AESGCM(cle(phrase, sel, enveloppe["iterations"])).decrypt(iv, chiffre, None)
    conforme = texte == json.dumps(enveloppe, indent=2, ensure_ascii=False)
    sortie = {"donnees": json.loads(clair.decode("utf-8")), "texte_conforme": conforme}
    sys.stdout.write(json.dumps(sortie, ensure_ascii=False))


def chiffrer(chemin, phrase, iterations):
    with open(chemin, "rb") as f:
        donnees = json.loads(f.read().decode("utf-8"))
    clair = json.dumps(donnees, ensure_ascii=False, separators=(",", ":")).encode("utf-8")
    sel, iv = os.urandom(16), os.urandom(12)
    chiffre = AESGCM(cle(phrase, sel, iterations)).encrypt(iv, clair, None)
    enveloppe = {
        "version": 1,
        "algorithme": "AES-256-GCM",
        "kdf": "PBKDF2-SHA-256",
        "iterations": iterations,
        "sel": list(sel),
        "iv": list(iv),
        "donnees": list(chiffre),
    }
    sys.stdout.write(json.dumps(enveloppe, indent=2))


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "dechiffrer":
        dechiffrer(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 5 and sys.argv[1] == "chiffrer":
        chiffrer(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    else:
        raise SystemExit(__doc__)
