#!/usr/bin/env bash
# The test quote server's trend answers and pushes: each request type gets
# its layout with counts that match its bytes, the request's index,
# requester and key echoed; an overlay's day is its payload stock's; pushes
# go to the securities of the last day request and move the clock on.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import struct
import quote_server as qs
import trend_answers as ta

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

server = qs.QuoteServer(qs.synthetic_market(), True)
server.quotes = qs.synthetic_quotes()
key = struct.pack("<H6s", 0x1101, b"990001")
other = struct.pack("<H6s", 0x1201, b"390002")
def request(ptype, size=28, value=0, payload=key):
    p = struct.pack("<HBBi8shh", ptype, 9, 0, 0x4321, key, 1, 0) + payload + b"\0" * (size - 28)
    return p[:28] + struct.pack("<i", value) + p[32:] if size >= 32 else p

server.trend_clock = 120
(a,) = server.answer(request(0x0301))
check("0x0301: head echoed, 120 records after header and body",
      a[:16] == request(0x0301)[:16][:2] + bytes([9, 0]) + struct.pack("<i", 0x4321) + key and
      struct.unpack_from("<h", a, 16)[0] == 120 and len(a) == 156 + 8 * 120)
day = ta.TrendDay(537)
check("0x0301: records are the synthetic day", struct.unpack_from("<iI", a, 156 + 8 * 5) == (day.price(5), day.cumulative(5)))
check("0x0301: the body's fallback price is the previous close", struct.unpack_from("<i", a, 44)[0] == 537)
(a,) = server.answer(request(0x0303))
check("0x0303: 120 pairs", len(a) == 20 + 8 * 120 and struct.unpack_from("<h", a, 16)[0] == 120)
(a,) = server.answer(request(0x060B))
check("0x060B: 120 values", len(a) == 20 + 4 * 120)
(a,) = server.answer(request(0x0305))
check("0x0305: tick count at 152, 24-byte ticks", struct.unpack_from("<i", a, 152)[0] == 120 and len(a) == 156 + 24 * 120)
for (ptype, size) in ((0x0304, 36), (0x0309, 36), (0x0304, 40)):
    (a,) = server.answer(request(ptype, size, -1 if size == 40 else 0))
    count = struct.unpack_from("<h", a, 136)[0]
    check("0x%04X (%d bytes): %d points of 20 bytes" % (ptype, size, count), count == 240 and len(a) == 140 + 20 * count)
(a,) = server.answer(request(0x0304, 40, -2))
check("a day offset comes back as the date", struct.unpack_from("<i", a, 16)[0] == -2)
(a,) = server.answer(request(0x0302, payload=other))
check("0x0302: the payload stock's day", struct.unpack_from("<i", a, 44)[0] == server.quotes[(0x1201, "390002")])
for ptype in (0x0306, 0x0308):
    (a,) = server.answer(request(ptype, 36))
    check("0x%04X: an empty answer" % ptype, len(a) == 20 and struct.unpack_from("<h", a, 16)[0] == 0)

server.answer(request(0x0301))
p = ta.push_packets(server, "minute", 120)
check("0x0A06: one record of one item for minute 120",
      struct.unpack_from("<Hh", p, 0)[0] == 0x0A06 and len(p) == 20 + 12 + 24 and p[20:28] == key and
      struct.unpack_from("<ihiI", p, 28)[:2] == (1, 120))
p = ta.push_packets(server, "realtime", 121)
check("0x0A01: key, head with the minute, 112-byte body",
      len(p) == 20 + 32 + 112 and struct.unpack_from("<H", p, 28)[0] == 121 and
      struct.unpack_from("<i", p, 20 + 44)[0] == day.price(121) and
      struct.unpack_from("<I", p, 20 + 48)[0] == day.cumulative(121))
server.trend_clock = 241
check("the clock stops at the day's end", ta.advance(server, ("minute",)) == 0 and server.trend_clock == 241)
sys_exit = 1 if failures else 0
raise SystemExit(sys_exit)
PY
