"""The server's OAuth 2 endpoints (authorization code with PKCE, S256).

  GET  /                   a plain page
  GET  /oauth              checks its query as the API description gives it,
                           keeps the challenge and answers as the test planned
  POST /api/token          a real S256 check against the code's challenge,
                           the same redirect_uri and client_id, single-use
                           codes that live CODE_LIFETIME_S
  DELETE /api/token        revokes the Bearer token: api/account refuses it
  GET  /done, /app/...     plain pages a planned page may navigate to

Steering (POST /_control/<name>):

  oauth        {"plans": [PLAN...], "user": name}  plans for the next visits
               of the authorization page, one each; without one a visit is
               approved at once. PLAN: {"delayMs": n, "redirect": TEMPLATE}
               answers 302; {"delayMs": n, "page": [TEMPLATE...], "stepMs": n}
               answers a page that goes to each address in turn.
               TEMPLATE holds {redirect_uri}, {state}, {base} and {code}, a
               fresh code for the visit's challenge at each place.
  oauth_state  -> {"visits": [query...], "codes": [...], "tokens": [...],
                   "revoked": [...], "exchanges": n (tokens handed out)}
                  codes and tokens in the order they were handed out

With QUENNET_AUDIT_DIR set, every code and token handed out and every code
verifier received is written there, for the check that none of them ever
shows up where the app writes.
"""

import base64
import hashlib
import json
import os
import re
import secrets
import threading
import time

import __main__
from routes import control, on_reset, route

CODE_LIFETIME_S = 60
TOKEN_LIFETIME_S = 31536000
DEFAULT_USER = "Bobby"
DEFAULT_STEP_MS = 300
APPROVE = {"redirect": "{redirect_uri}?code={code}&state={state}"}
CHALLENGE = re.compile(r"[A-Za-z0-9_-]{43,128}")
VERIFIER = re.compile(r"[A-Za-z0-9._~-]{43,128}")
PLAIN_PAGE = "<!doctype html><html><body><p>fake server</p></body></html>"

LOCK = threading.Lock()


class OAuth:
    def __init__(self):
        self.reset()

    def reset(self):
        self.plans = []
        self.user = DEFAULT_USER
        self.codes = {}  # code -> {challenge, redirect_uri, client_id, issued, used}
        self.issued = []
        self.visits = []
        self.tokens = []
        self.revoked = []


STATE = OAuth()


@on_reset
def reset():
    with LOCK:
        STATE.reset()


def audit(kind, value):
    folder = os.environ.get("QUENNET_AUDIT_DIR")
    if not folder or not value:
        return
    os.makedirs(folder, exist_ok=True)
    with LOCK, open(os.path.join(folder, "secrets-%d.txt" % os.getpid()), "a") as out:
        out.write("%s %s\n" % (kind, value))


def random_word(prefix):
    return prefix + secrets.token_hex(16)


def s256(verifier):
    digest = hashlib.sha256(verifier.encode("ascii")).digest()
    return base64.urlsafe_b64encode(digest).decode("ascii").rstrip("=")


def page(status, text):
    return {"status": status, "contentType": "text/html", "body": text}


def oauth_error(description):
    return {"status": 400, "body": {"error": "invalid_grant", "error_description": description}}


@control("oauth")
def plan(args):
    with LOCK:
        STATE.plans.extend(args.get("plans", []))
        STATE.user = args.get("user", STATE.user)


@control("oauth_state")
def oauth_state(_args):
    with LOCK:
        return {"visits": STATE.visits, "codes": STATE.issued, "tokens": STATE.tokens, "revoked": STATE.revoked,
                "exchanges": len(STATE.tokens)}


@route("GET", r"/|/done|/app/.*")
def plain(_req):
    return page(200, PLAIN_PAGE)


