#!/usr/bin/env bash
# The information site on the test web responder: PimInfoCommand queries of
# info/Info.dll are answered from the model, the setup program comes with its
# SHA-256 in a header, other paths and queries get 404, every query is
# logged; the site is written into Communication.ini beside what is there.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import hashlib, os, sys, tempfile, urllib.error, urllib.request
import info_site, quote_server as qs, web_answers

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

server = qs.QuoteServer([])
web = web_answers.make(0, server.model)
web.quote = server
folder = tempfile.mkdtemp()
setup = os.path.join(folder, "Setup.EXE")
with open(setup, "wb") as handle:
    handle.write(b"MZ setup bytes")
web.setup_file = setup
web_answers.serve(web)
port = web.server_address[1]

def get(path):
    try:
        with urllib.request.urlopen("http://127.0.0.1:%d%s" % (port, path), timeout=60) as answer:
            return answer.status, answer.read(), answer.headers
    except urllib.error.HTTPError as error:
        return error.code, error.read(), error.headers

cases = [  # path, status, text expected in the body
    ("/info/Info.dll?PimInfoCommand&0102AB", 200, "请求 PimInfoCommand&0102AB"),
    ("/info/Info.dll?PimInfoCommand=7", 200, "模拟资讯 %d" % server.model.date_number()),
    ("/info/Info.dll?PimInfoCommand", 200, "证券 %d 只" % len(server.model.listed())),
    ("/info/Info.dll?GetInfo&", 404, "没有这个网页"),
    ("/info/Info.dll?PimInfoCommandX", 404, "没有这个网页"),
    ("/setup/Other.EXE", 404, "没有这个网页"),
]
for path, status, text in cases:
    got, body, _ = get(path)
    check("%s: %d" % (path, status), got == status and text in body.decode("gbk"))
got, body, headers = get("/setup/Setup.EXE")
check("the setup file with its digest", got == 200 and body == b"MZ setup bytes"
      and headers["X-Content-SHA256"] == hashlib.sha256(b"MZ setup bytes").hexdigest())
logged = [line.split(None, 7) for line in server.log_lines if line.split()[3] == "httpinfo"]
check("every query is logged with its status and path",
      [(l[6], l[7]) for l in logged] == [(str(s), p if "?" in p else p + "?") for p, s, _ in cases]
      + [("200", "/setup/Setup.EXE?")])

os.makedirs(os.path.join(folder, "Setting"))
ini = os.path.join(folder, "Setting", "Communication.ini")
with open(ini, "wb") as handle:
    handle.write("[站点公共信息]\r\n站点公共信息=AB\r\n".encode("gbk"))
info_site.write_site_ini(folder, port)
text = open(ini, "rb").read().decode("gbk")
check("the site is added and the file kept",
      text.startswith("[站点公共信息]\r\n站点公共信息=AB\r\n[资讯站点]\r\n")
      and "Socket/Http/Https_Cur_Server=模拟资讯站点" in text
      and "Socket/Http/Https_Address0=127.0.0.1:%d\r\n" % port in text)
web.shutdown()
sys.exit(1 if failures else 0)
PY
