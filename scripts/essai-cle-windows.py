#!/usr/bin/env python3
"""The data key's wrap under Wine, through the tests' command tool: a key wrapped in one prefix (a
Windows user) comes back in a later run of the same prefix, a second throwaway prefix refuses the
blob ("refuse"), damaged blobs are refused and keys of the wrong length are rejected.
Use: essai-cle-windows.py BUILD_DIR (in prefixes of its own under BUILD_DIR)."""
import base64
import json
import shutil
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from outils_wine import arreter_wine, attendre_wine, bilan, environnement_wine, verifier  # noqa: E402

dossier = Path(sys.argv[1]).resolve()
outil = dossier / "okavix-cmd-essai.exe"
CLE = bytes(range(7, 39))


def appeler(env, appels):
    """Runs the command tool once in this prefix with these calls; one answer per call."""
    entree = "".join(json.dumps({"cmd": c, "args": a}) + "\n" for c, a in appels)
    sortie = subprocess.run(["wine", str(outil)], env=env, input=entree, capture_output=True, text=True,
                            encoding="utf-8", timeout=180).stdout
    reponses = [json.loads(l) for l in sortie.splitlines() if l.strip()]
    if len(reponses) != len(appels):
        raise SystemExit(f"ÉCHEC : {len(appels)} réponses attendues, reçu {sortie!r}")
    return reponses


def valeur(reponse):
    return json.loads(reponse["ok"]) if isinstance(reponse.get("ok"), str) else {}


def prefixe(nom):
    chemin = dossier / nom
    shutil.rmtree(chemin, ignore_errors=True)
    maison = dossier / (nom + "-maison")
    maison.mkdir(parents=True, exist_ok=True)
    env = environnement_wine(chemin, maison)
    subprocess.run(["wineboot", "--init"], env=env, capture_output=True, timeout=300)
    attendre_wine(env)
    return env


def b64(octets):
    return base64.b64encode(octets).decode()


ici = prefixe("wine-cle-ici")
try:
    r = appeler(ici, [("proteger_cle", {"cleBase64": b64(CLE)}), ("proteger_cle", {"cleBase64": b64(CLE[:31])}),
                      ("proteger_cle", {"cleBase64": b64(CLE + b"x")})])
    protegee = valeur(r[0])
    verifier("la clé est protégée", protegee.get("ok") is True, r[0])
    blob = protegee.get("blobBase64", "")
    verifier("le blob ne contient pas la clé en clair", CLE not in base64.b64decode(blob or "AA=="), blob)
    verifier("31 octets refusés", "32 octets" in r[1].get("err", ""), r[1])
    verifier("33 octets refusés", "32 octets" in r[2].get("err", ""), r[2])

    # A later run in the same prefix: the same Windows user.
    # The end of DPAPI's blob is its signature: a change there is refused. Some bytes before it
    # (descriptions, Wine's unused fields) are not signed: a change there may give the same key back,
    # never another one.
    abime = bytearray(base64.b64decode(blob or "AA=="))
    abime[-1] ^= 0x40
    ailleurs = bytearray(base64.b64decode(blob or "AA=="))
    ailleurs[len(ailleurs) // 2] ^= 0x40
    r = appeler(ici, [("deproteger_cle", {"blobBase64": blob}), ("deproteger_cle", {"blobBase64": b64(bytes(abime))}),
                      ("deproteger_cle", {"blobBase64": b64(b"\x09" + bytes(abime[1:]))}),
                      ("deproteger_cle", {"blobBase64": b64(bytes(ailleurs))})])
    verifier("la clé revient dans le même compte", valeur(r[0]) == {"ok": True, "cleBase64": b64(CLE)}, r[0])
    verifier("un blob à la signature endommagée est refusé", valeur(r[1]).get("raison") == "refuse", r[1])
    verifier("un blob endommagé ailleurs ne donne jamais une autre clé",
             valeur(r[3]).get("raison") == "refuse" or valeur(r[3]) == {"ok": True, "cleBase64": b64(CLE)}, r[3])
    verifier("un blob d'une autre version est refusé", valeur(r[2]).get("raison") == "refuse", r[2])
finally:
    arreter_wine(ici)

ailleurs = prefixe("wine-cle-ailleurs")
try:
    r = appeler(ailleurs, [("deproteger_cle", {"blobBase64": blob}), ("proteger_cle", {"cleBase64": b64(CLE)}),
                           ("deproteger_cle", {"blobBase64": blob})])
    verifier("un autre compte refuse le blob (sans secret d'installation)", valeur(r[0]).get("raison") == "refuse", r[0])
    verifier("l'autre compte protège sa propre clé", valeur(r[1]).get("ok") is True, r[1])
    verifier("un autre compte refuse le blob (avec son propre secret)", valeur(r[2]).get("raison") == "refuse", r[2])
finally:
    arreter_wine(ailleurs)
    for nom in ("wine-cle-ici", "wine-cle-ailleurs"):
        shutil.rmtree(dossier / nom, ignore_errors=True)
        shutil.rmtree(dossier / (nom + "-maison"), ignore_errors=True)
sys.exit(bilan())
