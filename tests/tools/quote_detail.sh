#!/usr/bin/env bash
# The test quote server's tick detail answer: 0x0601 holds as many 24-byte
# ticks as its count says, the model's ticks of the day up to the clock with
# cumulative volumes; futures carry their open interest last, Hong Kong
# ticks their own volume and a trade-kind character (some not 'A'); the
# Hong Kong push of a registered table carries the same ticks.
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
def request(ptype, raw):
    return struct.pack("<HBBi8shh", ptype, 9, 0, 0x4321, raw, 1, 0) + raw

def ticks_of(answer):
    count = struct.unpack_from("<i", answer, 16)[0]
    return count, [struct.unpack_from("<hBBiIiii", answer, 20 + 24 * k) for k in range(count)]

model.set_points(120)
share_key = struct.pack("<H6s", 0x1101, b"990001")
share = model.security((0x1101, "990001"))
(a,) = server.answer(request(0x0601, share_key))
count, ticks = ticks_of(a)
day = model.ticks(share)
check("0x0601: head echoed, count at 16, 24-byte ticks from 20",
      a[:16] == request(0x0601, share_key)[:16] and count == len(day) and len(a) == 20 + 24 * count)
check("0x0601: the model's ticks with cumulative volumes and trades last",
      [(t[0], t[3], t[4], t[7]) for t in ticks] == [(d["minute"], d["price"], d["volume"], d["trades"]) for d in day])

futures_key = struct.pack("<H6s", 0x4101, b"IF0001")
(a,) = server.answer(request(0x0601, futures_key))
count, ticks = ticks_of(a)
day = model.ticks(model.security((0x4101, "IF0001")))
check("0x0601 futures: cumulative volumes, sides, an open interest that moves",
      count == len(day) > 2 and [t[4] for t in ticks] == [d["volume"] for d in day] and
      {t[1] for t in ticks} == {0, 1} and len({t[7] for t in ticks}) > 2 and
      all(abs(b[7] - a[7]) <= 7 for a, b in zip(ticks, ticks[1:])))

hk_key = struct.pack("<H6s", 0x2101, b"00005")
(a,) = server.answer(request(0x0601, hk_key))
count, ticks = ticks_of(a)
day = model.ticks(model.security((0x2101, "00005")))
kinds = [chr(t[7] & 0xFF) for t in ticks]
check("0x0601 Hong Kong: own volumes and trade kinds, most 'A', some others",
      count == len(day) > 9 and [t[4] for t in ticks] == [d["own"] for d in day] and
      kinds.count("A") > count // 2 and set(kinds) - {"A"} and all(t[7] >> 8 == 0 for t in ticks))

check("0x0A06 registration of the table: no answer", server.answer(request(0x0A06, hk_key)) == [])
t1 = sa.next_trade(server)
p = sa.push_packet(server, model.t, t1)
pushed = model.ticks(model.security((0x2101, "00005")), model.t, t1)
n = struct.unpack_from("<i", p, 28)[0]
check("0x0A06 push: the table's block with its new ticks, own volumes and kinds",
      struct.unpack_from("<Hxxi8si", p, 0)[0] == 0x0A06 and p[20:28] == hk_key and n == len(pushed) > 0 and
      len(p) == 32 + 24 * n and struct.unpack_from("<I", p, 32 + 8)[0] == pushed[0]["own"])
raise SystemExit(1 if failures else 0)
PY
