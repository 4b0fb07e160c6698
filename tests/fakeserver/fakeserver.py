#!/usr/bin/env python3
"""A stand-in for the chess server: HTTP/1.1 on 127.0.0.1, optionally TLS.

Start: fakeserver.py [--port N] [--cert PEM --key PEM]; the first line on
standard output is "PORT <n> CONTROL <m>": the app's port (TLS with --cert)
and a plain HTTP port for the tests (both answer everything).

Requests to the server's paths are answered by a scripted response when one is
queued for "METHOD /path" (query ignored), else by the endpoints that the
routes_<area>.py modules register (see routes.py), else by the built-in
answers below.
Every such request is logged. Paths under /_control/ steer the server and are
never logged:

  POST /_control/reset                  forget scripts, log, channels, tokens
  POST /_control/tokens   {tok: name}   tokens the account endpoint accepts
  POST /_control/script   {"method", "path", "responses": [RESPONSE...]}
                          queued in order; the last stays when "repeat" is true
  GET  /_control/log                    [{"method","target","path","query",
                                          "headers":[[name,value]...],"body"}]
  POST /_control/push     {"channel", "data"}       more stream data
  POST /_control/end      {"channel", "how"}        clean | drop | reset
  GET  /_control/streams                {"open": n, "channels": [...]}

RESPONSE: {"status": 200, "headers": {}, "contentType": "application/json",
  "body": text or JSON value, "delayMs": wait before answering,
  "parts": [{"data": text, "delayMs": n}], streamed with chunked encoding,
  "length": true to announce the total length of "parts" (no chunking),
  "end": "clean" | "drop" (close without the last chunk) | "reset" (TCP RST) |
         "stall" (send nothing more) | "hold" (then follow "channel"),
  "channel": name, "keepAliveMs": n (an empty line when idle that long),
  "abort": true (reset the connection before any answer)}
"""

import argparse
import json
import socket
import ssl
import struct
import sys
import threading
import time
from collections import deque
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

import fixtures
import routes


def load_route_modules():
    """Imports every routes_<area>.py beside this file; each registers its endpoints."""
    import importlib
    import pathlib
    here = pathlib.Path(__file__).resolve().parent
    for path in sorted(here.glob("routes_*.py")):
        importlib.import_module(path.stem)

NDJSON = "application/x-ndjson"
JSON = "application/json"
STALL_LIMIT_S = 600
DROP_GRACE_S = 0.05


class Channel:
    """Data pushed by tests into a held stream, and how it ends."""

    def __init__(self):
        self.cond = threading.Condition()
        self.items = deque()
        self.end = None
        self.listeners = 0


class State:
    def __init__(self):
        self.lock = threading.Lock()
        self.reset()

    def reset(self):
        with self.lock:
            self.log = []
            self.scripts = {}
            self.tokens = {}
            self.channels = {}
            self.open_streams = 0

    def channel(self, name):
        with self.lock:
            return self.channels.setdefault(name, Channel())

    def next_script(self, method, path):
        with self.lock:
            entry = self.scripts.get(method + " " + path)
            if not entry or not entry["responses"]:
                return None
            if len(entry["responses"]) == 1 and entry["repeat"]:
                return entry["responses"][0]
            return entry["responses"].popleft()


