#!/usr/bin/env bash
# The test quote server's report answers: 0x0203 gives the market's page
# ranked by the column with the count at +16 and the total at +18; report
# 0x0201 answers carry the body of each class; REPORTPRICE sets one
# security's prices; REPORTOVERCLAIM makes the next answer state more
# records than its bytes hold.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import struct
import quote_server as qs
import report_answers as ra

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

server = qs.QuoteServer(qs.synthetic_market(), True)
server.quotes = qs.synthetic_quotes(10)
def key(mtype, code):
    return struct.pack("<H6s", mtype, code.encode("ascii"))
def sorted_request(kind, first, rows, descending, column):
    return (struct.pack("<HBBi8shh", 0x0203, 7, 0, 0x1234, b"\0" * 8, 3, 6) +
            struct.pack("<HhhBBih", kind, first, rows, descending, 0, column, 0) + b"\0\0")

(a,) = server.answer(sorted_request(0x1101, 0, 4, 1, 10049))
prices = [struct.unpack_from("<i", a, 20 + 144 * i + 32 + 12)[0] for i in range(4)]
check("0x0203: four records, the market's ten in the total",
      struct.unpack_from("<hh", a, 16) == (4, 10) and len(a) == 20 + 144 * 4)
check("0x0203: descending by the price", prices == sorted(prices, reverse=True) and prices[0] == 500 + 37 * 10)
check("0x0203: index and requester echoed", a[2] == 7 and struct.unpack_from("<i", a, 4)[0] == 0x1234)
(a,) = server.answer(sorted_request(0x1101, 8, 4, 0, 10049))
check("0x0203: the last page holds what is left", struct.unpack_from("<hh", a, 16) == (2, 10))

def realtime(keys):
    return (struct.pack("<HBBi8shh", 0x0201, 3, 0, 0x55, b"\0" * 8, len(keys) + 1, 6) + b"\0" * 8 +
            b"".join(keys))
for (mtype, code, size) in ((0x1101, "990001", 112), (0x1100, "990000", 80)):
    (a,) = server.answer(realtime([key(mtype, code)]))
    check("0x0201 report answer: one %d-byte body for %04X" % (size, mtype),
          struct.unpack_from("<h", a, 16)[0] == 1 and len(a) == 20 + 32 + size)
out = []
ra.control(server, "REPORTPRICE", b"REPORTPRICE 1101 990001 10500 10000\r\n", out.append)
(a,) = server.answer(realtime([key(0x1101, "990001")]))
check("REPORTPRICE: newest and open from the command", out == ["OK\n"] and
      struct.unpack_from("<ii", a, 20 + 32 + 12)[0] == 10500 and struct.unpack_from("<i", a, 20 + 32)[0] == 10000)
ra.control(server, "REPORTOVERCLAIM", b"REPORTOVERCLAIM 2\n", out.append)
(a,) = server.answer(realtime([key(0x1101, "990001"), key(0x1101, "990002")]))
check("REPORTOVERCLAIM: four records claimed, one and a half held",
      struct.unpack_from("<h", a, 16)[0] == 4 and len(a) == 20 + 144 + 72)
(a,) = server.answer(realtime([key(0x1101, "990001")]))
check("the next answer is whole again", struct.unpack_from("<h", a, 16)[0] == 1 and len(a) == 20 + 144)
for bad in (b"REPORTPRICE 1101\n", b"REPORTPRICE zz 990001 1\n", b"REPORTOVERCLAIM x\n"):
    out = []
    ra.control(server, bad.split()[0].decode(), bad, out.append)
    check("bad control line answered with an error: %r" % bad, out and out[0].startswith("ERROR"))
check("a short 0x0203 is not answered", server.answer(sorted_request(0x1101, 0, 4, 1, 10049)[:30]) == [])
raise SystemExit(1 if failures else 0)
PY
