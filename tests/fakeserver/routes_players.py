"""The top-10 lists: GET /player.

With Accept "application/vnd.lichess.v3+json" the answer is the compact
one-line object of the API's "Get all top 10": the lists of every speed and
variant, ten players each, titled and untitled (the lists the app reads are
bullet, blitz, rapid and classical); any other Accept gets the HTML page.

Player n (1 to 10) of a speed is named "<Speed>_<n>" ("Rapid_10"), has the
rating 3000 + offset - 10 n and a title at places 1, 2 ("GM"), 4 ("IM") and
7 ("WGM").

Control POST /_control/players {...} sets how the next answers look:
  {"counts": {"rapid": 3, ...}}  only the listed speeds, with that many players
  {"error": true}                an error object with none of the lists
  {"stall": true}                headers and part of the body, then nothing
                                 more until the client closes the connection
  {}                             back to the full answer
POST /_control/players-state gives {"closed": n}: the stalled answers whose
client closed the connection.
"""

import json
import threading
import time

from routes import control, on_reset, route

V3 = "application/vnd.lichess.v3+json"
SPEEDS = ["bullet", "blitz", "rapid", "classical"]
VARIANTS = ["ultraBullet", "chess960", "crazyhouse"]  # in the answer, never read
OFFSET = {"bullet": 300, "blitz": 200, "rapid": 100, "classical": 0,
          "ultraBullet": 250, "chess960": 50, "crazyhouse": 150}
TITLES = {1: "GM", 2: "GM", 4: "IM", 7: "WGM"}
STALL_LIMIT_S = 30
KEEP_WRITING_S = 0.05

LOCK = threading.Lock()
STATE = {"mode": {}, "closed": 0}


def top_player(speed, place):
    name = "%s_%d" % (speed[0].upper() + speed[1:], place)
    player = {"id": name.lower(), "username": name,
              "perfs": {speed: {"rating": 3000 + OFFSET[speed] - 10 * place, "progress": place - 5}}}
    if place in TITLES:
        player["title"] = TITLES[place]
    if place == 3:
        player["patron"] = True
    return player


def top_lists(counts=None):
    if counts is None:
        counts = {s: 10 for s in SPEEDS + VARIANTS}
    return {speed: [top_player(speed, p) for p in range(1, n + 1)] for speed, n in counts.items()}


def compact(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False)


def chunk(handler, text):
    raw = text.encode()
    handler.wfile.write(b"%x\r\n" % len(raw) + raw + b"\r\n")
    handler.wfile.flush()


def stalled(handler):
    """Part of the answer, then keep the connection busy until the client leaves."""
    handler.close_connection = True
    handler.send_response(200)
    handler.send_header("Content-Type", "application/json")
    handler.send_header("Transfer-Encoding", "chunked")
    handler.end_headers()
    try:
        chunk(handler, compact(top_lists())[:200])
        deadline = time.time() + STALL_LIMIT_S
        while time.time() < deadline:
            time.sleep(KEEP_WRITING_S)
            chunk(handler, " ")
    except (BrokenPipeError, ConnectionResetError, OSError):
        with LOCK:
            STATE["closed"] += 1


@route("GET", r"/player")
def player(req):
    if req.headers.get("Accept", "") != V3:
        return {"status": 200, "contentType": "text/html", "body": "<!DOCTYPE html><html>Top 10</html>"}
    with LOCK:
        mode = dict(STATE["mode"])
    if mode.get("stall"):
        return {"custom": stalled}
    if mode.get("error"):
        return {"status": 429, "body": compact({"error": "Too many requests. Try again later."})}
    return {"status": 200, "body": compact(top_lists(mode.get("counts"))) + "\n"}


@control("players")
def set_mode(args):
    with LOCK:
        STATE["mode"] = dict(args)


@control("players-state")
def players_state(_args):
    with LOCK:
        return {"closed": STATE["closed"]}


@on_reset
def reset():
    with LOCK:
        STATE["mode"] = {}
        STATE["closed"] = 0