def query_fault(req):
    """What is wrong with an authorization request, or None."""
    if req.arg("response_type") != "code":
        return "response_type must be code"
    if not req.arg("client_id"):
        return "client_id is required"
    if not req.arg("redirect_uri"):
        return "redirect_uri is required"
    if req.arg("code_challenge_method") != "S256":
        return "code_challenge_method must be S256"
    if not CHALLENGE.fullmatch(req.arg("code_challenge") or ""):
        return "code_challenge must be BASE64URL(SHA256(code_verifier))"
    return None


def fill(template, req, base):
    """The template's address; each {code} is a fresh code for this visit."""
    text = template.replace("{redirect_uri}", req.arg("redirect_uri"))
    text = text.replace("{state}", req.arg("state") or "").replace("{base}", base)
    while "{code}" in text:
        code = random_word("liu_")
        with LOCK:
            STATE.codes[code] = {"challenge": req.arg("code_challenge"),
                                 "redirect_uri": req.arg("redirect_uri"),
                                 "client_id": req.arg("client_id"),
                                 "issued": time.time(), "used": False}
            STATE.issued.append(code)
        audit("code", code)
        text = text.replace("{code}", code, 1)
    return text


@route("GET", r"/oauth")
def authorize(req):
    fault = query_fault(req)
    with LOCK:
        STATE.visits.append({k: v[-1] for k, v in req.query.items()})
        chosen = STATE.plans.pop(0) if STATE.plans else APPROVE
    if fault:
        return page(400, "<p>invalid request: %s</p>" % fault)
    if chosen.get("delayMs"):
        time.sleep(chosen["delayMs"] / 1000)
    base = "http://%s/" % req.headers.get("Host", "127.0.0.1")
    if "redirect" in chosen:
        return {"status": 302, "headers": {"Location": fill(chosen["redirect"], req, base)},
                "contentType": "text/html", "body": ""}
    steps = [fill(t, req, base) for t in chosen.get("page", [])]
    script = ("var steps = %s; var i = 0;"
              "function next() { if (i < steps.length) { window.location.href = steps[i++];"
              " setTimeout(next, %d); } }"
              "setTimeout(next, %d);") % (json.dumps(steps), chosen.get("stepMs", DEFAULT_STEP_MS),
                                           chosen.get("stepMs", DEFAULT_STEP_MS))
    return page(200, "<!doctype html><html><body><p>Authorize?</p><script>%s</script></body></html>" % script)


@route("POST", r"/api/token")
def token(req):
    form = req.form()
    audit("verifier", form.get("code_verifier"))
    if form.get("grant_type") != "authorization_code":
        return {"status": 400, "body": {"error": "unsupported_grant_type"}}
    with LOCK:
        grant = STATE.codes.get(form.get("code", ""))
        fresh = grant and not grant["used"] and time.time() - grant["issued"] <= CODE_LIFETIME_S
        if grant:
            grant["used"] = True
    if not fresh:
        return oauth_error("unknown, used or expired authorization code")
    if form.get("redirect_uri") != grant["redirect_uri"] or form.get("client_id") != grant["client_id"]:
        return oauth_error("redirect_uri or client_id does not match the authorization")
    verifier = form.get("code_verifier", "")
    if not VERIFIER.fullmatch(verifier) or s256(verifier) != grant["challenge"]:
        return oauth_error("hash of code_verifier does not match code_challenge")
    access = random_word("lio_")
    audit("token", access)
    with LOCK:
        STATE.tokens.append(access)
        user = STATE.user
    with __main__.STATE.lock:
        __main__.STATE.tokens[access] = user
    return {"status": 200, "body": {"token_type": "Bearer", "access_token": access,
                                    "expires_in": TOKEN_LIFETIME_S}}


@route("DELETE", r"/api/token")
def revoke(req):
    with __main__.STATE.lock:
        known = req.token is not None and __main__.STATE.tokens.pop(req.token, None) is not None
    if not known:
        return {"status": 401, "body": {"error": "No such token"}}
    with LOCK:
        STATE.revoked.append(req.token)
    return {"status": 204, "contentType": "text/plain", "body": ""}
