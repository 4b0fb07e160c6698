"""Playing a game on the fake server: moves checked by chess.js, running
clocks with increments, a scripted opponent, draws, resignation and the
exported game (games.py holds the games, routes_game.py their streams).

  POST api/board/game/{id}/move/{uci}  {"ok":true}, or 400 {"error"} for an
                                       illegal move, a move out of turn or in a
                                       finished game (so also for a resent move
                                       already played); 404 unknown game
  POST api/board/game/{id}/resign      the other side wins ("resign")
  POST api/board/game/{id}/draw/yes    accepts the opponent's offer ("draw"),
                                       else offers one (the user's flag set)
  POST api/board/game/{id}/draw/no     declines the opponent's offer
  GET  game/export/{id}                PGN; WhiteRatingDiff and BlackRatingDiff
                                       only for rated games between people

Clocks run for the side to move from the second move on; a move adds the
increment to its mover. Every change pushes a gameState line to the game's
open streams (a final status closes them).

Control (POST /_control/NAME, JSON body with the game's "id"):
  game/opponent   {"replies": [MOVE or {"move", "delayMs", "together"}]}: the
                  opponent's answers to the next user moves, in order;
                  "together": the user's move and this answer come in one state
  game/faults     {"faults": [FAULT]} for the next move requests, in order:
                  "drop" (connection reset, move not played), "lose" (played,
                  then the connection reset instead of the answer), "refuse"
                  (400 although legal), {"holdMs": n} (answer held that long)
  game/play       {"move"}: a move of whoever is to move, pushed at once
  game/offer      {"side": "white"|"black", "flag": bool, "chat": bool}: a draw
                  offer by state flag and/or by a "lichess" chat line
  game/drawReply  {"reply": "accept"|"decline"|null}: the answer to the user's offer
  game/ratingDiff {"white": "+7", "black": "-7"}: the export's rating changes
  game/stall      {"seconds": n}: the open streams send nothing for that long
  game/fen        -> {"fen": the position after the moves by chess.js, "moves",
                  "wtime", "btime"}
"""

import json
import os
import subprocess
import threading
import time

import fixtures
import games
from routes import control, route

HERE = os.path.dirname(os.path.abspath(__file__))
RUNNING = ("created", "started")
DECLINE_DELAY_S = 0.2
DEFAULT_DIFF = 7


