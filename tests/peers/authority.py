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
answers) and "trickle" (send the body at that many bytes a second). Bodies are Latin-1 text. The chosen port is printed as
"PORT <n>" on standard output. It stops on SIGTERM, and when stdin closes
unless started with --until-killed.
"""
import argparse
import gzip
import http.server
import json
import signal
import socket
import ssl
import sys
import threading
import time


class Authority(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def _answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        record = {"method": self.command, "path": self.path,
                  "headers": {k.lower(): v for k, v in self.headers.items()},
                  "body": body.decode("latin-1")}
        with self.server.lock:
            with open(self.server.record, "a", encoding="utf-8") as out:
                out.write(json.dumps(record) + "\n")
            answer = self.server.next_answer(self.path.split("?")[0])
        if answer.get("delay"):
            time.sleep(float(answer["delay"]))
        if answer.get("drop"):
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return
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
