"""The fake server's games: one registry that the lobby, the game-start step
and the game screen share.

A Game holds what the server knows of one game (players, clock, moves,
status, draw offers) and the game streams that follow it. Each open stream is
a Follower with its own queue: a line pushed while a stream is open reaches
every open stream of that game; a stream opened later starts with a fresh
"gameFull" that carries the current state, as the real server does.

Player shapes (GameEventPlayer):
  a person  {"id": "bobby", "name": "Bobby", "title": "FM" | None,
             "rating": 1800, "provisional": True}
  the AI    {"aiLevel": 8}
"""

import random
import string
import threading
import time

START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"

# One lock for the registry and every game's condition.
LOCK = threading.RLock()
GAMES = {}


def new_id(length=8):
    return "".join(random.choice(string.ascii_letters + string.digits) for _ in range(length))


def person(name, rating=1500, title=None, provisional=False):
    player = {"id": name.lower(), "name": name, "title": title, "rating": rating}
    if provisional:
        player["provisional"] = True
    return player


def ai(level):
    return {"aiLevel": level}


def speed_of(initial_ms, increment_ms):
    """The server's speed from the estimated game time (initial + 40 increments)."""
    if initial_ms is None:
        return "correspondence"
    estimate = initial_ms / 1000 + 40 * (increment_ms or 0) / 1000
    if estimate < 30:
        return "ultraBullet"
    if estimate < 180:
        return "bullet"
    if estimate < 480:
        return "blitz"
    if estimate < 1500:
        return "rapid"
    return "classical"


class Follower:
    """One open game stream: its queue of lines and how it is to end."""

    def __init__(self):
        self.queue = []
        self.end = None  # None while open; "clean" or "drop"
        self.flood = None  # a FLOODS kind: the stream floods the client until it goes


