"""An FTP server for the tests, on pyftpdlib: a temporary root, a user with every right and a read-only
user, plain or with TLS required before login. It prints "PORT <n>" once it listens and stops when its
standard input closes (the test ended, or died), or after ten minutes in any case.

Run by the Debian interpreter (/usr/bin/python3), whose python3-pyftpdlib and python3-openssl it needs.
"""

import argparse
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


class RacineSansParent:
    """CWD .. at the root is refused with 550, as most servers answer (pyftpdlib would stay at "/")."""

    def pre_process_command(self, line, cmd, arg):
        if cmd == "CWD" and arg == ".." and self.fs.cwd == "/":
            self.respond("550 No parent directory above the root.")
            return
        super().pre_process_command(line, cmd, arg)


class DonneesTLS(TLS_DTPHandler):
    """libcurl starts the data connection's handshake before the transfer command: the handler must read
    it meanwhile instead of closing the connection (as later pyftpdlib releases do)."""

    def readable(self):
        if self._ssl_accepting:
            return True
        return super().readable()


class SystemeCp1252(AbstractedFS):
    """Listings sent in Windows-1252 rather than UTF-8."""

    @staticmethod
    def _recode(lignes):
        for ligne in lignes:
            yield ligne.decode("utf8", "replace").encode("cp1252", "replace")

    def format_list(self, *args, **kwargs):
        return self._recode(super().format_list(*args, **kwargs))

    def format_mlsx(self, *args, **kwargs):
        return self._recode(super().format_mlsx(*args, **kwargs))


class NomsCp1252:
    """A server that does not announce UTF8 and takes and gives names in Windows-1252."""

    abstracted_fs = SystemeCp1252

    def decode(self, octets):
        return octets.decode("cp1252", "replace")

    def ftp_FEAT(self, line):
        self.push("211-Features supported:\r\n")
        for f in sorted(["EPRT", "EPSV", "SIZE", "MLST type*;size*;modify*;"] + list(self._extra_feats)):
            if f.startswith("MLST") and "MLSD" not in self.proto_cmds:
                continue
            self.push(" %s\r\n" % f)
        self.respond("211 End FEAT.")


def systeme_taille_en_plus(n):
    """Listings whose sizes are n bytes off the data (the files themselves are sent whole)."""

    class SystemeTailleEnPlus(AbstractedFS):
        @staticmethod
        def _decale(resultat):
            valeurs = list(resultat)
            valeurs[6] = max(0, valeurs[6] + n)
            return os.stat_result(valeurs)

        def stat(self, path):
            return self._decale(super().stat(path))

        def lstat(self, path):
            return self._decale(super().lstat(path))

    return SystemeTailleEnPlus


class FichierCoupe:
    """A file whose reading fails past n bytes: the server then cuts the data connection with 426."""

    def __init__(self, fichier, n):
        self._fichier = fichier
        self._reste = n
        self.name = fichier.name
        self.closed = False

    def read(self, taille=-1):
        if self._reste <= 0:
            raise OSError("data connection cut by the test")
        donnees = self._fichier.read(self._reste if taille < 0 else min(taille, self._reste))
        self._reste -= len(donnees)
        return donnees

    def seek(self, *args):
        return self._fichier.seek(*args)

    def close(self):
        self.closed = True
        self._fichier.close()


def systeme_coupe(n, base):
    class SystemeCoupe(base):
        def open(self, filename, mode):
            fichier = super().open(filename, mode)
            return FichierCoupe(fichier, n) if "r" in mode else fichier

    return SystemeCoupe


