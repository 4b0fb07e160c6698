"""The lobby's endpoints: the event stream, the seek, the AI challenge and a
challenge's accept, held and answered as the API description has them.

  GET  api/stream/event            one per token (a new one closes the older);
                                   first bytes after "firstBytesDelayMs": an
                                   empty line and a "gameStart" per running
                                   game of the user; keep-alive lines after
                                   "keepAliveMs" idle; pushed lines
  POST api/board/seek              form checked (rated, time 0-180, increment
                                   0-180, ratingRange LOW-HIGH); 400 {"error"}
                                   for a time control under rapid; else held
                                   open with keep-alive lines until paired
                                   (then closed, and the game announced) or
                                   closed by the client (seek withdrawn)
  POST api/challenge/ai            level 1-8, clock.limit 0-10800 and
                                   clock.increment 0-60 together, color
                                   white/black/random; 201 with the game, which
                                   is announced; 400 {"error"} otherwise
  POST api/challenge/{id}/accept   {"ok":true} and the game announced, or 404

Control (POST /_control/NAME, JSON body):
  lobby/config    {"firstBytesDelayMs", "keepAliveMs", "announce": bool (games
                  of the AI and of accepts announced at once), "resetSeeks":
                  bool (every seek's connection is reset before an answer)}
  lobby/info      -> {"eventOpen", "eventOpened", "eventClosed", "seeksOpen",
                  "seekOpened", "seekClosed", "seeks": [form...]}
  lobby/challenge {"id", "user", "challenger": player, "speed" (null: none),
                  "rated", "limit", "increment" (seconds; limit null: no clock),
                  "direction": "in" | "out" | null, "shape": "real" | "part"
                  (the speed under game.speed, no challenge.speed), "variant":
                  a variant key (standard when left out)}: registers it and
                  sends the "challenge" line -> {"id", "streams"}
  lobby/pair      {"user", "opponent": player, "color": the user's colour}:
                  pairs the oldest open seek -> the game, or {"ok": false}
  lobby/announce  {"id", "user"}: sends the "gameStart" of a game (to each
                  named player without a user)
  lobby/push      {"user", "line"}: any line (text or JSON) on the stream
  lobby/end       {"user", "how": "clean" | "drop" | "reset"}: ends the
                  event stream(s)
  lobby/flood     {"user", "kind": "line" | "junk"}: the event stream(s) send,
                  as fast as they go, one line that never ends or short lines
                  of an unknown type, until the client leaves
A "user" left out means every open event stream (or the only seeker).
"""

import random
import re
import threading

import fixtures
import games
from routes import control, on_reset, route

DEFAULTS = {"firstBytesDelayMs": 0, "keepAliveMs": 3000, "announce": True, "resetSeeks": False}
COND = threading.Condition(games.LOCK)
RAPID_MIN_S = 480  # the board API plays rapid, classical and correspondence


class Lobby:
    def __init__(self):
        self.config = dict(DEFAULTS)
        self.streams = {}  # user -> Follower of the open event stream
        self.seeks = []  # {"user", "form", "follower"}
        self.challenges = {}
        self.counts = {"eventOpened": 0, "eventClosed": 0, "seekOpened": 0, "seekClosed": 0}


LOBBY = Lobby()


def reset():
    global LOBBY
    with COND:
        for f in LOBBY.streams.values():
            f.end = "drop"
        for s in LOBBY.seeks:
            s["follower"].end = "drop"
        LOBBY = Lobby()
        COND.notify_all()


def send(user, line):
    """Puts a line on the user's event stream (every stream when user is None)."""
    with COND:
        targets = [f for u, f in LOBBY.streams.items() if user is None or u == user]
        for f in targets:
            f.queue.append(line)
        COND.notify_all()
        return len(targets)


def announce(game, user):
    return send(user, {"type": "gameStart", "game": game.event_info(user)})


def player_of(user):
    account = fixtures.account(user)
    return games.person(user, account["perfs"]["rapid"]["rating"], provisional=True)


# --- the event stream

@route("GET", r"/api/stream/event")
def event_stream(req):
    if req.user is None:
        return None
    return {"custom": lambda handler: follow_events(handler, req.user)}


