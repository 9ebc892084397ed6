"""Local HTTPS server of the update tests: stands in for the maker's update server on 127.0.0.1.

usage: serveur_maj_essai.py FOLDER CERTIFICATE KEY
Prints its port on the first line, then serves until its standard input closes (the test ended
or died) or 120 seconds pass.
  /wp-json/okavix/v2/update/manifest...  200 with FOLDER/manifeste.json
  /index.php?rest_route=...              503 "Service indisponible"
  /redirige/NAME                         302 to /NAME
  any path with "vers-http"              302 to the last segment (or manifeste.json) on plain http
                                         (a second server on 127.0.0.1 serving FOLDER)
  any path with "trop-gros"              200 announcing 2 GiB, then nothing
  /lent/NAME                             FOLDER/NAME after 3 seconds
  /NAME                                  FOLDER/NAME, or 404
"""
import http.server
import os
import ssl
import sys
import threading
import time

dossier, certificat, cle = sys.argv[1:4]


class Gestion(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=dossier, **kwargs)

    def repondre(self, code, corps, type_contenu="application/json"):
        self.send_response(code)
        self.send_header("Content-Type", type_contenu)
        self.send_header("Content-Length", str(len(corps)))
        self.end_headers()
        self.wfile.write(corps)

    def do_GET(self):
        if "vers-http" in self.path:
            nom = self.path.rsplit("/", 1)[-1] if self.path.startswith("/vers-http/") else "manifeste.json"
            self.send_response(302)
            self.send_header("Location", f"http://127.0.0.1:{serveur_http.server_address[1]}/{nom}")
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif "trop-gros" in self.path:
            # More than any limit of the program: curl refuses on the announced length.
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(2 * 1024 ** 3))
            self.end_headers()
            self.close_connection = True
        elif self.path.startswith("/wp-json/okavix/v2/update/manifest"):
            with open(os.path.join(dossier, "manifeste.json"), "rb") as f:
                self.repondre(200, f.read())
        elif self.path.startswith("/index.php?rest_route="):
            self.repondre(503, b"Service indisponible", "text/plain")
        elif self.path.startswith("/redirige/"):
            self.send_response(302)
            self.send_header("Location", "/" + self.path[len("/redirige/"):])
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            if self.path.startswith("/lent/"):
                time.sleep(3)
                self.path = "/" + self.path[len("/lent/"):]
            super().do_GET()

    def log_message(self, *args):
        pass


class GestionHttp(http.server.SimpleHTTPRequestHandler):
    """Plain http: what a redirect to http would reach (serves the same files)."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=dossier, **kwargs)

    def log_message(self, *args):
        pass


serveur_http = http.server.ThreadingHTTPServer(("127.0.0.1", 0), GestionHttp)
threading.Thread(target=serveur_http.serve_forever, daemon=True).start()

contexte = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
contexte.load_cert_chain(certificat, cle)
serveur = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Gestion)
serveur.socket = contexte.wrap_socket(serveur.socket, server_side=True)
print(serveur.server_address[1], flush=True)


def arreter_quand_le_test_finit():
    sys.stdin.read()
    os._exit(0)


threading.Thread(target=arreter_quand_le_test_finit, daemon=True).start()
threading.Timer(120, lambda: os._exit(0)).start()
serveur.serve_forever()
