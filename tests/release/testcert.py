"""A throwaway code-signing certificate for the release tests, made with openssl when
a test runs and never kept in the repository. Its password goes to openssl through
standard input, like the release script passes it on, never on a command line."""

import os
import secrets
import subprocess


def make(folder):
    """Makes a self-signed certificate with its key in folder (created private) and
    returns (PKCS#12 file, certificate PEM file, password)."""
    os.makedirs(folder, mode=0o700, exist_ok=True)
    os.chmod(folder, 0o700)
    key = os.path.join(folder, "key.pem")
    cert = os.path.join(folder, "cert.pem")
    pkcs12 = os.path.join(folder, "signing.p12")
    password = secrets.token_urlsafe(18)
    quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.PIPE, "check": True}
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                    "-out", cert, "-days", "2", "-subj", "/CN=Pixmora Test Signing/O=Orvel Dunmark",
                    "-addext", "extendedKeyUsage=codeSigning"], **quiet)
    subprocess.run(["openssl", "pkcs12", "-export", "-in", cert, "-inkey", key, "-out", pkcs12,
                    "-passout", "stdin"], input=password.encode(), **quiet)
    os.remove(key)
    return pkcs12, cert, password


def sign(source, target, pkcs12, password):
    """Signs a program file as tools/release.sh does (SHA-256 Authenticode)."""
    subprocess.run(["osslsigncode", "sign", "-pkcs12", pkcs12, "-readpass", "-", "-h", "sha256",
                    "-in", source, "-out", target], input=password.encode(),
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
