#!/usr/bin/env bash
# The test quote server's 0x0201 answers of serial 103 (the profit-and-loss
# calculator's quote requests): the serial is echoed; REALTIMEODD n makes the
# next n of them end with a counted entry of market type 0x7001, which has no
# known quote layout; requests of other serials never get it.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import struct, sys
import quote_server as qs

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

def request(serial, codes):
    keys = b"".join(struct.pack("<H6s", 0x1101, c) for c in codes)
    return struct.pack("<HBBi8shh", 0x0201, serial, 0, 0, b"\0" * 8, len(codes), 0) + keys

model = qs.market_model.MarketModel(40)
server = qs.QuoteServer([], open_login=True, model=model)
model.set_points(120)

(plain,) = server.answer(request(103, [b"990001"]))
check("serial 103 echoed, one entry", plain[2] == 103 and struct.unpack_from("<h", plain, 16)[0] == 1)
check("the entry names the security", plain[20:28] == struct.pack("<H6s", 0x1101, b"990001"))
check("no odd entry without the command", qs.ODD_ENTRY_KEY not in plain)

server.realtime_odd = 1   # as REALTIMEODD 1 sets it
(other,) = server.answer(request(7, [b"990001"]))
check("another serial gets no odd entry", struct.unpack_from("<h", other, 16)[0] == 1 and qs.ODD_ENTRY_KEY not in other)
(odd,) = server.answer(request(103, [b"990001", b"990002"]))
count = struct.unpack_from("<h", odd, 16)[0]
at = odd.find(qs.ODD_ENTRY_KEY)
check("the odd entry is counted after the real ones", count == 3 and at > 20 + 2 * 32)
check("its head is zero and it has no body", odd[at + 8:at + 32] == b"\0" * 24)
(after,) = server.answer(request(103, [b"990001"]))
check("only the next answer", struct.unpack_from("<h", after, 16)[0] == 1 and qs.ODD_ENTRY_KEY not in after)
sys.exit(1 if failures else 0)
PY
