#!/usr/bin/env bash
# The test quote server's 0x0205 ranking answer: the request's serial and
# requester echoed, the OR of the masks in the count field, n rows per
# block, the interval the request asks for (at 26) at 22, and blocks that agree with the market model
# (the top of the change ranking is the share that rose most, the fall
# ranking runs the other way, the amount ranking is the model's amounts).
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import struct, sys
import quote_server as qs
import ranking_answers as ra

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

def request(kind, rows, masks=0x01FF, serial=5, requester=0x4321, interval=0):
    b = bytearray(36)
    struct.pack_into("<HBBiH", b, 0, 0x0205, serial, 0, requester, kind)
    struct.pack_into("<hhHhHh", b, 16, 2, 0, kind, rows, masks, interval)
    return bytes(b)

def blocks(answer):
    masks, n = struct.unpack_from("<Hh", answer, 16)
    out, at = {}, 24
    for bit in range(9):
        if masks & (1 << bit):
            out[1 << bit] = [struct.unpack_from("<H6sii", answer, at + 16 * i) for i in range(n)]
            at += 16 * n
    return out

model = qs.market_model.MarketModel(40)
server = qs.QuoteServer([], open_login=True, model=model)
model.set_points(120)

(a,) = server.answer(request(0x1301, 10))
masks, n, interval = struct.unpack_from("<Hh", a, 16) + struct.unpack_from("<h", a, 22)
check("serial and requester echoed", a[2] == 5 and struct.unpack_from("<i", a, 4)[0] == 0x4321)
check("all nine masks in the count field", masks == 0x01FF)
check("n rows per block", n == 10)
check("the interval asked for (none) at 22", interval == 0)
check("the answer holds exactly nine blocks of n", len(a) == 24 + 9 * 10 * 16)
b = blocks(a)
shares = [s for s in model.listed() if not s.is_index and model.quote(s)["last"] > 0]
def change(s):
    q = model.quote(s)
    return ra.percent(q["last"] - q["prev_close"], q["prev_close"])
best = max(shares, key=lambda s: (change(s), [-ord(c) for c in s.code]))
check("the top of the change ranking is the share that rose most",
      b[1][0][1].decode() == best.code and b[1][0][3] == change(best))
check("the change ranking falls", all(x[3] >= y[3] for x, y in zip(b[1], b[1][1:])))
check("the fall ranking rises", all(x[3] <= y[3] for x, y in zip(b[2], b[2][1:])))
amounts = sorted((int(model.quote(s)["amount"] / 100) for s in shares), reverse=True)[:10]
check("the amount ranking is the model's amounts", [e[3] for e in b[0x100]] == amounts)
check("prices are the model's last prices",
      all(e[2] == model.quote(model.security((e[0], e[1].decode()), make=False))["last"] for e in b[1]))

def quick(s, minutes):
    q = model.quote(s)
    return ra.quick_change(model, s, q, minutes)
(timed,) = server.answer(request(0x1301, 10, masks=0x0004, interval=3))
check("the interval asked for at 22", struct.unpack_from("<h", timed, 22)[0] == 3)
top = blocks(timed)[4][0]
check("the quick ranking over the minutes asked for",
      top[3] == quick(model.security((top[0], top[1].decode()), make=False), 3))
(plain,) = server.answer(request(0x1301, 10, masks=0x0004))
top = blocks(plain)[4][0]
check("without an interval the quick ranking is over the server's own",
      top[3] == quick(model.security((top[0], top[1].decode()), make=False), ra.QUICK_MINUTES))

(two,) = server.answer(request(0x1101, 4, masks=0x0003))
check("only the masks asked for", struct.unpack_from("<H", two, 16)[0] == 0x0003 and len(two) == 24 + 2 * 4 * 16)
check("a market type selects its shares", all(e[0] == 0x1101 for blk in blocks(two).values() for e in blk if e[0]))
sys.exit(1 if failures else 0)
PY
