"""The route hook: feature modules add the server's endpoints here.

Each module named routes_<area>.py beside this file is imported at start and
registers its handlers:

    from routes import route, control, on_reset

    @route("POST", r"/api/token")
    def token(req):            # req: see Request below
        return {"status": 200, "body": {...}}   # a RESPONSE, as for scripts

A handler answers with a RESPONSE dict (the shape scripts use), or None to
let the next route (and finally the built-in answers) take the request. A
RESPONSE {"custom": fn} hands the connection to fn(handler), which writes the
whole answer itself (for streams that follow a game or a seek).

Scripts queued by a test take precedence over routes. @control("name")
handles POST /_control/name with the decoded JSON body as its argument and
returns a JSON value for the answer (None: {"ok": true}). on_reset(fn) runs
fn on /_control/reset.
"""

import re
from urllib.parse import parse_qs

ROUTES = []
CONTROLS = {}
RESETS = []


class Request:
    def __init__(self, handler, method, path, query, body, user, token, match):
        self.handler = handler  # the BaseHTTPRequestHandler of the connection
        self.method = method
        self.path = path
        self.query_text = query
        self.query = parse_qs(query, keep_blank_values=True)
        self.headers = handler.headers
        self.body = body  # bytes
        self.user = user  # the account name of the Bearer token, or None
        self.token = token  # the Bearer token, or None
        self.match = match  # the path's regex match

    def form(self):
        return {k: v[-1] for k, v in parse_qs(self.body.decode("utf-8", "replace"),
                                              keep_blank_values=True).items()}

    def arg(self, name, default=None):
        values = self.query.get(name)
        return values[-1] if values else default


def route(method, pattern):
    regex = re.compile(pattern)

    def add(fn):
        ROUTES.append((method, regex, fn))
        return fn
    return add


def control(name):
    def add(fn):
        CONTROLS[name] = fn
        return fn
    return add


def on_reset(fn):
    RESETS.append(fn)
    return fn


def find(handler, method, path, query, body, user, token):
    for m, regex, fn in ROUTES:
        if m != method:
            continue
        match = regex.fullmatch(path)
        if match:
            answer = fn(Request(handler, method, path, query, body, user, token, match))
            if answer is not None:
                return answer
    return None
