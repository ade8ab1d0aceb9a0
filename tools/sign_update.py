#!/usr/bin/python3
"""Maintainer tool of Picselle's live update (needs Debian's python3-cryptography).

  sign_update.py keygen PRIVATE.pem PUBLIC.pub
      Makes an ECDSA P-256 key pair. Keep PRIVATE.pem off the repository and
      off every server; build releases with -DPICSELLE_UPDATE_KEYS=PUBLIC.pub.
  sign_update.py hash PROGRAM.exe
      Prints the lines UpdateSize= and UpdateSha256= for the description.
  sign_update.py sign PRIVATE.pem Picselle.vtl
      Writes Picselle.vtl.sig: the detached signature of the description's
      exact bytes. Publish the description, its .sig and the executable.
  sign_update.py verify PUBLIC.pub Picselle.vtl
      Checks Picselle.vtl.sig as the program does.
"""
import hashlib
import os
import sys

from cryptography.exceptions import InvalidSignature
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec


def keygen(private_path, public_path):
    key = ec.generate_private_key(ec.SECP256R1())
    pem = key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                            serialization.NoEncryption())
    fd = os.open(private_path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    with os.fdopen(fd, "wb") as f:
        f.write(pem)
    point = key.public_key().public_bytes(serialization.Encoding.X962,
                                          serialization.PublicFormat.UncompressedPoint)
    with open(public_path, "w") as f:
        f.write("# ECDSA P-256 public key of Picselle's update descriptions: 04, X, Y\n")
        f.write(point.hex() + "\n")


def load_public(path):
    for line in open(path):
        line = line.strip()
        if line.startswith("04") and len(line) == 130:
            return ec.EllipticCurvePublicKey.from_encoded_point(ec.SECP256R1(), bytes.fromhex(line))
    raise SystemExit(f"{path}: no public key")


def sign(private_path, description):
    key = serialization.load_pem_private_key(open(private_path, "rb").read(), password=None)
    data = open(description, "rb").read()
    with open(description + ".sig", "wb") as f:
        f.write(key.sign(data, ec.ECDSA(hashes.SHA256())))


def verify(public_path, description):
    data = open(description, "rb").read()
    try:
        load_public(public_path).verify(open(description + ".sig", "rb").read(), data, ec.ECDSA(hashes.SHA256()))
    except InvalidSignature:
        raise SystemExit("signature NOT valid")
    print("signature valid")


def hash_program(path):
    data = open(path, "rb").read()
    print(f"UpdateSize={len(data)}")
    print(f"UpdateSha256={hashlib.sha256(data).hexdigest()}")


def main(argv):
    commands = {"keygen": (keygen, 2), "sign": (sign, 2), "verify": (verify, 2), "hash": (hash_program, 1)}
    if len(argv) < 2 or argv[1] not in commands or len(argv) - 2 != commands[argv[1]][1]:
        raise SystemExit(__doc__)
    commands[argv[1]][0](*argv[2:])


if __name__ == "__main__":
    main(sys.argv)
