#!/usr/bin/env bash
# The test quote server's day-record upload (0x0403 with a period flag at
# 20): logged with its key and records, never answered; a count or length
# that does not fit is refused; a download request is still a download.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import struct
import download_answers as da
import market_model

MODEL = market_model.MarketModel(10)

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

class Server:
    def __init__(self):
        self.lines = []
        self.model = MODEL
    def link_state(self):
        return {"site": "s", "conn": 1}
    def log(self, site, conn, event, ptype=0, length=0, requester=0, note=""):
        self.lines.append((event, note))

def upload(flag, records, count=None, length=None):
    body = b"".join(struct.pack("<iiiiiii", *r) + b"\0" * 12 for r in records)
    key = struct.pack("<H", 0x1101) + b"990001"
    n = len(records) if count is None else count
    return (struct.pack("<HBBi8shh", 0x0403, 0, 0, 77, key, n, 0) +
            struct.pack("<HI", flag, len(body) if length is None else length) + body)

for flag in (192, 48, 16):
    server = Server()
    answers = da.answer(server, upload(flag, [(20060412, 12340, 12500, 12000, 12400, 1234, 1000)]))
    check("flag %d: logged with the key and the record, not answered" % flag,
          list(answers) == [] and server.lines ==
          [("dayupload", "%d 1101.990001 20060412,12340,12500,12000,12400,1234,1000" % flag)])
for what, packet in (("a count beyond the bytes", upload(16, [(1, 2, 3, 4, 5, 6, 7)], count=3, length=120)),
                     ("a length that is not the count's", upload(16, [(1, 2, 3, 4, 5, 6, 7)], length=39)),
                     ("a negative count", upload(16, [], count=-1, length=0))):
    server = Server()
    answers = da.answer(server, packet)
    check(what + ": refused, not answered", list(answers) == [] and server.lines[0][0] == "dayupload-refused")
server = Server()
request = struct.pack("<HBBi8shhHiiiiB3xi", 0x0403, 0, 0, 77, b"\0" * 8, 5, 0, 128, 0, 0, 0, 0, 3, 0) + b"\0" * 16
answers = list(da.answer(server, request))
check("a market-list request is still answered", len(answers) == 1 and server.lines[0][0] == "download")
raise SystemExit(1 if failures else 0)
PY