class Game:
    def __init__(self, white, black, rated=False, initial_ms=600000, increment_ms=0,
                 speed=None, fen=START_FEN, moves="", status="started", game_id=None,
                 source=None):
        self.id = game_id or new_id()
        self.full_id = self.id + new_id(4)
        self.white = white
        self.black = black
        self.rated = rated
        # None: a game without a clock (correspondence).
        self.clock = None if initial_ms is None else {"initial": initial_ms, "increment": increment_ms}
        self.speed = speed or speed_of(initial_ms, increment_ms)
        self.initial_fen = "startpos" if fen == START_FEN else fen
        self.fen = fen  # the current position, as the event stream announces it
        self.moves = moves.split() if isinstance(moves, str) else list(moves)
        self.status = status
        self.winner = None
        self.wdraw = False
        self.bdraw = False
        self.wtime = initial_ms if initial_ms is not None else 2 ** 31 - 1
        self.btime = self.wtime
        self.source = source or ("ai" if "aiLevel" in white or "aiLevel" in black else "lobby")
        self.created_at = int(time.time() * 1000)
        self.cond = threading.Condition(LOCK)
        self.followers = []
        # Lines (text or JSON values, or {"data", "delayMs"}) that the next
        # stream to open sends: "before" its gameFull, "after" it; "splitMs"
        # sends the gameFull in two chunks that far apart.
        self.next_stream = {}
        self.streams_opened = 0
        self.streams_closed = 0
        self.aborted = False

    # --- shapes of the API description

    def state(self):
        """GameStateEvent."""
        inc = self.clock["increment"] if self.clock else 0
        state = {"type": "gameState", "moves": " ".join(self.moves), "wtime": self.wtime,
                 "btime": self.btime, "winc": inc, "binc": inc, "status": self.status}
        if self.winner:
            state["winner"] = self.winner
        if self.wdraw:
            state["wdraw"] = True
        if self.bdraw:
            state["bdraw"] = True
        return state

    def full(self):
        """GameFullEvent, the first line of every game stream."""
        event = {
            "id": self.id,
            "variant": {"key": "standard", "name": "Standard", "short": "Std"},
            "speed": self.speed,
            "perf": {"name": self.speed[0].upper() + self.speed[1:]},
            "rated": self.rated,
            "createdAt": self.created_at,
            "white": self.white,
            "black": self.black,
            "initialFen": self.initial_fen,
            "type": "gameFull",
            "state": self.state(),
        }
        if self.clock:
            event["clock"] = dict(self.clock)
        else:
            event["daysPerTurn"] = 3
        return event

    def color_of(self, user):
        if self.white.get("name") == user:
            return "white"
        if self.black.get("name") == user:
            return "black"
        return None

    def event_info(self, user):
        """GameEventInfo of a "gameStart" line for that user."""
        color = self.color_of(user) or "white"
        other = self.black if color == "white" else self.white
        if "aiLevel" in other:
            opponent = {"id": None, "username": "AI level %d" % other["aiLevel"], "ai": other["aiLevel"]}
        else:
            opponent = {"id": other.get("id"), "username": other.get("name"), "rating": other.get("rating")}
        me = self.white if color == "white" else self.black
        white_to_move = len(self.moves) % 2 == 0
        info = {
            "fullId": self.full_id,
            "gameId": self.id,
            "fen": self.fen,
            "color": color,
            "lastMove": self.moves[-1] if self.moves else "",
            "source": self.source,
            "status": {"id": 20, "name": self.status},
            "variant": {"key": "standard", "name": "Standard"},
            "speed": self.speed,
            "perf": self.speed,
            "rated": self.rated,
            "hasMoved": False,
            "opponent": opponent,
            "isMyTurn": white_to_move == (color == "white"),
            "compat": {"bot": False, "board": True},
            "id": self.id,
        }
        if self.clock:
            info["secondsLeft"] = (self.wtime if color == "white" else self.btime) // 1000
        if "rating" in me:
            info["rating"] = me["rating"]
        return info

    def as_dict(self):
        """What the control calls answer about a game."""
        with LOCK:
            return {"id": self.id, "fullId": self.full_id, "white": self.white, "black": self.black,
                    "rated": self.rated, "speed": self.speed, "clock": self.clock, "fen": self.fen,
                    "moves": list(self.moves), "status": self.status, "winner": self.winner,
                    "wdraw": self.wdraw, "bdraw": self.bdraw, "aborted": self.aborted,
                    "streamsOpen": len(self.followers), "streamsOpened": self.streams_opened,
                    "streamsClosed": self.streams_closed}

    # --- the streams

    def push(self, line):
        """Sends a line (text, or a JSON value) to every open stream; returns how many."""
        with self.cond:
            for f in self.followers:
                f.queue.append(line)
            self.cond.notify_all()
            return len(self.followers)

    def push_state(self):
        """Sends the current state; a game that has ended then closes its streams."""
        with self.cond:
            count = self.push(self.state())
            if self.status not in ("created", "started"):
                self.end_streams("clean")
            return count

    def end_streams(self, how="clean"):
        with self.cond:
            for f in self.followers:
                f.end = how
            self.cond.notify_all()

    def attach(self):
        with self.cond:
            f = Follower()
            self.followers.append(f)
            self.streams_opened += 1
            script, self.next_stream = self.next_stream, {}
            return f, script

    def detach(self, follower):
        with self.cond:
            if follower in self.followers:
                self.followers.remove(follower)
                self.streams_closed += 1
            self.cond.notify_all()

    def update(self, **fields):
        """Changes state fields (moves, wtime, btime, status, winner, wdraw, bdraw, fen)."""
        with LOCK:
            for key, value in fields.items():
                if key == "moves":
                    value = value.split() if isinstance(value, str) else list(value)
                if not hasattr(self, key):
                    raise KeyError(key)
                setattr(self, key, value)


def create_game(white, black, **options):
    """Makes and registers a game; options as Game takes them."""
    game = Game(white, black, **options)
    with LOCK:
        GAMES[game.id] = game
    return game


def lookup(game_id):
    with LOCK:
        return GAMES.get(game_id)


def games_of(user, status="started"):
    """The user's games of that status, oldest first."""
    with LOCK:
        return [g for g in GAMES.values() if g.color_of(user) and g.status == status]


def reset():
    with LOCK:
        for game in GAMES.values():
            game.end_streams("drop")
        GAMES.clear()


# --- Plumbing of held streams (game streams, the event stream, a seek).

import json as _json
import select as _select
import socket as _socket
import struct as _struct

