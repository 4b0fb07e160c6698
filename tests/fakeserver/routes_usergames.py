"""The game export of a user, GET /api/games/user/{username}, as NDJSON.

The games are seeded random games played by chess.js (usergames_gen.mjs), so
their moves, clocks and final positions agree, in every shape a client meets:
a titled provisional player, the server's AI, an anonymous side, no rating
change, no clock, no opening, no final position, every kind of end. The user
of the path plays one side of each game. Honoured: perfType, max, rated and
the flags opening, pgnInJson, clocks, lastFen.

Control (POST /_control/NAME, JSON body):
  usergames-known    {"names": [...]}: more users whose games are exported
  usergames-endless  {}: the next export never ends; its lines come again and
                     again as fast as they go until the client leaves
"""

import json
import pathlib
import re
import subprocess
import threading
from datetime import datetime, timezone

import games as registry
from routes import control, on_reset, route

HERE = pathlib.Path(__file__).resolve().parent
CHESS_JS = HERE.parent / "engine" / "node_modules" / "chess.js" / "dist" / "esm" / "chess.js"
SEED = 20260611
RANDOM_GAMES = 15
SCHOLARS_MATE = "e4 e5 Qh5 Nc6 Bc4 Nf6 Qxf7#"
NAME_FORM = re.compile(r"[A-Za-z0-9][A-Za-z0-9_-]{0,29}")

# Names the export knows besides the users of the tokens; tests add more.
DEFAULT_KNOWN = {"topguy"}
_known = set(DEFAULT_KNOWN)
_lock = threading.Lock()
_played = None  # chess.js games, made once
_endless = False  # the next export never ends
ENDLESS_LIMIT = 256 * 1024 * 1024  # it stops by itself (then drops) if the client stays

CLOCKS = [(60, 0), (180, 2), (600, 0), (1800, 0), (300, 3)]
OPENINGS = [("C20", "King's Pawn Game: Wayward Queen Attack"), ("A00", "Van't Kruijs Opening"),
            ("B01", "Scandinavian Defense"), ("C50", "Italian Game"), ("D00", "Queen's Pawn Game")]


@on_reset
def _reset():
    global _endless
    with _lock:
        _known.clear()
        _known.update(DEFAULT_KNOWN)
        _endless = False


@control("usergames-endless")
def _arm_endless(args):
    global _endless
    with _lock:
        _endless = True


def _take_endless():
    global _endless
    with _lock:
        armed, _endless = _endless, False
        return armed


