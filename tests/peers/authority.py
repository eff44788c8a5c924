#!/usr/bin/env python3
"""A loopback stand-in for the certification authority's servers, for tests.

It serves HTTPS on 127.0.0.1 only, records every request it receives (method,
path, headers, body) as one JSON line in the record file, and answers from a
script the test writes before starting it:

    {"routes": {"/ra/registryrequest": {"status": 200, "body": "<ok/>"},
                "/ws/billing": [{"body": "NOT FOUND"}, {"body": "OK"}]},
     "default": {"status": 404, "body": "not here"}}

A route is one answer, or a list of answers given in turn (the last one
repeats). An answer may also say "content_type", "delay" (seconds before
answering), "drop" (close the connection without an answer), "gzip"
(compress the body), "repeat" (the body that many times over, for large
answers) and "trickle" (send the body at that many bytes a second). Bodies
are Latin-1 text; "file" serves a file's bytes instead. The chosen port is printed as "PORT <n>" on standard
output. It stops on SIGTERM, and when stdin closes unless started with
--until-killed.

A route with "verify": CA_PEM is the registry-request service itself: it opens
the posted package (a ZIP), checks every entry name, every CMS signature with
`openssl cms -verify` against CA_PEM, the expected entries, the identification
file and that the request's extension 2.999.1.19 is the package's locator, and
answers <OK/>, or a refusal <RESPUESTA error="CLASS"/> with class "cms" (a bad
signature), "xml" (a missing or unexpected entry) or "localizator" (a locator
already accepted). "class": NAME makes it refuse with that class instead.

A route with "pdf": CA_PEM is the document upload: it takes a PDF posted as
application/pdf with "key" and "localizator" in the query, checks that its
last signature's byte ranges cover the whole file and that the CMS in it
verifies over them against CA_PEM, and answers "OK <key> <localizator>" or
"ERROR <why>".
"""
import argparse
import gzip
import http.server
import io
import json
import re
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import urllib.parse
import time
import zipfile


