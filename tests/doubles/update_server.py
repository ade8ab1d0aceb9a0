#!/usr/bin/python3
"""The update server of the live-update tests, on 127.0.0.1 only.

  update_server.py start FOLDER MARKER.exe   makes the cases in FOLDER, serves
                                              them on a free port in the
                                              background; writes FOLDER/port
                                              and FOLDER/pid
  update_server.py stop FOLDER               stops it

Each case is a folder /<case>/ holding Picselle.vtl, its signature
Picselle.vtl.sig and program.exe (the marker program). Paths starting with
/nolength/ are served without Content-Length, /slow/ trickle 4096 bytes
every 0.2 s, /cut/ stop after half of the file and close the connection.
"""
import hashlib
import os
import signal
import socketserver
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec

HERE = os.path.dirname(os.path.abspath(__file__))


def description(lines):
    return ("[Vantrel]\r\n" + "".join(f"{k}={v}\r\n" for k, v in lines)).encode("utf-8")


def make_cases(folder, marker):
    key = serialization.load_pem_private_key(open(os.path.join(HERE, "update_test_key.pem"), "rb").read(), None)
    other = ec.generate_private_key(ec.SECP256R1())
    program = open(marker, "rb").read()
    digest = hashlib.sha256(program).hexdigest()
    changed = bytearray(program)
    changed[len(changed) // 2] ^= 1

    def good(extra=(), url="program.exe", size=len(program), sha=digest):
        address = "http://127.0.0.1:{port}" + (url if url.startswith("/") else "/{case}/" + url)
        lines = [("UpdateUrl", address), ("UpdateBuild", "2700"),
                 ("UpdateBox", "1"), ("UpdateText", "A new version.`Download it?"),
                 ("NewsText", "News of the day"), ("UpdateSize", str(size)), ("UpdateSha256", sha)]
        keys = dict(extra)
        lines = [(k, keys.pop(k, v)) for k, v in lines] + list(keys.items())
        return [(k, v) for k, v in lines if v is not None]

    cases = {
        # name: (description lines, how to sign, executable bytes)
        "good": (good(), "key", program),
        "replace": (good([("UpdateReplace", "1"), ("UpdateExit", "1")]), "key", program),
        "exit": (good([("UpdateExit", "1")]), "key", program),
        "uptodate": (good([("UpdateBuild", "2600"), ("NewsBox", "1")]), "key", program),
        "newer": (good([("UpdateBuild", "2601"), ("UpdateText.2052", "Chinese text"), ("UpdateText.0", "Zero text")]),
                  "key", program),
        "noask": (good([("UpdateBox", "0")]), "key", program),
        "progress": (good([("UpdateBox", "0")], size=8192, sha=hashlib.sha256(bytes(8192)).hexdigest()), "key",
                     bytes(8192)),
        "unsized": (good([("UpdateBox", "0")], url="/nolength/unsized/program.exe", size=8192,
                          sha=hashlib.sha256(bytes(8192)).hexdigest()), "key", bytes(8192)),
        "trickle": (good([("UpdateBox", "0"), ("UpdateSize", str(64 * 4096))], url="slow", size=64 * 4096),
                    "key", bytes(64 * 4096)),
        "unsigned": (good(), "none", program),
        "otherkey": (good(), "other", program),
        "otherbytes": (good(), "otherbytes", program),
        "edited": (good(), "edited", program),
        "changedbyte": (good(), "key", bytes(changed)),
        "wrongsize": (good([("UpdateSize", str(len(program) + 1))]), "key", program),
        "nosize": (good([("UpdateSize", None)]), "key", program),
        "nohash": (good([("UpdateSha256", None)]), "key", program),
        "cutoff": (good(url="cut"), "key", program),
    }
    for name, (lines, signing, exe) in cases.items():
        os.makedirs(os.path.join(folder, name), exist_ok=True)
        text = description(lines).replace(b"{case}", name.encode())
        with open(os.path.join(folder, name, "Picselle.vtl.template"), "wb") as f:
            f.write(text)
        with open(os.path.join(folder, name, "program.exe"), "wb") as f:
            f.write(exe)
        with open(os.path.join(folder, name, "signing"), "w") as f:
            f.write(signing)
    return key, other


def sign_all(folder, port, key, other):
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if not os.path.isdir(path):
            continue
        text = open(os.path.join(path, "Picselle.vtl.template"), "rb").read().replace(b"{port}", str(port).encode())
        signing = open(os.path.join(path, "signing")).read()
        signed = text
        if signing == "otherbytes":
            signed = text + b"\r\n"
        served = text
        if signing == "edited":
            served = text.replace(b"UpdateBuild=2700", b"UpdateBuild=2701")
        with open(os.path.join(path, "Picselle.vtl"), "wb") as f:
            f.write(served)
        if signing != "none":
            signer = other if signing == "other" else key
            with open(os.path.join(path, "Picselle.vtl.sig"), "wb") as f:
                f.write(signer.sign(signed, ec.ECDSA(hashes.SHA256())))


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    folder = "."

    def log_message(self, *args):
        pass

    def do_GET(self):
        parts = self.path.split("?")[0].strip("/").split("/")
        mode = "plain"
        if parts and parts[0] in ("nolength", "slow", "cut"):
            mode = parts.pop(0)
        if len(parts) == 2 and parts[1] in ("slow", "cut"):
            mode, parts[1] = parts[1], "program.exe"
        path = os.path.join(self.folder, *parts) if parts and ".." not in parts else ""
        if not path or not os.path.isfile(path):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        data = open(path, "rb").read()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if mode == "plain":
            self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        try:
            if mode == "slow":
                for at in range(0, len(data), 4096):
                    self.wfile.write(data[at:at + 4096])
                    self.wfile.flush()
                    time.sleep(0.2)
            elif mode == "cut":
                self.wfile.write(data[: len(data) // 2])
            else:
                self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError):
            pass


def start(folder, marker):
    os.makedirs(folder, exist_ok=True)
    key, other = make_cases(folder, marker)
    Handler.folder = folder
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    port = server.server_address[1]
    sign_all(folder, port, key, other)
    if os.fork() != 0:
        # The parent returns once the child has written its pid.
        for _ in range(100):
            if os.path.exists(os.path.join(folder, "pid")):
                return
            time.sleep(0.05)
        raise SystemExit("the server did not start")
    os.setsid()
    with open(os.path.join(folder, "port"), "w") as f:
        f.write(str(port))
    with open(os.path.join(folder, "pid"), "w") as f:
        f.write(str(os.getpid()))
    devnull = os.open(os.devnull, os.O_RDWR)
    for fd in (0, 1, 2):
        os.dup2(devnull, fd)
    # Never outlives a forgotten stop by more than ten minutes.
    signal.alarm(600)
    server.serve_forever()


def stop(folder):
    try:
        pid = int(open(os.path.join(folder, "pid")).read())
        os.kill(pid, signal.SIGTERM)
    except (OSError, ValueError):
        pass
    for name in ("pid", "port"):
        try:
            os.remove(os.path.join(folder, name))
        except OSError:
            pass


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "start":
        start(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "stop":
        stop(sys.argv[2])
    else:
        raise SystemExit(__doc__)