def endless(handler, lines):
    registry.open_chunked(handler)
    block = "".join(lines) or "\n"
    try:
        for _ in range(ENDLESS_LIMIT // len(block)):
            registry.write_chunk(handler, block)
        registry.finish(handler, "drop")
    except OSError:  # the client went, as it should
        handler.close_connection = True


@control("usergames-known")
def _add_known(args):
    with _lock:
        _known.update(args.get("names", []))


def played():
    global _played
    with _lock:
        if _played is None:
            out = subprocess.run(["node", str(HERE / "usergames_gen.mjs"), str(CHESS_JS),
                                  str(RANDOM_GAMES), str(SEED), SCHOLARS_MATE],
                                 check=True, capture_output=True, text=True, timeout=60)
            _played = json.loads(out.stdout)
        return _played


def person(name, rating, title=None, provisional=False, diff=None):
    side = {"user": {"name": name, "id": name.lower()}, "rating": rating}
    if title:
        side["user"]["title"] = title
    if provisional:
        side["provisional"] = True
    if diff is not None:
        side["ratingDiff"] = diff
    return side


def clock_text(centis):
    seconds = centis // 100
    return "%d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)


def pgn_of(game, record, white, black):
    def who(side):
        if "user" in side:
            return side["user"]["name"]
        return "lichess AI level %d" % side["aiLevel"] if "aiLevel" in side else "Anonymous"
    result = {"white": "1-0", "black": "0-1"}.get(game.get("winner"),
                                                  "1/2-1/2" if game["status"] in ("draw", "stalemate") else "*")
    date = datetime.fromtimestamp(game["createdAt"] / 1000, timezone.utc)
    tags = [("Event", "Casual game" if not game["rated"] else "Rated game"),
            ("Site", "https://lichess.org/" + game["id"]),
            ("Date", date.strftime("%Y.%m.%d")), ("White", who(white)), ("Black", who(black)),
            ("Result", result)]
    if "clock" in game:
        tags.append(("TimeControl", "%d+%d" % (game["clock"]["initial"], game["clock"]["increment"])))
    if "opening" in game:
        tags += [("ECO", game["opening"]["eco"]), ("Opening", game["opening"]["name"])]
    lines = ['[%s "%s"]' % t for t in tags]
    moves = []
    for i, san in enumerate(record["san"]):
        if i % 2 == 0:
            moves.append("%d." % (i // 2 + 1))
        moves.append(san)
        if "clock" in game:
            moves.append("{ [%%clk %s] }" % clock_text(record["clocks"][i]))
    return "\n".join(lines) + "\n\n" + " ".join(moves + [result]) + "\n\n\n"


def games_of(owner):
    """Every game of the owner, newest first."""
    games = []
    base = 1700000600000
    for i, record in enumerate(played()):
        initial, increment = CLOCKS[i % len(CLOCKS)] if i else (180, 2)
        game = {"id": "g%07d" % i, "rated": i % 3 != 0, "variant": "standard",
                "createdAt": base - i * 3600000 - 600000, "lastMoveAt": base - i * 3600000,
                "clock": {"initial": initial, "increment": increment, "totalTime": initial + 40 * increment}}
        game["speed"] = game["perf"] = registry.speed_of(initial * 1000, increment * 1000)
        own_white = i % 2 == 0
        if i == 0:  # a mate against the AI by a titled provisional player
            game["rated"] = False
            white, black = person(owner, 2500, "GM", True, 0), {"aiLevel": 8}
        else:
            rival = person("Rival%d" % i, 1700 + 10 * i, "IM" if i % 5 == 1 else None, i % 5 == 1)
            me = person(owner, 1650, None, False, None)
            if i % 7 == 3:
                rival = {}  # an anonymous side
                me.pop("ratingDiff", None)
                game["rated"] = False
            if i % 6 == 4:
                rival = {"aiLevel": 1 + i % 8}
                me.pop("ratingDiff", None)
                game["rated"] = False
            white, black = (me, rival) if own_white else (rival, me)
        side_to_move = "white" if len(record["san"]) % 2 == 0 else "black"
        other_side = "black" if side_to_move == "white" else "white"
        if record["mate"]:
            game["status"], game["winner"] = "mate", other_side
        elif record["stalemate"]:
            game["status"] = "stalemate"
        elif record["draw"]:
            game["status"] = "draw"
        else:
            status = ["resign", "outoftime", "draw", "timeout", "resign", "aborted"][i % 6]
            game["status"] = status
            if status in ("resign", "outoftime", "timeout"):
                game["winner"] = other_side  # the side to move gave up or ran out
        if game["rated"] and game["status"] != "aborted" and i:
            mine = white if own_white else black
            theirs = black if own_white else white
            won = game.get("winner") == ("white" if own_white else "black")
            drawn = "winner" not in game
            mine["ratingDiff"] = 0 if drawn else (7 if won else -7)
            theirs["ratingDiff"] = -mine["ratingDiff"]
        elif i:
            for side in (white, black):
                side.pop("ratingDiff", None)
        if i % 4 != 2:
            eco, name = OPENINGS[i % len(OPENINGS)]
            game["opening"] = {"eco": eco, "name": name, "ply": 2}
        game["players"] = {"white": white, "black": black}
        game["moves"] = " ".join(record["san"])
        game["_record"] = record
        game["_pgn"] = pgn_of(game, record, white, black)
        game["_fen"] = None if i % 5 == 3 else record["fen"]
        games.append(game)
    return games


def exported(game, flags):
    out = {k: v for k, v in game.items() if not k.startswith("_")}
    if not flags["opening"]:
        out.pop("opening", None)
    if flags["pgnInJson"]:
        out["pgn"] = game["_pgn"]
    if flags["clocks"] and "clock" in game:
        out["clocks"] = game["_record"]["clocks"]
    if flags["lastFen"] and game["_fen"]:
        out["lastFen"] = game["_fen"]
    return out


@route("GET", r"/api/games/user/(?P<name>[^/]+)")
def user_games(req):
    name = req.match.group("name")
    with _lock:
        known = name in _known
    if not NAME_FORM.fullmatch(name) or not (known or name == req.user):
        return {"status": 404, "body": {"error": "Not found"}}
    flags = {f: req.arg(f) == "true" for f in ("opening", "pgnInJson", "clocks", "lastFen")}
    perfs = set((req.arg("perfType") or "bullet,blitz,rapid,classical,correspondence").split(","))
    try:
        most = int(req.arg("max", "1000000"))
    except ValueError:
        return {"status": 400, "body": {"error": "max: not a number"}}
    rated = req.arg("rated")
    lines = []
    for game in games_of(name):
        if game["perf"] not in perfs:
            continue
        if rated is not None and game["rated"] != (rated == "true"):
            continue
        if len(lines) >= most:
            break
        lines.append(json.dumps(exported(game, flags)) + "\n")
    if _take_endless():
        return {"custom": lambda handler: endless(handler, lines)}
    return {"status": 200, "contentType": "application/x-ndjson",
            "parts": [{"data": line} for line in lines]}
