"""The update descriptions the client's update check downloads, on the web
responder of web_answers.py (Python 3 standard library only).

  /version/lorvane/UpdateConfig.txt  the client's own version (7.07.11.57),
                                     no configuration update: the check of
                                     a run finds nothing to do
  /version/<kind>/UpdateConfig.txt   <kind> one of VERSIONS below: an older,
                                     an equal or a newer version, with
                                     ("-files") or without [FileConfig]
  anything else under /version/      404

Every request is logged in the quote server's log as "httpversion" with the
path and the query as its note (status as the requester value).

write_version_url points Setting\\FilterMenu.cfg [VersionInfo] VerURL at the
default description, the client's version in its query ("#LocVersion#").
"""

import os

CLIENT_VERSION = "7.07.11.57"
DEFAULT_PATH = "/version/lorvane/UpdateConfig.txt"
VERSIONS = {
    "lorvane": (CLIENT_VERSION, False),
    "older": ("7.07.11.56", False),
    "equal": (CLIENT_VERSION, False),
    "equal-files": (CLIENT_VERSION, True),
    "newer": ("7.07.11.58", False),
    "newer-files": ("7.07.11.58", True),
    "newer100": ("7.07.11.100", False),
}


def description(version, files):
    text = "[UPDATE]\r\nVersion=%s\r\n" % version
    if files:
        text += "[FileConfig]\r\nSetting\\FilterMenu.cfg=1\r\n"
    return text.encode("gbk")


def handles(path):
    return path.startswith("/version/")


def answer(handler, path, query):
    parts = path.split("/")
    status, body = 404, "<title>404</title>没有这个网页".encode("gbk")
    if len(parts) == 4 and parts[3] == "UpdateConfig.txt" and parts[2] in VERSIONS:
        status, body = 200, description(*VERSIONS[parts[2]])
    quote = getattr(handler.server, "quote", None)
    if quote is not None:
        quote.log("-", 0, "httpversion", 0, len(body), status, note="%s?%s" % (path, query))
    handler.send(status, body, "text/plain; charset=gbk" if status == 200 else "text/html; charset=gbk")


def write_version_url(client_dir, port):
    """Sets [VersionInfo] VerURL of Setting\\FilterMenu.cfg (other lines kept)."""
    path = os.path.join(client_dir, "Setting", "FilterMenu.cfg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    value = "http://127.0.0.1:%d%s?ver=#LocVersion#" % (port, DEFAULT_PATH)
    lines = []
    if os.path.exists(path):
        with open(path, "rb") as f:
            lines = f.read().decode("gbk", errors="replace").splitlines()
    out, section, done = [], None, False
    for line in lines:
        stripped = line.strip()
        if stripped.startswith("[") and stripped.endswith("]"):
            if section == "VersionInfo" and not done:
                out.append("VerURL=" + value)
                done = True
            section = stripped[1:-1]
        elif section == "VersionInfo" and line.split("=", 1)[0].strip().lower() == "verurl":
            if not done:
                out.append("VerURL=" + value)
                done = True
            continue
        out.append(line)
    if not done:
        if section != "VersionInfo":
            out.append("[VersionInfo]")
        out.append("VerURL=" + value)
    with open(path, "wb") as f:
        f.write(("\r\n".join(out) + "\r\n").encode("gbk"))
    return path