def follow_events(handler, user):
    follower = games.Follower()
    with COND:
        older = LOBBY.streams.get(user)
        if older:
            older.end = "clean"  # one stream per token
        LOBBY.streams[user] = follower
        LOBBY.counts["eventOpened"] += 1
        delay = LOBBY.config["firstBytesDelayMs"] / 1000
        keep_alive = LOBBY.config["keepAliveMs"] / 1000
        lobby = LOBBY
        COND.notify_all()

    def gone():
        with COND:
            if lobby.streams.get(user) is follower:
                del lobby.streams[user]
            lobby.counts["eventClosed"] += 1

    try:
        games.open_chunked(handler)
        games.pause(handler, delay)
        first = ["\n"] + [{"type": "gameStart", "game": g.event_info(user)} for g in games.games_of(user)]
        games.send_lines(handler, first)
    except OSError:
        gone()
        return None
    return games.hold(handler, follower, COND, keep_alive, gone)


# --- the seek

def seek_error(form):
    try:
        if form.get("rated", "false") not in ("true", "false"):
            return "rated: must be true or false"
        if "days" in form:
            return None if form["days"] in ("1", "2", "3", "5", "7", "10", "14") else "days: invalid"
        minutes = float(form["time"])
        increment = int(form["increment"])
    except (KeyError, ValueError):
        return "time and increment: required numbers"
    if not 0 <= minutes <= 180 or not 0 <= increment <= 180:
        return "time and increment: out of range"
    if "ratingRange" in form:
        m = re.fullmatch(r"(\d+)-(\d+)", form["ratingRange"])
        if not m or int(m.group(1)) > int(m.group(2)):
            return "ratingRange: invalid"
    if minutes * 60 + 40 * increment < RAPID_MIN_S:
        return "Invalid time control: the board API plays rapid, classical and correspondence games."
    return None


@route("POST", r"/api/board/seek")
def seek(req):
    if req.user is None:
        return None
    with COND:
        if LOBBY.config["resetSeeks"]:
            return {"abort": True}
    form = req.form()
    error = seek_error(form)
    if error:
        return {"status": 400, "body": {"error": error}}
    if "days" in form:
        return {"status": 200, "body": {"id": games.new_id()}}
    return {"custom": lambda handler: hold_seek(handler, req.user, form)}


def hold_seek(handler, user, form):
    entry = {"user": user, "form": form, "follower": games.Follower()}
    with COND:
        LOBBY.seeks.append(entry)
        LOBBY.counts["seekOpened"] += 1
        keep_alive = LOBBY.config["keepAliveMs"] / 1000
        lobby = LOBBY

    def gone():
        with COND:
            if entry in lobby.seeks:
                lobby.seeks.remove(entry)
            lobby.counts["seekClosed"] += 1

    try:
        games.open_chunked(handler)
        games.write_chunk(handler, "\n")
    except OSError:
        gone()
        return None
    return games.hold(handler, entry["follower"], COND, keep_alive, gone)


@control("lobby/pair")
def pair(args):
    user = args.get("user")
    with COND:
        open_seeks = [s for s in LOBBY.seeks if s["follower"].end is None and (user is None or s["user"] == user)]
        if not open_seeks:
            return {"ok": False, "error": "no open seek"}
        entry = open_seeks[0]
        entry["follower"].end = "clean"  # the server ends a seek that found its game
        COND.notify_all()
    form, user = entry["form"], entry["user"]
    me = player_of(user)
    other = args.get("opponent") or games.person("Stranger", 1500)
    white, black = (me, other) if args.get("color", "white") == "white" else (other, me)
    game = games.create_game(white, black, rated=form.get("rated") == "true",
                             initial_ms=int(float(form["time"]) * 60000),
                             increment_ms=int(form["increment"]) * 1000)
    announce(game, user)
    return game.as_dict()


# --- the AI challenge

def ai_error(form):
    try:
        level = int(form["level"])
    except (KeyError, ValueError):
        return "level: required, 1 to 8"
    if not 1 <= level <= 8:
        return "level: 1 to 8"
    has_limit, has_inc = "clock.limit" in form, "clock.increment" in form
    if has_limit != has_inc:
        return "clock: limit and increment go together"
    if has_limit:
        try:
            limit, inc = int(form["clock.limit"]), int(form["clock.increment"])
        except ValueError:
            return "clock: whole numbers"
        if not 0 <= limit <= 10800 or not 0 <= inc <= 60:
            return "clock: out of range"
    if form.get("color", "random") not in ("white", "black", "random"):
        return "color: white, black or random"
    return None


