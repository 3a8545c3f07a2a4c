#!/usr/bin/env bash
# The test quote server's side-panel answers and pushes: tick answers hold as
# many 24-byte ticks as their count says (no more than the request wants),
# a recalled day's ticks, the averages' layout, and tick pushes for the
# securities of tick requests and 0x0A06 registrations.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import struct
import quote_server as qs
import side_answers as sa

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

server = qs.QuoteServer(qs.synthetic_market(), True)
server.quotes = qs.synthetic_quotes()
key = struct.pack("<H6s", 0x1101, b"990001")
hk = struct.pack("<H6s", 0x2101, b"00001")
def request(ptype, size, count, tail=b""):
    p = struct.pack("<HBBi8shh", ptype, 9, 0, 0x4321, key, count, 0) + key + tail
    return p + b"\0" * (size - len(p))

server.trend_clock = 120
(a,) = server.answer(request(0x0603, 36, 2, struct.pack("<h", 20)))
check("0x0603: the wanted 20 ticks, count at 16, head echoed",
      struct.unpack_from("<i", a, 16)[0] == 20 and len(a) == 20 + 24 * 20 and a[2] == 9 and a[8:16] == key)
check("0x0603: the newest tick is the clock's last minute", struct.unpack_from("<h", a, 20 + 24 * 19)[0] == 119)
(a,) = server.answer(request(0x0603, 36, 2, struct.pack("<h", 500)))
check("0x0603: no more ticks than minutes passed", struct.unpack_from("<i", a, 16)[0] == 120 and len(a) == 20 + 24 * 120)
(a,) = server.answer(request(0x0604, 44, 3, struct.pack("<hhi", -1, 0, 20240228)))
count = struct.unpack_from("<i", a, 16)[0]
check("0x0604: the whole day", count == 240 and len(a) == 20 + 24 * count)
(a,) = server.answer(request(0x060A, 28, 1))
check("0x060A: key at 20, close at 28, seven values at 52", len(a) == 80 and a[20:28] == key)
registration = struct.pack("<HBBi8shh", 0x0A06, 9, 0, 0x4321, b"\0" * 8, 1, 0) + hk
check("0x0A06 registration: no answer", server.answer(registration) == [])
check("the registered and the asked securities are pushed", server.side_keys == [key, hk])
p = sa.push_packet(server, 120)
check("0x0A06 push: two blocks of one tick for minute 120",
      struct.unpack_from("<Hxxi8si", p, 0)[0] == 0x0A06 and struct.unpack_from("<i", p, 16)[0] == 2 and
      len(p) == 20 + 2 * (12 + 24) and p[20:28] == key and struct.unpack_from("<ih", p, 28) == (1, 120) and
      p[56:64] == hk)
raise SystemExit(1 if failures else 0)
PY