NDJSON = "application/x-ndjson"
POLL_S = 0.05  # how often a held stream looks for new lines and a gone client
FLOOD_LIMIT = 256 * 1024 * 1024  # a flood stops by itself (then drops) if the client stays
FLOOD_BLOCK = 64 * 1024
JUNK_LINE = '{"type":"noise"}\n'
# "line": one line that never ends; "junk": short lines of a type nobody knows.
FLOODS = {"line": "x" * FLOOD_BLOCK, "junk": JUNK_LINE * (FLOOD_BLOCK // len(JUNK_LINE))}


def line_text(line):
    """A stream line as text with its line break: text stays, JSON is encoded."""
    if isinstance(line, str):
        return line if line.endswith("\n") else line + "\n"
    return _json.dumps(line, separators=(",", ":")) + "\n"


def open_chunked(handler, status=200, content_type=NDJSON):
    handler.send_response(status)
    handler.send_header("Content-Type", content_type)
    handler.send_header("Transfer-Encoding", "chunked")
    handler.end_headers()
    handler.wfile.flush()


def write_chunk(handler, text):
    raw = text.encode()
    if raw:
        handler.wfile.write(b"%x\r\n" % len(raw) + raw + b"\r\n")
        handler.wfile.flush()


def client_gone(handler):
    """True once the client has closed its side of the connection."""
    conn = handler.connection
    try:
        readable, _, _ = _select.select([conn], [], [], 0)
        if not readable:
            return False
        return _socket.socket.recv(conn, 1, _socket.MSG_PEEK) == b""
    except (OSError, ValueError):
        return True


def finish(handler, how="clean"):
    """Ends a chunked answer: "clean" with its last chunk, "drop" by closing."""
    handler.close_connection = True
    if how == "clean":
        handler.wfile.write(b"0\r\n\r\n")
        handler.wfile.flush()
        return
    time.sleep(0.05)  # let the client take in what was sent first
    try:
        if how == "reset":
            handler.connection.setsockopt(_socket.SOL_SOCKET, _socket.SO_LINGER, _struct.pack("ii", 1, 0))
        handler.connection.shutdown(_socket.SHUT_RDWR)
    except OSError:
        pass


def pause(handler, seconds):
    """Waits, but gives up with ConnectionAbortedError once the client has gone."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        if client_gone(handler):
            raise ConnectionAbortedError("the client closed the connection")
        time.sleep(min(POLL_S, max(0.0, deadline - time.time())))


def send_lines(handler, lines):
    """Writes scripted lines: text or JSON values, or {"data", "delayMs"}."""
    for item in lines:
        if isinstance(item, dict) and "data" in item:
            if item.get("delayMs"):
                pause(handler, item["delayMs"] / 1000)
            write_chunk(handler, line_text(item["data"]))
        else:
            write_chunk(handler, line_text(item))


def flood(handler, kind):
    """Writes a FLOODS kind as fast as it goes until the client leaves (an
    OSError) or FLOOD_LIMIT bytes have gone; then drops the connection."""
    block = FLOODS[kind]
    for _ in range(FLOOD_LIMIT // len(block)):
        write_chunk(handler, block)
    finish(handler, "drop")


def hold(handler, follower, cond, keep_alive_s, gone):
    """Writes what a held stream's follower gets until it is ended or the
    client goes, with a keep-alive line after keep_alive_s idle; a follower's
    flood ends it. gone() runs at the end either way. cond guards the follower
    (a Condition on LOCK)."""
    last = time.time()
    try:
        while True:
            if follower.flood:
                return flood(handler, follower.flood)
            if getattr(follower, "stall_until", 0) > time.time():
                # A stalled link (game/stall): nothing, not even keep-alive lines.
                if client_gone(handler):
                    return None
                time.sleep(POLL_S)
                last = time.time()
                continue
            with cond:
                if not follower.queue and follower.end is None:
                    cond.wait(timeout=POLL_S)
                items, follower.queue = follower.queue, []
                end = follower.end
            for item in items:
                write_chunk(handler, line_text(item))
                last = time.time()
            if end:
                return finish(handler, end)
            if client_gone(handler):
                return None
            if time.time() - last >= keep_alive_s:
                write_chunk(handler, "\n")
                last = time.time()
    except OSError:  # the client went first
        return None
    finally:
        handler.close_connection = True
        gone()
