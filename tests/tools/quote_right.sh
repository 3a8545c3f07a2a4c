#!/usr/bin/env bash
# The test quote server's answers for the right-hand panel's small tables:
# the order-book snapshots of a share, a Hong Kong security and a future
# (counts agreeing with the bytes, a past day), the limit prices, the
# derived values, the big orders within the asked levels and the
# market-wide tick push with some trades inside 400-800 lots.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import struct, sys
import quote_server as qs
import right_answers as ra

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

def key(mtype, code):
    return struct.pack("<H6s", mtype, code.encode())

def book_request(ptype, k, day=0, rows=5):
    return struct.pack("<HBBi8shh8shhi", ptype, 7, 0, 0x5151, k, 2, 0, k, 0, rows, day)

model = qs.market_model.MarketModel(40)
server = qs.QuoteServer([], open_login=True, model=model)
model.set_points(120)
share = model.listed(lambda s: (s.mtype & 0xF000) == 0x1000 and not s.is_index)[0]
SHARE = key(*share.key)
hk = [model.security((0x2101, "00005"))]
fut = [model.security((0x4101, "IF01"))]

# Snapshots of a share: int32 day at 20, int32 count at 24, 96-byte records from 28.
(a,) = server.answer(book_request(0x0602, SHARE))
day, count = struct.unpack_from("<ii", a, 20)
check("0x0602 echoes type, index, requester and key", struct.unpack_from("<H", a)[0] == 0x0602 and a[2] == 7
      and a[4:8] == struct.pack("<i", 0x5151) and a[8:16] == SHARE)
check("0x0602 count agrees with 96-byte records", count > 0 and len(a) == 28 + 96 * count)
check("0x0602 today's date", day == model.date_number())
ticks = model.ticks(share)
last = struct.unpack_from("<hhIii10i10i", a, 28 + 96 * (count - 1))
check("the last snapshot is the model's last trade", last[3] == ticks[-1]["price"] and last[2] == ticks[-1]["volume"])
check("bid 1 at or below the price, ask 1 above bid 1", last[5] <= last[3] and last[15] > last[5])

# A past day: one snapshot a minute of that day.
past = model.history(share).bars(3)[0][0]
(p,) = server.answer(book_request(0x0602, SHARE, past))
pday, pcount = struct.unpack_from("<ii", p, 20)
check("0x0602 with a past day at 32 gets that day", pday == past and pcount == 241 and len(p) == 28 + 96 * 241)

for name, ptype, size, group in (("Hong Kong", 0x0607, 84, hk), ("futures", 0x0608, 58, fut)):
    if not group:
        check(name + " security in the model", False)
        continue
    (b,) = server.answer(book_request(ptype, key(*group[0].key)))
    (n,) = struct.unpack_from("<h", b, 24)
    check("%04X int16 count agrees with %d-byte records" % (ptype, size), n > 0 and len(b) == 28 + size * n)

# Limit prices and derived values.
limits = struct.pack("<HBBi8shh8s", 0x0207, 3, 0, 0x22, SHARE, 1, 0, SHARE)
(l,) = server.answer(limits)
up, down = struct.unpack_from("<ff", l, 28)
check("0x0207 is 36 bytes with the limits at 28 and 32", len(l) == 36 and abs(up - share.prev_close * 1.1) < 1
      and abs(down - share.prev_close * 0.9) < 1)
(v,) = server.answer(struct.pack("<HBBi8shh8s", 0x0606, 3, 0, 0x22, SHARE, 1, 0, SHARE))
q = model.quote(share)
fields = struct.unpack_from("<iIfiI7i", v, 16)
check("0x0606 is 68 bytes", len(v) == 68)
check("0x0606 carries volume, last and trades of the quote", fields[1] == q["volume"] and fields[3] == q["last"]
      and fields[4] == q["trades"])
check("0x0606 carries the averages", list(fields[5:12]) == list(model.averages(share)))

# Big orders of the market within the levels.
def mass_request(begin, end, mtype):
    body = struct.pack("<hh", begin, end) + b"\0" * 128 + struct.pack("<iH", 1, mtype) + b"\0" * 6
    return struct.pack("<HBBi8shh", 0x0901, 4, 0, 0x33, SHARE, 18, 0) + body

request = mass_request(1, 3, (share.mtype & 0xFFF0) | 1)
check("the 0x0901 request is 164 bytes", len(request) == 164)
(m,) = server.answer(request)
(mc,) = struct.unpack_from("<i", m, 144)
records = [struct.unpack_from("<hh8sii i", m, 148 + 24 * i) for i in range(mc)]
check("0x0901 count agrees with 24-byte records", len(m) == 148 + 24 * mc)
check("0x0901 lists only trades within the levels", mc > 0 and all(100 <= r[4] < 300 for r in records))
check("0x0901 lists only the market's securities",
      all(struct.unpack_from("<H", r[2])[0] & 0xFFF0 == share.mtype & 0xFFF0 for r in records))

# The market-wide push.
said = []
pushed = []
server.push_to_site = lambda name, packet: pushed.append(packet) or 1
ra.control(server, "MASSPUSH", b"MASSPUSH report\n", said.append)
check("MASSPUSH answers OK", said and said[0].startswith("OK"))
push = pushed[0]
(n,) = struct.unpack_from("<h", push, 16)
check("the push is 0x0A01 with requester 0x0A01", struct.unpack_from("<Hxxi", push) == (0x0A01, 0x0A01))
check("the push count agrees with 20-byte records", n > 0 and len(push) == 18 + 20 * n)
lots = [struct.unpack_from("<I", push, 18 + 20 * i + 16)[0] // 100 for i in range(n)]
check("some pushed trades lie inside 400-800 lots", any(400 <= x < 800 for x in lots))
sys.exit(1 if failures else 0)
PY