class Authority(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def _answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        record = {"method": self.command, "path": self.path, "peer": self.client_address[1],
                  "headers": {k.lower(): v for k, v in self.headers.items()},
                  "body": body.decode("latin-1")}
        with self.server.lock:
            with open(self.server.record, "a", encoding="utf-8") as out:
                out.write(json.dumps(record) + "\n")
            answer = self.server.next_answer(self.path.split("?")[0])
        # A verifying route answers with its verdict, still slowed, dropped or trickled as scripted.
        timing = {key: answer[key] for key in ("delay", "drop", "trickle") if key in answer}
        if answer.get("verify"):
            answer = {**timing, "body": self.server.registry(body, answer)}
        elif answer.get("pdf"):
            answer = {**timing, "body": self.server.upload(self.path, self.headers.get("Content-Type", ""), body, answer)}
        if answer.get("delay"):
            time.sleep(float(answer["delay"]))
        if answer.get("drop"):
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return
        if answer.get("file"):
            with open(answer["file"], "rb") as source:
                payload = source.read()
        else:
            payload = answer.get("body", "").encode("latin-1") * int(answer.get("repeat", 1))
        self.send_response(int(answer.get("status", 200)))
        self.send_header("Content-Type", answer.get("content_type", "text/xml; charset=ISO-8859-1"))
        if answer.get("gzip"):
            payload = gzip.compress(payload)
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        rate = float(answer.get("trickle", 0))
        if not rate:
            self.wfile.write(payload)
            return
        try:
            for byte in payload:
                self.wfile.write(bytes([byte]))
                self.wfile.flush()
                time.sleep(1 / rate)
        except OSError:
            pass

    do_GET = _answer
    do_POST = _answer


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, script, record):
        super().__init__(("127.0.0.1", 0), Authority)
        self.routes = script.get("routes", {})
        self.default = script.get("default", {"status": 404, "body": "not found"})
        self.turns = {}
        self.record = record
        self.lock = threading.Lock()
        self.accepted = set()

    def registry(self, package, route):
        """Judges a request package as the authority does."""
        def refuse(name):
            return '<RESPUESTA error="%s"/>' % name
        if route.get("class"):
            return refuse(route["class"])
        try:
            archive = zipfile.ZipFile(io.BytesIO(package))
            entries = {info.filename: archive.read(info) for info in archive.infolist()}
        except (zipfile.BadZipFile, OSError):
            return refuse("xml")
        if any(not name or "/" in name or "\\" in name or name.startswith("..") for name in entries):
            return refuse("xml")
        locators = [name[:-len("_identificacion.sig")] for name in entries if name.endswith("_identificacion.sig")]
        if len(locators) != 1:
            return refuse("xml")
        locator = locators[0]
        expected = ["_pkcs.sig", "_pkcs_admin.sig", "_pkcs_leyends.sig", "_pkcs_contrato.sig",
                    "_pkcs_actaidentidad.sig", "_logAuditor.sig", "_pkcs_client.sig", "_identificacion.sig"]
        if any(locator + suffix not in entries for suffix in expected):
            return refuse("xml")
        contents = {}
        for name, data in entries.items():
            if not name.endswith(".sig") or name.endswith("_client.sig"):
                continue
            verified = subprocess.run(["openssl", "cms", "-verify", "-inform", "DER", "-CAfile", route["verify"],
                                       "-binary"], input=data, capture_output=True)
            if verified.returncode != 0:
                return refuse("cms")
            contents[name] = verified.stdout
        if contents[locator + "_identificacion.sig"].split(b"\r\n")[0].decode("latin-1") != locator:
            return refuse("xml")
        request = contents[locator + "_pkcs.sig"].decode("utf-8")
        extension = re.search(r"<ExtensionOID>2\.999\.1\.19</ExtensionOID>\s*<ExtensionValue>([^<]*)</ExtensionValue>",
                              request)
        if not extension or extension.group(1) != locator:
            return refuse("xml")
        if locator in self.accepted:
            return refuse("localizator")
        self.accepted.add(locator)
        return "<OK/>"

    def upload(self, path, content_type, pdf, route):
        """Judges an uploaded signed PDF."""
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(path).query)
        key, locator = query.get("key", [""])[0], query.get("localizator", [""])[0]
        if content_type != "application/pdf" or not key or not locator:
            return "ERROR request"
        ranges = list(re.finditer(rb"/ByteRange\s*\[\s*(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s*\]", pdf))
        if not ranges:
            return "ERROR unsigned"
        start, length, second, second_length = (int(n) for n in ranges[-1].groups())
        if start != 0 or second + second_length != len(pdf):
            return "ERROR ranges"
        cms = bytes.fromhex(pdf[length + 1:second - 1].decode("ascii"))
        with tempfile.NamedTemporaryFile() as content:
            content.write(pdf[:length] + pdf[second:])
            content.flush()
            verified = subprocess.run(["openssl", "cms", "-verify", "-inform", "DER", "-binary", "-CAfile",
                                       route["pdf"], "-content", content.name, "-out", "/dev/null"],
                                      input=cms, capture_output=True)
        return "OK %s %s" % (key, locator) if verified.returncode == 0 else "ERROR signature"

    def next_answer(self, path):
        route = self.routes.get(path, self.default)
        if isinstance(route, list):
            turn = self.turns.get(path, 0)
            self.turns[path] = turn + 1
            return route[min(turn, len(route) - 1)]
        return route


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--script", required=True)
    parser.add_argument("--record", required=True)
    parser.add_argument("--until-killed", action="store_true")
    args = parser.parse_args()
    with open(args.script, encoding="utf-8") as script_file:
        script = json.load(script_file)
    server = Server(script, args.record)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.shutdown).start())
    if not args.until_killed:
        threading.Thread(target=lambda: (sys.stdin.read(), server.shutdown()), daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