class FichierSansFin:
    """A file whose data never ends: its bytes over and over, up to a cap so that a failing test still
    ends."""

    PLAFOND = 512 << 20

    def __init__(self, fichier):
        octets = fichier.read() or b"x"
        self.name = fichier.name
        fichier.close()
        self._bloc = (octets * ((1 << 16) // len(octets) + 1))[: 1 << 16]
        self._envoyes = 0
        self.closed = False

    def read(self, taille=-1):
        if self._envoyes >= self.PLAFOND:
            return b""
        n = len(self._bloc) if taille is None or taille < 0 else min(taille, len(self._bloc))
        self._envoyes += n
        return self._bloc[:n]

    def seek(self, *args):
        return 0

    def close(self):
        self.closed = True


def systeme_sans_fin(nom, taille, base):
    """The file of that name is listed at the size given and sent without end."""

    class SystemeSansFin(base):
        def _est(self, path):
            return os.path.basename(path) == nom

        def _grossit(self, path, resultat):
            if not self._est(path):
                return resultat
            valeurs = list(resultat)
            valeurs[6] = taille
            return os.stat_result(valeurs)

        def stat(self, path):
            return self._grossit(path, super().stat(path))

        def lstat(self, path):
            return self._grossit(path, super().lstat(path))

        def getsize(self, path):
            return taille if self._est(path) else super().getsize(path)

        def open(self, filename, mode):
            fichier = super().open(filename, mode)
            return FichierSansFin(fichier) if "r" in mode and self._est(filename) else fichier

    return SystemeSansFin


class SansSize:
    """A server that does not give a file's size on its own (some answer SIZE with 550)."""

    def ftp_SIZE(self, path):
        self.respond("550 SIZE not available.")


def classe_handler(args):
    bases = [RacineSansParent]
    if args.sans_size:
        bases.append(SansSize)
    if args.cp1252:
        bases.append(NomsCp1252)
    if args.tls:
        bases.append(TLS_FTPHandler)
    else:
        bases.append(FTPHandler)
    attributs = {}
    if args.tls:
        attributs.update(certfile=args.tls, keyfile=args.cle, tls_control_required=True,
                         dtp_handler=DonneesTLS, ssl_context=None)
    if args.taille_en_plus:
        attributs["abstracted_fs"] = systeme_taille_en_plus(args.taille_en_plus)
    if args.coupe:
        attributs["abstracted_fs"] = systeme_coupe(args.coupe, attributs.get("abstracted_fs", AbstractedFS))
        attributs["use_sendfile"] = False
    if args.sans_fin:
        attributs["abstracted_fs"] = systeme_sans_fin(args.sans_fin, args.taille_listee,
                                                      attributs.get("abstracted_fs", AbstractedFS))
        attributs["use_sendfile"] = False
    if args.sans_mlsd:
        commandes = dict(bases[-1].proto_cmds)
        commandes.pop("MLSD", None)
        commandes.pop("MLST", None)
        attributs["proto_cmds"] = commandes
    return type("Handler", tuple(bases), attributs)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--racine", required=True)
    p.add_argument("--utilisateur", default="station")
    p.add_argument("--mot-de-passe", default="secret")
    p.add_argument("--lecteur", default="lecteur")
    p.add_argument("--mot-de-passe-lecteur", default="lecture")
    p.add_argument("--tls", help="certificate chain (PEM)")
    p.add_argument("--cle", help="private key (PEM)")
    p.add_argument("--cp1252", action="store_true")
    p.add_argument("--sans-mlsd", action="store_true")
    p.add_argument("--taille-en-plus", type=int, default=0)
    p.add_argument("--coupe", type=int, default=0, help="cut every download after this many bytes")
    p.add_argument("--sans-fin", help="a file name listed at --taille-listee and sent without end")
    p.add_argument("--taille-listee", type=int, default=10**12)
    p.add_argument("--sans-size", action="store_true", help="SIZE answered 550")
    args = p.parse_args()

    autorisations = DummyAuthorizer()
    autorisations.add_user(args.utilisateur, args.mot_de_passe, args.racine, perm="elradfmwMT")
    autorisations.add_user(args.lecteur, args.mot_de_passe_lecteur, args.racine, perm="elr")
    handler = classe_handler(args)
    handler.authorizer = autorisations
    handler.banner = "Serveur de test pret."
    handler.passive_ports = None
    handler.auth_failed_timeout = 0

    serveur = FTPServer(("127.0.0.1", 0), handler)
    serveur.max_cons = 64
    print("PORT %d" % serveur.socket.getsockname()[1], flush=True)

    def veille():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=veille, daemon=True).start()
    threading.Timer(600, lambda: os._exit(2)).start()
    serveur.serve_forever(timeout=0.2, handle_exit=False)


if __name__ == "__main__":
    main()
