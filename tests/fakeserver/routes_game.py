"""A game's own endpoints: its stream and its abort, with the control calls
that make games and steer their streams (games.py holds the games).

  GET  api/board/game/stream/{id}   "gameFull" first (the current state), then
                                    what the game's next-stream script and the
                                    pushes bring; a keep-alive line when idle;
                                    closed once the game has ended; 404 unknown
  POST api/board/game/{id}/abort    {"ok":true} while fewer than two moves were
                                    played; 400 {"error"} after; 404 unknown

Control (POST /_control/NAME, JSON body; unknown ids answer {"ok": false}):
  game/create  {"white", "black": players (games.person / games.ai shapes),
                "rated", "clock": {"initial", "increment"} in ms or null,
                "speed", "fen", "moves", "status", "id"}  -> the game
  game/info    {"id"} -> the game, with "streamsOpen", "streamsOpened",
               "streamsClosed", "aborted"; without an id: {"games": [...]}
  game/push    {"id", "line": text or JSON}  -> {"ok", "streams": n reached}
  game/state   {"id", and any of "moves", "wtime", "btime", "status",
                "winner", "wdraw", "bdraw"}: changes the game and pushes its
               gameState line; a final status closes the streams
  game/script  {"id", "before": [LINE], "after": [LINE], "splitMs": n,
                "end": "clean" | "drop", "flood": "line" | "junk"}: for the
               next stream that opens: lines before and after its gameFull
               (LINE: text, JSON, or {"data", "delayMs"}), the gameFull sent
               in two chunks splitMs apart, and an end right after the
               script; or, after the lines before, a flood (as game/flood)
               instead of the gameFull
  game/end     {"id", "how": "clean" | "drop"}: ends the open streams
  game/flood   {"id", "kind": "line" | "junk"}: the open streams send, as fast
               as they go, one line that never ends or short lines of an
               unknown type, until the client leaves -> {"ok", "streams"}
"""

import fixtures
import games
from routes import control, on_reset, route

KEEP_ALIVE_S = 5
RUNNING = ("created", "started")


def follow(handler, game):
    follower, script = game.attach()
    try:
        games.open_chunked(handler)
        games.send_lines(handler, script.get("before", []))
        if script.get("flood"):
            games.flood(handler, script["flood"])
            game.detach(follower)
            return None
        with games.LOCK:
            full = games.line_text(game.full())
            running = game.status in RUNNING
        if script.get("splitMs"):
            half = len(full) // 2
            games.write_chunk(handler, full[:half])
            games.pause(handler, script["splitMs"] / 1000)
            games.write_chunk(handler, full[half:])
        else:
            games.write_chunk(handler, full)
        games.send_lines(handler, script.get("after", []))
    except OSError:  # the client went first
        handler.close_connection = True
        game.detach(follower)
        return None
    if script.get("end") or not running:
        handler.close_connection = True
        game.detach(follower)
        return games.finish(handler, script.get("end", "clean"))
    return games.hold(handler, follower, game.cond, KEEP_ALIVE_S, lambda: game.detach(follower))


@route("GET", r"/api/board/game/stream/([A-Za-z0-9]+)")
def game_stream(req):
    if req.user is None:
        return None  # the built-in answer refuses the token
    game = games.lookup(req.match.group(1))
    if game is None:
        return {"status": 404, "body": fixtures.NOT_FOUND}
    return {"custom": lambda handler: follow(handler, game)}


@route("POST", r"/api/board/game/([A-Za-z0-9]+)/abort")
def abort(req):
    if req.user is None:
        return None
    game = games.lookup(req.match.group(1))
    if game is None:
        return {"status": 404, "body": fixtures.NOT_FOUND}
    with games.LOCK:
        if game.status not in RUNNING or len(game.moves) >= 2:
            return {"status": 400, "body": {"error": "This game can no longer be aborted."}}
        game.status = "aborted"
        game.aborted = True
    game.push_state()
    return {"status": 200, "body": {"ok": True}}


def unknown():
    return {"ok": False, "error": "unknown game"}


@control("game/create")
def create(args):
    clock = args.get("clock", {"initial": 600000, "increment": 0})
    options = {"rated": bool(args.get("rated", False)),
               "initial_ms": clock["initial"] if clock else None,
               "increment_ms": clock.get("increment", 0) if clock else 0}
    for key, name in (("speed", "speed"), ("fen", "fen"), ("moves", "moves"),
                      ("status", "status"), ("id", "game_id")):
        if key in args:
            options[name] = args[key]
    game = games.create_game(args["white"], args["black"], **options)
    return game.as_dict()


@control("game/info")
def info(args):
    if "id" not in args:
        with games.LOCK:
            return {"games": [g.as_dict() for g in games.GAMES.values()]}
    game = games.lookup(args["id"])
    return game.as_dict() if game else unknown()


@control("game/push")
def push(args):
    game = games.lookup(args.get("id"))
    return {"ok": True, "streams": game.push(args["line"])} if game else unknown()


@control("game/state")
def state(args):
    game = games.lookup(args.get("id"))
    if not game:
        return unknown()
    game.update(**{k: v for k, v in args.items() if k != "id"})
    return {"ok": True, "streams": game.push_state()}


@control("game/script")
def script(args):
    game = games.lookup(args.get("id"))
    if not game:
        return unknown()
    with games.LOCK:
        game.next_stream = {k: v for k, v in args.items() if k != "id"}
    return None


@control("game/end")
def end(args):
    game = games.lookup(args.get("id"))
    if not game:
        return unknown()
    game.end_streams(args.get("how", "clean"))
    return None


@control("game/flood")
def flood(args):
    game = games.lookup(args.get("id"))
    if not game:
        return unknown()
    with game.cond:
        for f in game.followers:
            f.flood = args["kind"]
        game.cond.notify_all()
        return {"ok": True, "streams": len(game.followers)}


on_reset(games.reset)
