#!/usr/bin/env bash
# The test quote server's side-panel answers and pushes: tick answers hold as
# many 24-byte ticks as their count says (no more than the request wants),
# the model's ticks up to the clock with their clock times, a recalled day's
# ticks, the averages' layout, and tick pushes for the securities of tick
# requests and 0x0A06 registrations.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import struct
import market_model
import quote_server as qs
import side_answers as sa

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

model = market_model.MarketModel(40)
server = qs.QuoteServer(qs.market_blocks(model), True, model=model)
key = struct.pack("<H6s", 0x1101, b"990001")
hk = struct.pack("<H6s", 0x2101, b"00001")
share = model.security((0x1101, "990001"))
def request(ptype, size, count, tail=b""):
    p = struct.pack("<HBBi8shh", ptype, 9, 0, 0x4321, key, count, 0) + key + tail
    return p + b"\0" * (size - len(p))

model.set_points(120)
ticks = model.ticks(share)
(a,) = server.answer(request(0x0603, 36, 2, struct.pack("<h", 20)))
check("0x0603: the wanted 20 ticks, count at 16, head echoed",
      struct.unpack_from("<i", a, 16)[0] == 20 and len(a) == 20 + 24 * 20 and a[2] == 9 and a[8:16] == key)
newest = struct.unpack_from("<hBBiIiii", a, 20 + 24 * 19)
# The clock stands at 11:29:00; on some days a trade falls on that very second (minute 119).
check("0x0603: the newest tick is the model's last trade up to the clock (11:29:00)",
      newest == (ticks[-1]["minute"], 0, ticks[-1]["seconds"], ticks[-1]["price"], ticks[-1]["volume"],
                 ticks[-1]["bid"], ticks[-1]["ask"], ticks[-1]["trades"]) and
      ticks[-1]["time"] <= model.t and (newest[0], newest[2]) <= (119, 0) and newest[0] >= 118)
(a,) = server.answer(request(0x0603, 36, 2, struct.pack("<h", 2000)))
check("0x0603: no more ticks than traded", struct.unpack_from("<i", a, 16)[0] == len(ticks) and
      len(a) == 20 + 24 * len(ticks))
volumes = [struct.unpack_from("<I", a, 20 + 24 * i + 8)[0] for i in range(len(ticks))]
check("0x0603: cumulative volumes rise by whole lots", all(b - a >= 100 and (b - a) % 100 == 0
                                                            for a, b in zip(volumes, volumes[1:])))
past = model.history(share).bars(2)[0]
(a,) = server.answer(request(0x0604, 44, 3, struct.pack("<hhi", -1, 0, past[0])))
count = struct.unpack_from("<i", a, 16)[0]
check("0x0604: a past day, one tick a minute, ending at its close and its volume",
      count == 241 and len(a) == 20 + 24 * count and
      struct.unpack_from("<iI", a, 20 + 24 * 240 + 4) == (past[4], past[5]))
(a,) = server.answer(request(0x060A, 28, 1))
check("0x060A: key at 20, close at 28, seven values at 52", len(a) == 80 and a[20:28] == key and
      struct.unpack_from("<i", a, 28)[0] == share.prev_close and
      struct.unpack_from("<7i", a, 52) == model.averages(share))
registration = struct.pack("<HBBi8shh", 0x0A06, 9, 0, 0x4321, b"\0" * 8, 1, 0) + hk
check("0x0A06 registration: no answer", server.answer(registration) == [])
check("the registered and the asked securities are pushed", server.side_keys == [key, hk])
t1 = sa.next_trade(server)
p = sa.push_packet(server, model.t, t1)
check("0x0A06 push: the next trade of 990001 in one block",
      struct.unpack_from("<Hxxi8si", p, 0)[0] == 0x0A06 and p[20:28] == key and
      struct.unpack_from("<i", p, 28)[0] == 1 and
      struct.unpack_from("<iI", p, 32 + 4)[0] == model.ticks(share, model.t, t1)[0]["price"])
raise SystemExit(1 if failures else 0)
PY
