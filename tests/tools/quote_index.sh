#!/usr/bin/env bash
# The test quote server's index trend answers: 0x0703 and 0x0702 carry the
# index head and one record per trend point up to the clock with counts
# that match their bytes; the values are the model's index day, the leading
# ratio is the members' average change and the two counts are the rising
# and falling members; a share gets count 0; the 0x0A01 index record
# carries the same counts at 76 and 78; INDEXREQ counts the requests.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import struct
import market_model
import quote_records
import quote_server as qs
import index_answers as ia

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

model = market_model.MarketModel(40)
server = qs.QuoteServer(qs.market_blocks(model), True, model=model)
server.model.set_points(120)
key = struct.pack("<H6s", 0x1100, b"1A0001")
index = model.security((0x1100, "1A0001"))
def request(ptype, k=key):
    return struct.pack("<HBBi8shh", ptype, 7, 0, 0x5151, k, 1, 0) + k

ia.control(server, "INDEXGAPS", b"INDEXGAPS none", lambda s: None)
(a,) = server.answer(request(0x0703))
points = model.index_points(index, model.t)
n = struct.unpack_from("<h", a, 96)[0]
check("0x0703: head echoed, count %d = trend points, bytes match" % n,
      a[:16] == request(0x0703)[:16] and n == len(points) == 120 and len(a) == 100 + 8 * n)
q = model.quote(index)
check("0x0703: open, high, low, newest at 16; previous close at 40; volume unit at 92",
      struct.unpack_from("<iiii", a, 16) == (q["open"], q["high"], q["low"], q["last"]) and
      struct.unpack_from("<i", a, 40)[0] == index.prev_close and struct.unpack_from("<i", a, 92)[0] == 1)
check("0x0703: records are the model's index values and cumulative lots",
      [struct.unpack_from("<iI", a, 100 + 8 * k) for k in (0, 60, n - 1)] ==
      [points[k][:2] for k in (0, 60, n - 1)])
(b,) = server.answer(request(0x0702))
ratios = model.index_ratios(index, model.t)
rising, falling = ia.member_counts(model, index, len(points))
check("0x0702: 16-byte records, same count", struct.unpack_from("<h", b, 96)[0] == n and len(b) == 100 + 16 * n)
k = n - 1
check("0x0702: last record: value, lots, ratio, rising, falling",
      struct.unpack_from("<iIhhh", b, 100 + 16 * k) ==
      (points[k][0], points[k][1], int(ratios[k]), rising[k], falling[k]))
check("0x0702: the last ratio is the push's ratio", int(ratios[k]) == q["ratio"])
ia.control(server, "INDEXGAPS", b"INDEXGAPS 5", lambda s: None)
(c,) = server.answer(request(0x0703))
check("0x0703: a gap minute comes empty", struct.unpack_from("<iI", c, 100 + 8 * 5) == (0, 0))
share = struct.pack("<H6s", 0x1101, b"990001")
(d,) = server.answer(request(0x0703, share))
check("0x0703 of a share: count 0, head only", struct.unpack_from("<h", d, 96)[0] == 0 and len(d) == 100)
(e,) = server.answer(request(0x0702)[:20])
check("short 0x0702: count 0", struct.unpack_from("<h", e, 96)[0] == 0 and len(e) == 100)
record = quote_records.entry(key, q)
check("0x0A01 index record: rising and falling at 76 and 78, ratio at 74",
      struct.unpack_from("<hhh", record, 74) == (q["ratio"], q["rising"], q["falling"]))
replies = []
ia.control(server, "INDEXREQ", b"INDEXREQ 0x0702", replies.append)
check("INDEXREQ counts 0x0702 requests", replies[0].startswith("INDEXREQ 2 "))
ia.control(server, "INDEXGAPS", b"INDEXGAPS none", lambda s: None)
(f,) = server.answer(request(0x0704))
adl = ia.adl_series(rising, falling)
check("0x0704: 12-byte records, the ADL the running sum of rising less falling",
      len(f) == 100 + 12 * n and struct.unpack_from("<iIi", f, 100 + 12 * k) == (points[k][0], points[k][1], adl[k]))
check("0x0704: the last ADL is the push's (at 92)", struct.unpack_from("<i", record, 92)[0] == adl[k] == q["adl"])
(g,) = server.answer(request(0x0705))
check("0x0705: 16-byte records, rising and falling at 10 and 12",
      len(g) == 100 + 16 * n and struct.unpack_from("<hh", g, 100 + 16 * k + 10) == (rising[k], falling[k]))
(h,) = server.answer(request(0x0706))
check("0x0706: the last minute's bid and ask lots are the push's (at 64 and 68)",
      len(h) == 100 + 16 * n and struct.unpack_from("<ii", h, 100 + 16 * k + 8) == struct.unpack_from("<ii", record, 64))
raise SystemExit(1 if failures else 0)
PY
