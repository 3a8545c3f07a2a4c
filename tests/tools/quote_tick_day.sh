#!/usr/bin/env bash
# The test quote server's day of ticks for the interval statistics: a 36-byte
# 0x0601 of a security named with TICKDAY is answered with the synthetic day
# (four 24-byte ticks on the previous close: minutes 0, 120, 121 and 122, the
# last two adding 499 and 500 hands); a 28-byte one, or another security,
# gets the model's ticks; TICKOVERCLAIM makes the next answers claim one tick
# more than they carry.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import struct, sys
import quote_server as qs
import detail_answers as da

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

def request(mtype, code, size, requester=0x4321):
    key = struct.pack("<H6s", mtype, code)
    head = struct.pack("<HBBi8shh", 0x0601, 5, 0, requester, key, -16, 0)
    if size == 28:
        return head + key
    return head + key + struct.pack("<hhi", -1, 0, 0)

def ticks_of(answer):
    count = struct.unpack_from("<i", answer, 16)[0]
    carried = (len(answer) - 20) // 24
    return count, [struct.unpack_from("<hBBiIiii", answer, 20 + 24 * k) for k in range(carried)]

model = qs.market_model.MarketModel(40)
server = qs.QuoteServer([], open_login=True, model=model)
model.set_points(200)
said = []
da.control(server, "TICKDAY", b"TICKDAY 1101 990001\n", said.append)
check("TICKDAY is taken", said == ["OK\n"])

security = model.security((0x1101, "990001"))
p = security.prev_close
(answer,) = server.answer(request(0x1101, b"990001", 36))
count, ticks = ticks_of(answer)
check("the statistics' request gets four ticks", count == 4 and len(ticks) == 4)
check("type, index and requester echoed", struct.unpack_from("<HBBi", answer) == (0x0601, 5, 0, 0x4321))
check("minutes 0, 120, 121 and 122", [t[0] for t in ticks] == [0, 120, 121, 122])
own = [ticks[0][4]] + [ticks[k][4] - ticks[k - 1][4] for k in range(1, 4)]
check("100, 200, 499 and 500 hands of 100 shares", own == [10000, 20000, 49900, 50000])
check("bought at the reference but the last, sold below it",
      [t[3] == t[5] for t in ticks] == [True, True, True, False] and ticks[3][5] == p)
check("prices on the previous close", [t[3] for t in ticks] == [p, p, p + 10, p - 10])

(plain,) = server.answer(request(0x1101, b"990001", 28))
count, ticks = ticks_of(plain)
check("the 28-byte request gets the model's ticks", count == len(model.ticks(security)) == len(ticks) and count > 4)
(other,) = server.answer(request(0x1101, b"990002", 36))
check("another security gets the model's ticks",
      ticks_of(other)[0] == len(model.ticks(model.security((0x1101, "990002")))))

da.control(server, "TICKOVERCLAIM", b"TICKOVERCLAIM 1\n", said.append)
(over,) = server.answer(request(0x1101, b"990001", 36))
count, ticks = ticks_of(over)
check("an overclaiming answer claims one tick more than it carries", count == 5 and len(ticks) == 4)
(after,) = server.answer(request(0x1101, b"990001", 36))
check("only the next one", ticks_of(after)[0] == 4)
da.control(server, "TICKDAY", b"TICKDAY off\n", said.append)
(off,) = server.answer(request(0x1101, b"990001", 36))
check("TICKDAY off gives the model's ticks again", ticks_of(off)[0] == len(model.ticks(security)))
sys.exit(1 if failures else 0)
PY
