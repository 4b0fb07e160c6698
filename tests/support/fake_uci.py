#!/usr/bin/env python3
"""A fake UCI engine for tests: it records what it is sent and answers "go"
from a script.

Environment:
  FAKE_UCI_LOG      file that gets one line per line received or sent:
                    "<unix seconds>\t<in|out>\t<text>" (plus "start <pid>")
  FAKE_UCI_MOVES    script file, one answer per "go", consumed in order (the
                    file is rewritten, so a restarted engine goes on with the
                    next line):
                      MOVE          answer "bestmove MOVE"
                      die           exit with code 3 without answering
                      stall         never answer this search, not even "stop"
                      twice MOVE    answer "bestmove MOVE" two times
                      late MS MOVE  answer after MS milliseconds
  FAKE_UCI_DEFAULT  answer when the script is empty or missing ("(none)")
"""
import os
import sys
import threading
import time

LOG = os.environ.get("FAKE_UCI_LOG")
MOVES = os.environ.get("FAKE_UCI_MOVES")
DEFAULT = os.environ.get("FAKE_UCI_DEFAULT", "(none)")

lock = threading.Lock()


def log(direction, text):
    if not LOG:
        return
    with open(LOG, "a", encoding="utf-8") as f:
        f.write(f"{time.time():.6f}\t{direction}\t{text}\n")


def send(text):
    with lock:
        log("out", text)
        sys.stdout.write(text + "\n")
        sys.stdout.flush()


def next_answer():
    if not MOVES or not os.path.exists(MOVES):
        return DEFAULT
    with open(MOVES, encoding="utf-8") as f:
        lines = [line.strip() for line in f if line.strip()]
    if not lines:
        return DEFAULT
    with open(MOVES, "w", encoding="utf-8") as f:
        f.write("".join(line + "\n" for line in lines[1:]))
    return lines[0]


def answer_go():
    words = next_answer().split()
    if words[0] == "die":
        log("out", "die")
        sys.stdout.flush()
        os._exit(3)
    if words[0] == "stall":
        return
    if words[0] == "twice" and len(words) > 1:
        send(f"bestmove {words[1]}")
        send(f"bestmove {words[1]}")
    elif words[0] == "late" and len(words) > 2:
        threading.Timer(int(words[1]) / 1000.0, send, [f"bestmove {words[2]}"]).start()
    else:
        send(f"bestmove {words[0]}")


def main():
    log("start", str(os.getpid()))
    for raw in sys.stdin:
        line = raw.strip()
        with lock:
            log("in", line)
        if line == "uci":
            send("id name FakeUCI")
            send("id author tests")
            send("option name Skill Level type spin default 20 min 0 max 20")
            send("uciok")
        elif line == "isready":
            send("readyok")
        elif line.startswith("go"):
            answer_go()
        elif line == "quit":
            break
    return 0


if __name__ == "__main__":
    sys.exit(main())
