"""Hostile answers, for the client's limits.

A test arms one for a path with POST /_control/hostile {"path": P, "kind": K};
the next GET of P gets it, and it is then forgotten. Kinds:

  badChunk  a chunked answer whose chunk size is no hex number
  endless   a chunked body that goes on until the client leaves (bounded at
            ENDLESS_LIMIT bytes, so the server always stops by itself)
  huge      HUGE_BYTES of body with its Content-Length announced
"""

import threading

from routes import control, on_reset, route

ENDLESS_LIMIT = 256 * 1024 * 1024
HUGE_BYTES = 20 * 1024 * 1024
BLOCK = b"x" * 65536

ARMED = {}
LOCK = threading.Lock()


@control("hostile")
def arm(body):
    with LOCK:
        ARMED[body["path"]] = body["kind"]


@on_reset
def forget():
    with LOCK:
        ARMED.clear()


def bad_chunk(handler):
    handler.send_response(200)
    handler.send_header("Content-Type", "application/json")
    handler.send_header("Transfer-Encoding", "chunked")
    handler.end_headers()
    handler.wfile.write(b"zz\r\n{\"id\":\"x\"}\r\n0\r\n\r\n")
    handler.wfile.flush()
    handler.close_connection = True


def endless(handler):
    handler.send_response(200)
    handler.send_header("Content-Type", "application/json")
    handler.send_header("Transfer-Encoding", "chunked")
    handler.end_headers()
    sent = 0
    handler.close_connection = True
    while sent < ENDLESS_LIMIT:
        handler.wfile.write(b"%x\r\n" % len(BLOCK) + BLOCK + b"\r\n")
        sent += len(BLOCK)
    handler.wfile.write(b"0\r\n\r\n")


def huge(handler):
    handler.send_response(200)
    handler.send_header("Content-Type", "application/octet-stream")
    handler.send_header("Content-Length", str(HUGE_BYTES))
    handler.end_headers()
    handler.close_connection = True
    for _ in range(HUGE_BYTES // len(BLOCK)):
        handler.wfile.write(BLOCK)


KINDS = {"badChunk": bad_chunk, "endless": endless, "huge": huge}


@route("GET", r"/.*")
def hostile(req):
    with LOCK:
        kind = ARMED.pop(req.path, None)
    if kind is None:
        return None
    return {"custom": KINDS[kind]}