class Rules:
    """chess.js in a node process, one JSON line per question."""

    def __init__(self):
        self.lock = threading.Lock()
        self.proc = None

    def ask(self, request):
        with self.lock:
            if self.proc is None or self.proc.poll() is not None:
                self.proc = subprocess.Popen(["node", os.path.join(HERE, "chess_rules.mjs")], cwd=HERE,
                                             stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
            try:
                self.proc.stdin.write(json.dumps(request) + "\n")
                self.proc.stdin.flush()
                return json.loads(self.proc.stdout.readline())
            except (OSError, ValueError):
                return {"ok": False, "error": "no chess rules: run npm ci in tests/fakeserver"}


RULES = Rules()
# Started now, before any request: a fork in the middle of answering one
# disturbs the connections the server has open.
RULES.ask({"fen": games.START_FEN})


class Play:
    """What a game needs for play beyond games.Game."""

    def __init__(self):
        self.turn_since = None  # when the running clock last settled; None: stopped
        self.replies = []
        self.faults = []
        self.draw_reply = None
        self.rating_diff = None


def play_of(game):
    with games.LOCK:
        if not hasattr(game, "play"):
            game.play = Play()
        return game.play


def start_fen(game):
    return games.START_FEN if game.initial_fen == "startpos" else game.initial_fen


def side_to_move(game):
    white_first = start_fen(game).split()[1:2] != ["b"]
    return "white" if (len(game.moves) % 2 == 0) == white_first else "black"


def other(side):
    return "black" if side == "white" else "white"


def settle(game):
    """Takes the time since the last settling off the running clock."""
    p = play_of(game)
    now = time.time()
    if p.turn_since is not None and game.clock and game.status in RUNNING:
        spent = int((now - p.turn_since) * 1000)
        if side_to_move(game) == "white":
            game.wtime -= spent
        else:
            game.btime -= spent
    p.turn_since = now if p.turn_since is not None else None


def push(game):
    with games.LOCK:
        settle(game)
    game.push_state()


def apply_move(game, uci):
    """Plays a move of the side to move; an error text when it is refused."""
    with games.LOCK:
        if game.status not in RUNNING:
            return "Not your turn, or game already over"
        answer = RULES.ask({"fen": start_fen(game), "moves": game.moves, "move": uci})
        if not answer["ok"]:
            return answer["error"]
        p = play_of(game)
        settle(game)
        mover = side_to_move(game)
        if game.clock and len(game.moves) >= 2:
            if mover == "white":
                game.wtime += game.clock["increment"]
            else:
                game.btime += game.clock["increment"]
        game.moves.append(uci)
        game.fen = answer["fen"]
        game.status = "started"
        p.turn_since = time.time() if len(game.moves) >= 2 else None
        if answer["end"]:
            game.status = answer["end"]
            game.winner = mover if answer["end"] == "mate" else None
            p.turn_since = None
        return None


def reply_later(game):
    """The scripted opponent's next answer, after its delay."""
    p = play_of(game)
    with games.LOCK:
        if not p.replies or game.status not in RUNNING:
            return False
        reply = p.replies.pop(0)
    if isinstance(reply, str):
        reply = {"move": reply}

    def run():
        time.sleep(reply.get("delayMs", 0) / 1000)
        apply_move(game, reply["move"])
        push(game)

    threading.Thread(target=run, daemon=True).start()
    return bool(reply.get("together"))


def lookup_or_404(req):
    game = games.lookup(req.match.group(1))
    return game, (None if game else {"status": 404, "body": fixtures.NOT_FOUND})


@route("POST", r"/api/board/game/([A-Za-z0-9]+)/move/([A-Za-z0-9]+)")
def move(req):
    if req.user is None:
        return None
    game, missing = lookup_or_404(req)
    if missing:
        return missing
    p = play_of(game)
    with games.LOCK:
        fault = p.faults.pop(0) if p.faults else None
    if fault == "drop":
        return {"abort": True}
    if isinstance(fault, dict) and fault.get("holdMs"):
        time.sleep(fault["holdMs"] / 1000)
    uci = req.match.group(2)
    with games.LOCK:
        mine = game.color_of(req.user) == side_to_move(game)
        refused = fault == "refuse"
    if refused:
        return {"status": 400, "body": {"error": "Piece on %s cannot move to %s" % (uci[:2], uci[2:4])}}
    error = apply_move(game, uci) if mine else "Not your turn, or game already over"
    if error:
        return {"status": 400, "body": {"error": error}}
    if not reply_later(game):
        push(game)
    if fault == "lose":
        return {"abort": True}
    return {"status": 200, "body": {"ok": True}}


@route("POST", r"/api/board/game/([A-Za-z0-9]+)/resign")
def resign(req):
    if req.user is None:
        return None
    game, missing = lookup_or_404(req)
    if missing:
        return missing
    with games.LOCK:
        side = game.color_of(req.user)
        if game.status not in RUNNING or side is None:
            return {"status": 400, "body": {"error": "This game cannot be resigned"}}
        settle(game)
        game.status = "resign"
        game.winner = other(side)
        play_of(game).turn_since = None
    game.push_state()
    return {"status": 200, "body": {"ok": True}}


def chat(game, text):
    game.push({"type": "chatLine", "room": "player", "username": "lichess", "text": text})


@route("POST", r"/api/board/game/([A-Za-z0-9]+)/draw/(yes|no)")
def draw(req):
    if req.user is None:
        return None
    game, missing = lookup_or_404(req)
    if missing:
        return missing
    answer = req.match.group(2)
    p = play_of(game)
    with games.LOCK:
        side = game.color_of(req.user)
        if game.status not in RUNNING or side is None:
            return {"status": 400, "body": {"error": "This game is over"}}
        theirs = "bdraw" if side == "white" else "wdraw"
        mine = "wdraw" if side == "white" else "bdraw"
        offered = getattr(game, theirs)
        if answer == "yes" and offered:
            game.status = "draw"
            game.winner = None
            game.wdraw = game.bdraw = False
            p.turn_since = None
        elif answer == "yes":
            setattr(game, mine, True)
        else:
            setattr(game, theirs, False)
        reply = p.draw_reply if answer == "yes" and not offered else None
    push(game)
    if reply:
        def run():
            time.sleep(DECLINE_DELAY_S)
            with games.LOCK:
                setattr(game, mine, False)
                if reply == "accept":
                    game.status = "draw"
                    p.turn_since = None
            if reply == "decline":
                chat(game, "%s declines draw" % other(side).capitalize())
            push(game)
        threading.Thread(target=run, daemon=True).start()
    return {"status": 200, "body": {"ok": True}}


def result_of(game):
    if game.winner == "white":
        return "1-0"
    if game.winner == "black":
        return "0-1"
    return "1/2-1/2" if game.status in ("draw", "stalemate", "outoftime") else "*"


def pgn(game):
    with games.LOCK:
        sans = RULES.ask({"fen": start_fen(game), "moves": [], "sans": list(game.moves)}).get("sans", [])
        name = lambda p: p.get("name") or "lichess AI level %d" % p.get("aiLevel", 1)
        tags = [("Event", ("Rated " if game.rated else "Casual ") + game.speed + " game"),
                ("Site", "http://127.0.0.1/" + game.id), ("Date", time.strftime("%Y.%m.%d")),
                ("White", name(game.white)), ("Black", name(game.black)), ("Result", result_of(game))]
        for side, player in (("White", game.white), ("Black", game.black)):
            if "rating" in player:
                tags.append((side + "Elo", str(player["rating"])))
        people = "aiLevel" not in game.white and "aiLevel" not in game.black
        if game.rated and people:
            diff = play_of(game).rating_diff
            if diff is None:
                w = DEFAULT_DIFF if game.winner == "white" else -DEFAULT_DIFF if game.winner else 0
                diff = {"white": "%+d" % w, "black": "%+d" % -w}
            tags += [("WhiteRatingDiff", diff["white"]), ("BlackRatingDiff", diff["black"])]
        tags.append(("Variant", "Standard"))
        if game.clock:
            tags.append(("TimeControl", "%d+%d" % (game.clock["initial"] // 1000, game.clock["increment"] // 1000)))
        body = []
        for i, san in enumerate(sans):
            body.append(("%d. " % (i // 2 + 1) if i % 2 == 0 else "") + san)
        text = "".join('[%s "%s"]\n' % tag for tag in tags)
        return text + "\n" + " ".join(body + [result_of(game)]) + "\n\n\n"


@route("GET", r"/game/export/([A-Za-z0-9]+)")
def export(req):
    game, missing = lookup_or_404(req)
    if missing:
        return missing
    return {"status": 200, "contentType": "application/x-chess-pgn", "body": pgn(game)}


def with_game(fn):
    def run(args):
        game = games.lookup(args.get("id"))
        if game is None:
            return {"ok": False, "error": "unknown game"}
        return fn(game, args)
    return run


@control("game/opponent")
@with_game
def opponent(game, args):
    with games.LOCK:
        play_of(game).replies.extend(args.get("replies", []))


@control("game/faults")
@with_game
def faults(game, args):
    with games.LOCK:
        play_of(game).faults.extend(args.get("faults", []))


@control("game/play")
@with_game
def play(game, args):
    error = apply_move(game, args["move"])
    if error:
        return {"ok": False, "error": error}
    push(game)
    return {"ok": True, "fen": game.fen}


@control("game/offer")
@with_game
def offer(game, args):
    side = args.get("side", "black")
    if args.get("flag", True):
        with games.LOCK:
            setattr(game, "wdraw" if side == "white" else "bdraw", True)
        push(game)
    if args.get("chat", False):
        chat(game, "%s offers draw" % side.capitalize())


@control("game/drawReply")
@with_game
def draw_reply(game, args):
    with games.LOCK:
        play_of(game).draw_reply = args.get("reply")


@control("game/ratingDiff")
@with_game
def rating_diff(game, args):
    with games.LOCK:
        play_of(game).rating_diff = {"white": args["white"], "black": args["black"]}


@control("game/stall")
@with_game
def stall(game, args):
    until = time.time() + args.get("seconds", 30)
    with games.LOCK:
        for f in game.followers:
            f.stall_until = until


@control("game/fen")
@with_game
def fen(game, args):
    with games.LOCK:
        # A game made with moves already played gets its position here.
        game.fen = RULES.ask({"fen": start_fen(game), "moves": game.moves})["fen"]
        return {"fen": game.fen, "moves": list(game.moves), "wtime": game.wtime, "btime": game.btime}

