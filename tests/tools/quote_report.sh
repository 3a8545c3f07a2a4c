#!/usr/bin/env bash
# The test quote server's report answers: 0x0203 gives the selected page
# ranked by the column with the count at +16 and the total at +18 (a market
# type, the program-made groups of both exchanges, listed keys); report
# 0x0201 answers carry the body of each class; REPORTPRICE makes a share
# trade at a price; REPORTOVERCLAIM makes the next answer state more records
# than its bytes hold.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
from fractions import Fraction
import struct
import market_model
import quote_server as qs
import report_answers as ra

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

model = market_model.MarketModel(10)
server = qs.QuoteServer(qs.market_blocks(model), True, model=model)
def key(mtype, code):
    return struct.pack("<H6s", mtype, code.encode("ascii"))
def sorted_request(kind, first, rows, descending, column, keys=()):
    return (struct.pack("<HBBi8shh", 0x0203, 7, 0, 0x1234, b"\0" * 8, 3, 6) +
            struct.pack("<HhhBBih", kind, first, rows, descending, 0, column, len(keys)) + b"\0\0" + b"".join(keys))
def codes(answer, stride=144):
    return [answer[22 + stride * i:28 + stride * i].split(b"\0")[0].decode()
            for i in range(struct.unpack_from("<h", answer, 16)[0])]

(a,) = server.answer(sorted_request(0x1101, 0, 4, 1, 10049))
prices = [struct.unpack_from("<i", a, 20 + 144 * i + 32 + 12)[0] for i in range(4)]
shares = model.listed(lambda s: s.mtype == 0x1101)
check("0x0203: four records, the market's ten in the total",
      struct.unpack_from("<hh", a, 16) == (4, 10) and len(a) == 20 + 144 * 4)
check("0x0203: descending by the price, the dearest share first",
      prices == sorted(prices, reverse=True) and prices[0] == max(model.quote(s)["last"] for s in shares))
check("0x0203: index and requester echoed", a[2] == 7 and struct.unpack_from("<i", a, 4)[0] == 0x1234)
(a,) = server.answer(sorted_request(0x1101, 8, 4, 0, 10049))
check("0x0203: the last page holds what is left", struct.unpack_from("<hh", a, 16) == (2, 10))
(a,) = server.answer(sorted_request(0x1301, 0, 30, 1, 10057))
changes = [model.sort_value(model.security((struct.unpack_from("<H", a, 20 + 144 * i)[0], c)), 10057)
           for i, c in enumerate(codes(a))]
check("0x0203 of 0x1301 (沪深A股): the shares of both exchanges ranked by the change",
      struct.unpack_from("<hh", a, 16) == (20, 20) and changes == sorted(changes, reverse=True) and
      {c[:2] for c in codes(a)} == {"99", "39"})
def change_rank(last, prev):
    q = dict(model.quote(shares[0]), last=last, prev_close=prev)
    return model.sort_value(shares[0], 10057, q)
check("0x0203 by the change: ranked by the exact change (13.68 on 13.72 above 3.35 on 3.36; both -0.30% cut to "
      "hundredths of a percent)", change_rank(1368, 1372) > change_rank(335, 336))
(a,) = server.answer(sorted_request(0x1300, 0, 30, 0, 10049))
indexes = {s.code for s in model.listed(lambda s: s.is_index)}
check("0x0203 of 0x1300 (沪深指数): the indexes of both exchanges (%d) with 80-byte bodies" % len(indexes),
      len(indexes) == 19 and struct.unpack_from("<hh", a, 16) == (19, 19) and len(a) == 20 + 19 * (32 + 80) and
      set(codes(a, 32 + 80)) == indexes and {"990000", "1A0001", "390000", "2A01"} <= indexes)
(a,) = server.answer(sorted_request(0x0800, 0, 5, 1, 10051, [key(0x1201, "390003"), key(0x1101, "990002")]))
check("0x0203 of listed keys: those keys, ranked by the volume",
      sorted(codes(a)) == ["390003", "990002"] and struct.unpack_from("<hh", a, 16) == (2, 2))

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
check("REPORTPRICE: the share trades at the price from a new previous close", out == ["OK\n"] and
      struct.unpack_from("<i", a, 20 + 32 + 12)[0] == 10500 and
      model.security((0x1101, "990001")).prev_close == 10000 and
      model.quote(model.security((0x1101, "990001")))["high"] >= 10500)
ra.control(server, "REPORTOVERCLAIM", b"REPORTOVERCLAIM 2\n", out.append)
(a,) = server.answer(realtime([key(0x1101, "990001"), key(0x1101, "990002")]))
check("REPORTOVERCLAIM: four records claimed, one and a half held",
      struct.unpack_from("<h", a, 16)[0] == 4 and len(a) == 20 + 144 + 72)
(a,) = server.answer(realtime([key(0x1101, "990001")]))
check("the next answer is whole again", struct.unpack_from("<h", a, 16)[0] == 1 and len(a) == 20 + 144)
for bad in (b"REPORTPRICE 1101\n", b"REPORTPRICE zz 990001 1\n", b"REPORTOVERCLAIM x\n",
            b"REPORTPRICE 1101 123456 100\n"):
    out = []
    ra.control(server, bad.split()[0].decode(), bad, out.append)
    check("bad control line answered with an error: %r" % bad, out and out[0].startswith("ERROR"))
check("a short 0x0203 is not answered", server.answer(sorted_request(0x1101, 0, 4, 1, 10049)[:30]) == [])
raise SystemExit(1 if failures else 0)
PY
