#!/usr/bin/env bash
# The update check's descriptions on the test web responder: the client's
# own version by default, older, equal and newer ones with and without
# [FileConfig], 404 for anything else under /version/, every request logged;
# [VersionInfo] VerURL written into FilterMenu.cfg beside what is there.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import os, sys, tempfile, urllib.error, urllib.request
import quote_server as qs, update_answers, web_answers

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

server = qs.QuoteServer([])
web = web_answers.make(0, server.model)
web.quote = server
web_answers.serve(web)
port = web.server_address[1]

def get(path):
    try:
        with urllib.request.urlopen("http://127.0.0.1:%d%s" % (port, path), timeout=60) as answer:
            return answer.status, answer.read()
    except urllib.error.HTTPError as error:
        return error.code, error.read()

cases = [  # path, status, description expected (None: a 404 page)
    ("/version/lorvane/UpdateConfig.txt?ver=7.07.11.57", 200, "[UPDATE]\r\nVersion=7.07.11.57\r\n"),
    ("/version/older/UpdateConfig.txt", 200, "[UPDATE]\r\nVersion=7.07.11.56\r\n"),
    ("/version/equal-files/UpdateConfig.txt", 200,
     "[UPDATE]\r\nVersion=7.07.11.57\r\n[FileConfig]\r\nSetting\\FilterMenu.cfg=1\r\n"),
    ("/version/newer/UpdateConfig.txt", 200, "[UPDATE]\r\nVersion=7.07.11.58\r\n"),
    ("/version/newer100/UpdateConfig.txt", 200, "[UPDATE]\r\nVersion=7.07.11.100\r\n"),
    ("/version/missing/UpdateConfig.txt", 404, None),
    ("/version/newer/Other.txt", 404, None),
]
for path, status, text in cases:
    got, body = get(path)
    check("%s: %d" % (path, status), got == status and (text is None or body.decode("gbk") == text))
logged = [line.split(None, 7) for line in server.log_lines if line.split()[3] == "httpversion"]
check("every request is logged with its status, path and query",
      [(l[6], l[7]) for l in logged] == [(str(s), p if "?" in p else p + "?") for p, s, _ in cases])

folder = tempfile.mkdtemp()
os.makedirs(os.path.join(folder, "Setting"))
cfg = os.path.join(folder, "Setting", "FilterMenu.cfg")
with open(cfg, "wb") as handle:
    handle.write("[选项]\r\n定时请求间隔=0\r\n[VersionInfo]\r\nverurl=old\r\nOther=2\r\n".encode("gbk"))
update_answers.write_version_url(folder, port)
update_answers.write_version_url(folder, port)
text = open(cfg, "rb").read().decode("gbk")
check("VerURL replaced once, the client's version in its query, the file kept",
      text == "[选项]\r\n定时请求间隔=0\r\n[VersionInfo]\r\nVerURL=http://127.0.0.1:%d"
              "/version/lorvane/UpdateConfig.txt?ver=#LocVersion#\r\nOther=2\r\n" % port)
web.shutdown()
sys.exit(1 if failures else 0)
PY