@route("POST", r"/api/challenge/ai")
def challenge_ai(req):
    if req.user is None:
        return None
    form = req.form()
    error = ai_error(form)
    if error:
        return {"status": 400, "body": {"error": error}}
    color = form.get("color", "random")
    if color == "random":
        color = random.choice(("white", "black"))
    me, bot = player_of(req.user), games.ai(int(form["level"]))
    white, black = (me, bot) if color == "white" else (bot, me)
    clocked = "clock.limit" in form
    game = games.create_game(white, black,
                             initial_ms=int(form["clock.limit"]) * 1000 if clocked else None,
                             increment_ms=int(form["clock.increment"]) * 1000 if clocked else 0)
    with COND:
        announcing = LOBBY.config["announce"]
    if announcing:
        announce(game, req.user)
    body = {"id": game.id, "variant": {"key": "standard", "name": "Standard", "short": "Std"},
            "speed": game.speed, "perf": game.speed, "rated": False, "fen": game.fen, "turns": 0,
            "source": "ai", "status": {"id": 20, "name": "started"}, "createdAt": game.created_at,
            "player": color, "fullId": game.full_id}
    return {"status": 201, "body": body}


# --- challenges

def variant(key):
    """Variant: the key and a name made of it ("kingOfTheHill" -> "KingOfTheHill")."""
    return {"key": key, "name": key[0].upper() + key[1:]}


@control("lobby/challenge")
def challenge(args):
    cid = args.get("id") or games.new_id()
    challenger = args.get("challenger") or games.person("Stranger", 1500)
    speed = args.get("speed", "blitz")
    limit, inc = args.get("limit", 300), args.get("increment", 0)
    body = {"id": cid, "url": "https://lichess.org/" + cid, "status": "created",
            "challenger": challenger, "destUser": None,
            "variant": variant(args.get("variant", "standard")),
            "rated": bool(args.get("rated", False)),
            "timeControl": ({"type": "clock", "limit": limit, "increment": inc,
                             "show": "%d+%d" % (limit // 60, inc)} if limit is not None
                            else {"type": "unlimited"}),
            "color": "random", "finalColor": "white",
            "perf": {"icon": "", "name": (speed or "Unknown").capitalize()}}
    if args.get("direction", "in") is not None:
        body["direction"] = args.get("direction", "in")
    line = {"type": "challenge", "challenge": body, "compat": {"bot": False, "board": True}}
    if args.get("shape", "real") == "part":
        if speed is not None:
            line["game"] = {"speed": speed}
    elif speed is not None:
        body["speed"] = speed
    with COND:
        LOBBY.challenges[cid] = {"challenger": challenger, "limit": limit, "increment": inc,
                                 "rated": body["rated"]}
    return {"id": cid, "streams": send(args.get("user"), line)}


@route("POST", r"/api/challenge/([A-Za-z0-9]+)/accept")
def accept(req):
    if req.user is None:
        return None
    with COND:
        found = LOBBY.challenges.pop(req.match.group(1), None)
        announcing = LOBBY.config["announce"]
    if found is None:
        return {"status": 404, "body": fixtures.NOT_FOUND}
    limit = found["limit"]
    game = games.create_game(found["challenger"], player_of(req.user), rated=found["rated"],
                             initial_ms=limit * 1000 if limit is not None else None,
                             increment_ms=found["increment"] * 1000)
    if announcing:
        announce(game, req.user)
    return {"status": 200, "body": {"ok": True}}


# --- the rest of the control calls

@control("lobby/config")
def config(args):
    with COND:
        LOBBY.config.update(args)
    return None


@control("lobby/info")
def info(args):
    with COND:
        return dict(LOBBY.counts, eventOpen=len(LOBBY.streams), seeksOpen=len(LOBBY.seeks),
                    seeks=[s["form"] for s in LOBBY.seeks])


@control("lobby/announce")
def announce_control(args):
    game = games.lookup(args.get("id"))
    if not game:
        return {"ok": False, "error": "unknown game"}
    users = [args["user"]] if args.get("user") else [p["name"] for p in (game.white, game.black) if "name" in p]
    return {"ok": True, "streams": sum(announce(game, user) for user in users)}


@control("lobby/push")
def push(args):
    return {"ok": True, "streams": send(args.get("user"), args["line"])}


@control("lobby/flood")
def flood(args):
    user = args.get("user")
    with COND:
        targets = [f for u, f in LOBBY.streams.items() if user is None or u == user]
        for f in targets:
            f.flood = args["kind"]
        COND.notify_all()
        return {"ok": True, "streams": len(targets)}


@control("lobby/end")
def end(args):
    user = args.get("user")
    with COND:
        for u, f in LOBBY.streams.items():
            if user is None or u == user:
                f.end = args.get("how", "clean")
        COND.notify_all()
    return None


on_reset(reset)