STATE = State()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "fakeserver"
    sys_version = ""

    def log_message(self, fmt, *args):  # quiet; tests read the request log
        pass

    def do_GET(self):
        self.dispatch()

    def do_POST(self):
        self.dispatch()

    def do_DELETE(self):
        self.dispatch()

    def do_PUT(self):
        self.dispatch()

    # --- plumbing

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def dispatch(self):
        body = self.read_body()
        split = urlsplit(self.path)
        if split.path.startswith("/_control/"):
            return self.control(split.path[len("/_control/"):], body)
        entry = {
            "method": self.command,
            "target": self.path,
            "path": split.path,
            "query": split.query,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body": body.decode("utf-8", "replace"),
            "time": time.time(),
        }
        with STATE.lock:
            STATE.log.append(entry)
        script = STATE.next_script(self.command, split.path)
        if script is None:
            token = bearer_token(self.headers)
            with STATE.lock:
                user = STATE.tokens.get(token) if token else None
            script = routes.find(self, self.command, split.path, split.query, body, user, token)
        if script is None:
            script = builtin(self.command, split.path, self.headers)
        try:
            self.respond(script)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True  # the client went first (a cancel)

    def send_simple(self, status, value, content_type=JSON, extra=None):
        data = value if isinstance(value, bytes) else json.dumps(value).encode()
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        for k, v in (extra or {}).items():
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(data)
        self.wfile.flush()

    def control(self, name, body):
        args = json.loads(body or b"{}")
        if name == "reset":
            STATE.reset()
            for fn in routes.RESETS:
                fn()
        elif name == "tokens":
            with STATE.lock:
                STATE.tokens.update(args)
        elif name == "script":
            key = args["method"] + " " + args["path"]
            with STATE.lock:
                entry = STATE.scripts.setdefault(key, {"responses": deque(), "repeat": False})
                entry["responses"].extend(args["responses"])
                entry["repeat"] = bool(args.get("repeat", False))
        elif name == "log":
            with STATE.lock:
                return self.send_simple(200, list(STATE.log))
        elif name == "push" or name == "end":
            chan = STATE.channel(args["channel"])
            with chan.cond:
                if name == "push":
                    chan.items.append(args["data"])
                else:
                    chan.end = args.get("how", "clean")
                chan.cond.notify_all()
        elif name == "streams":
            with STATE.lock:
                listening = [n for n, c in STATE.channels.items() if c.listeners > 0]
                return self.send_simple(200, {"open": STATE.open_streams, "channels": listening})
        elif name in routes.CONTROLS:
            answer = routes.CONTROLS[name](args)
            return self.send_simple(200, {"ok": True} if answer is None else answer)
        else:
            return self.send_simple(404, fixtures.NOT_FOUND)
        self.send_simple(200, {"ok": True})

    # --- answers

    def respond(self, script):
        if script.get("custom"):
            return script["custom"](self)
        if script.get("delayMs"):
            time.sleep(script["delayMs"] / 1000)
        if script.get("abort"):
            return self.drop(reset=True)
        status = script.get("status", 200)
        headers = dict(script.get("headers", {}))
        if "parts" not in script and script.get("end") is None:
            body = script.get("body", "")
            data = body.encode() if isinstance(body, str) else json.dumps(body).encode()
            return self.send_simple(status, data, script.get("contentType", JSON), headers)
        self.stream(script, status, headers)

    def stream(self, script, status, headers):
        parts = script.get("parts", [])
        announce = script.get("length", False)
        self.send_response(status)
        self.send_header("Content-Type", script.get("contentType", NDJSON))
        if announce:
            total = sum(len(p["data"].encode()) for p in parts)
            self.send_header("Content-Length", str(total))
        else:
            self.send_header("Transfer-Encoding", "chunked")
        for k, v in headers.items():
            self.send_header(k, v)
        self.end_headers()
        self.wfile.flush()
        with STATE.lock:
            STATE.open_streams += 1
        try:
            self.stream_body(script, parts, chunked=not announce)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
            self.close_connection = True
        finally:
            with STATE.lock:
                STATE.open_streams -= 1

    def write_part(self, data, chunked):
        raw = data.encode()
        if not raw:
            return
        if chunked:
            raw = b"%x\r\n" % len(raw) + raw + b"\r\n"
        self.wfile.write(raw)
        self.wfile.flush()

    def stream_body(self, script, parts, chunked):
        for part in parts:
            if part.get("delayMs"):
                time.sleep(part["delayMs"] / 1000)
            self.write_part(part["data"], chunked)
        end = script.get("end", "clean")
        if end == "hold":
            end = self.follow(script["channel"], script.get("keepAliveMs"), chunked)
        if end == "stall":
            time.sleep(STALL_LIMIT_S)
            end = "drop"
        if end == "clean":
            if chunked:
                self.wfile.write(b"0\r\n\r\n")
                self.wfile.flush()
        else:
            # Let the client take in what was sent first: a stream drops mid-way,
            # not in the same packet as its headers.
            time.sleep(DROP_GRACE_S)
            self.drop(reset=(end == "reset"))

    def follow(self, name, keep_alive_ms, chunked):
        chan = STATE.channel(name)
        wait = keep_alive_ms / 1000 if keep_alive_ms else None
        with chan.cond:
            chan.listeners += 1
            try:
                while True:
                    while chan.items:
                        self.write_part(chan.items.popleft(), chunked)
                    if chan.end is not None:
                        return chan.end
                    if not chan.cond.wait(timeout=wait if wait else STALL_LIMIT_S) and wait:
                        self.write_part("\n", chunked)
            finally:
                chan.listeners -= 1

    def drop(self, reset):
        self.close_connection = True
        try:
            if reset:
                self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.connection.close()


def bearer_token(headers):
    auth = headers.get("Authorization", "")
    return auth[len("Bearer "):] if auth.startswith("Bearer ") else None


def builtin(method, path, headers):
    """What the server answers when no script or route takes the request."""
    token = bearer_token(headers)
    with STATE.lock:
        user = STATE.tokens.get(token) if token else None
    if method == "GET" and path == "/api/account":
        if user:
            return {"status": 200, "body": fixtures.account(user)}
        return {"status": 401, "body": fixtures.NO_SUCH_TOKEN}
    if not user:
        return {"status": 401, "body": fixtures.NO_SUCH_TOKEN}
    return {"status": 404, "body": fixtures.NOT_FOUND}


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def server_bind(self):
        self.socket.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        super().server_bind()


def main():
    load_route_modules()
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    server = Server(("127.0.0.1", args.port), Handler)
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    # Tests steer the server over plain HTTP, also when the app's port is TLS.
    control = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=control.serve_forever, daemon=True).start()
    print("PORT %d CONTROL %d" % (server.server_address[1], control.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
