"""The information site's HTTP entry on the web responder of web_answers.py
(Python 3 standard library only).

  /info/Info.dll?<query>  the information server's entry: a query that begins
                          with PimInfoCommand (then "&" or "=" and the request)
                          is answered with a GBK text of the market model (its
                          date, its securities' count and the request as it
                          came); any other query gets 404
  /setup/Setup.EXE        the update's setup program: the bytes of the file
                          given with --setup-file (else a small made-up file)
                          with its SHA-256 in the header X-Content-SHA256
  anything else here      404

Every query is logged in the quote server's log as "httpinfo" with the path
and the query as its note (status as the requester value).

write_site_ini names the responder as the current server of the site
"资讯站点" in Setting\\Communication.ini, its address "127.0.0.1:port" as
the client uses it (the port is part of the address text).
"""

import hashlib
import os

COMMAND = "PimInfoCommand"
SETUP_PATH = "/setup/Setup.EXE"
INFO_PATH = "/info/Info.dll"
MADE_UP_SETUP = b"MZ" + b"\0" * 62 + "模拟升级程序(不可运行)".encode("gbk")
SITE_SECTION = "资讯站点"
SITE_SERVER = "模拟资讯站点"
KEY_PREFIX = "Socket/Http/Https"


def setup_bytes(server):
    path = getattr(server, "setup_file", None)
    if path:
        with open(path, "rb") as handle:
            return handle.read()
    return MADE_UP_SETUP


def info_text(model, query):
    date = model.date_number() if model is not None else 0
    count = len(model.listed()) if model is not None else 0
    return ("模拟资讯 %d\r\n证券 %d 只\r\n请求 %s\r\n" % (date, count, query)).encode("gbk", "replace")


def handles(path):
    return path == INFO_PATH or path.startswith("/setup/")


def answer(handler, path, query):
    """Answers a request of the site's paths through the handler's send."""
    web = handler.server
    quote = getattr(web, "quote", None)
    status, body, extra = 404, "<title>404</title>没有这个网页".encode("gbk"), ()
    if path == INFO_PATH and (query == COMMAND or query.startswith(COMMAND + "&") or query.startswith(COMMAND + "=")):
        status, body = 200, info_text(getattr(web, "model", None), query)
    elif path == SETUP_PATH:
        data = setup_bytes(web)
        status, body, extra = 200, data, (("X-Content-SHA256", hashlib.sha256(data).hexdigest()),)
    if quote is not None:
        quote.log("-", 0, "httpinfo", 0, len(body), status, note="%s?%s" % (path, query))
    kind = "application/octet-stream" if path == SETUP_PATH and status == 200 else "text/html; charset=gbk"
    handler.send(status, body, kind, extra)


def write_site_ini(client_dir, port):
    """Adds the site "资讯站点" with this responder to Setting\\Communication.ini (kept otherwise)."""
    path = os.path.join(client_dir, "Setting", "Communication.ini")
    text = ""
    if os.path.exists(path):
        with open(path, "rb") as handle:
            text = handle.read().decode("gbk", "replace")
    lines = ["[%s]" % SITE_SECTION, "%s_Cur_Server=%s" % (KEY_PREFIX, SITE_SERVER),
             "[%s]" % SITE_SERVER, "%s_Name0=%s" % (KEY_PREFIX, SITE_SERVER),
             "%s_Address0=127.0.0.1:%d" % (KEY_PREFIX, port), "%s_Port0=%d" % (KEY_PREFIX, port)]
    if text and not text.endswith("\r\n"):
        text += "\r\n"
    with open(path, "wb") as handle:
        handle.write((text + "\r\n".join(lines) + "\r\n").encode("gbk"))
    return path
