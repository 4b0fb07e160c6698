"""Answer bodies shaped as the server's API description gives them."""

import time


def account(username):
    """GET api/account (UserExtended), trimmed to the members clients read."""
    return {
        "id": username.lower(),
        "username": username,
        "perfs": {
            "bullet": {"games": 100, "rating": 1645, "rd": 91, "prog": 19},
            "blitz": {"games": 38, "rating": 1629, "rd": 103, "prog": -9},
            "rapid": {"games": 83, "rating": 1678, "rd": 120, "prog": 19, "prov": True},
            "classical": {"games": 84, "rating": 1774, "rd": 62, "prog": 35},
        },
        "createdAt": 1579834692439,
        "seenAt": 1742072973388,
        "playTime": {"total": 18019, "tv": 0},
        "url": "https://lichess.org/@/" + username,
        "count": {"all": 4841, "rated": 3872, "draw": 517, "loss": 2216, "win": 2108,
                  "bookmark": 0, "playing": 0, "import": 0, "me": 0},
        "followable": True,
        "following": False,
        "blocking": False,
    }


def player(user_id, name, rating):
    """GameEventPlayer."""
    return {"id": user_id, "name": name, "title": None, "rating": rating}


def game_state(moves="", wtime=900000, btime=900000, winc=0, binc=0, status="started", **extra):
    """GameStateEvent."""
    state = {"type": "gameState", "moves": moves, "wtime": wtime, "btime": btime,
             "winc": winc, "binc": binc, "status": status}
    state.update(extra)
    return state


def game_full(game_id, white, black, speed="rapid", rated=False, initial=900000,
              increment=0, state=None):
    """GameFullEvent, the first line of a game stream."""
    return {
        "id": game_id,
        "variant": {"key": "standard", "name": "Standard", "short": "Std"},
        "speed": speed,
        "perf": {"name": speed.capitalize()},
        "rated": rated,
        "createdAt": int(time.time() * 1000),
        "white": white,
        "black": black,
        "initialFen": "startpos",
        "clock": {"initial": initial, "increment": increment},
        "type": "gameFull",
        "state": state or game_state(wtime=initial, btime=initial, winc=increment, binc=increment),
    }


NO_SUCH_TOKEN = {"error": "No such token"}
NOT_FOUND = {"error": "Not found."}
