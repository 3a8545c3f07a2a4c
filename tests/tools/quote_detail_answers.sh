#!/usr/bin/env bash
# The test quote server's answers for the detail tables: 0x0605 index
# minutes (int16 count at 16, 16-byte minute records from 20 up to the
# clock, a few empty minutes) and the 0x0402 paging of the day table (each
# request continues after the bars already held, down to the history's
# first bar).
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import struct, sys
import quote_server as qs
import index_answers as ia
import kline_answers as ka

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

INDEX = struct.pack("<H6s", 0x1100, b"990000")
SHARE = struct.pack("<H6s", 0x1101, b"600000")
def minutes_request(key, serial=9, requester=0x4321):
    return struct.pack("<HBBi8shh8s", 0x0605, serial, 0, requester, key, 1, 0, key)

def minutes(answer):
    (count,) = struct.unpack_from("<h", answer, 16)
    return [struct.unpack_from("<iIfhh", answer, 20 + 16 * i) for i in range(count)]

said = []
def command(module, line):
    del said[:]
    module.control(server, line.split(" ")[0], line.encode() + b"\n", said.append)
    return said[0].strip()

model = qs.market_model.MarketModel(40)
server = qs.QuoteServer([], open_login=True, model=model)

model.set_points(241)
(a,) = server.answer(minutes_request(INDEX))
rows = minutes(a)
check("0x0605 echoes type, index, requester and key", struct.unpack_from("<H", a)[0] == 0x0605 and a[2] == 9
      and a[4:8] == struct.pack("<i", 0x4321) and a[8:16] == INDEX)
check("at the close 241 minute records of 16 bytes", len(rows) == 241 and len(a) == 20 + 241 * 16)
gaps = [int(w) for w in command(ia, "INDEXGAPS").split(" ")[1:]]
check("three empty minutes inside the day", len(gaps) == 3 and all(0 < m < 240 for m in gaps))
check("the empty minutes are all zero", all(rows[m] == (0, 0, 0.0, 0, 0) for m in gaps))
index = model.security((0x1100, "990000"))
points = model.index_points(index, model.t)
check("the other minutes carry the model's index value and lots",
      all(rows[k][0] == points[k][0] and rows[k][1] == points[k][1] for k in range(241) if k not in gaps))
check("cumulative volume and amount never fall between full minutes",
      all(y[1] >= x[1] and y[2] >= x[2] for x, y in zip([r for r in rows if r[1]], [r for r in rows if r[1]][1:])))
check("advancing and declining stay within the members",
      all(0 <= r[3] and 0 <= r[4] and r[3] + r[4] <= len(index.members) for r in rows)
      and any(r[3] for r in rows) and any(r[4] for r in rows))
check("INDEXGAPS sets other minutes", command(ia, "INDEXGAPS 4 7") == "OK"
      and [k for k, r in enumerate(minutes(server.answer(minutes_request(INDEX))[0])) if r[1] == 0] == [4, 7])
check("INDEXGAPS none: no empty minute", command(ia, "INDEXGAPS none") == "OK"
      and all(r[1] for r in minutes(server.answer(minutes_request(INDEX))[0])))
model.set_points(120)
check("records go up to the clock", len(minutes(server.answer(minutes_request(INDEX))[0])) == len(model.index_points(index, model.t)))
(share,) = server.answer(minutes_request(SHARE))
check("a share gets count 0", struct.unpack_from("<h", share, 16)[0] == 0 and len(share) == 20)
(short,) = server.answer(minutes_request(INDEX)[:20])
check("a short request gets count 0", struct.unpack_from("<h", short, 16)[0] == 0 and len(short) == 20)
last = command(ia, "INDEXLAST").split(" ")
check("INDEXLAST counts the requests and shows the newest", last[1] == "6" and bytes.fromhex(last[2]) == minutes_request(INDEX)[:20])

# The day table pages back with the rows it shows as the wanted count and the
# bars it holds as the held count: every step gets the bars just before.
def bar_request(held, wanted, kind=0x10, multiplier=1):
    head = struct.pack("<HBBi8shh", 0x0402, 5, 0, 0x77, SHARE, 3, 0)
    return head + struct.pack("<HHiHH8si", multiplier, 0, held, wanted, kind, SHARE, 0)

def bars(answer):
    if struct.unpack_from("<H", answer)[0] != 0x0402:
        return []
    (count,) = struct.unpack_from("<i", answer, 16)
    return [struct.unpack_from("<IiiiiiIi", answer, 20 + 32 * i) for i in range(count)]

command(ka, "KLINEBARS 0")
held = []
steps = 0
while len(held) < 4000:
    got = bars(server.answer(bar_request(len(held), 90 if not held else 120))[0])
    steps += 1
    if not got:
        break
    check_order = not held or got[-1][0] < held[0][0]
    if not check_order:
        break
    held = got + held
check("paging back in request-sized steps reaches 4,000 bars", len(held) >= 4000)
check("the bars stay in date order with no date twice", all(x[0] < y[0] for x, y in zip(held, held[1:])))
whole = bars(server.answer(bar_request(0, 4000))[0])
check("the pages join into the same bars one request gives", held[-4000:] == whole[-4000:])
sys.exit(1 if failures else 0)
PY
