#!/usr/bin/env bash
# The test quote server's futures order books: a 28-byte 0x0209 of a 0x4501
# or 0x4401 contract or of the overseas type 0x5900 is answered with an
# int32 count of 1 at 16 and one 88-byte entry (the key, five bid and five
# ask {price, volume} levels of the model's book, bids falling, asks rising);
# other types get no book; BOOKPUSH pushes 0x0A0A entries of the securities
# that asked. A futures body carries the contract's open interest at +20, the
# same as the detail answer's last one, moving through the day.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import struct, sys
import quote_server as qs
import futures_answers as fa

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

def book_request(mtype, code, serial=7, requester=0x1234):
    key = struct.pack("<H6s", mtype, code)
    return struct.pack("<HBBi8shh8s", 0x0209, serial, 0, requester, key, 1, 0, key), key

model = qs.market_model.MarketModel(40)
server = qs.QuoteServer([], open_login=True, model=model)
model.set_points(120)

for mtype, code in ((0x4501, b"IF0001"), (0x4401, b"CU0001"), (0x5900, b"CL0001")):
    request, key = book_request(mtype, code)
    answers = server.answer(request)
    check("0x%04X gets one answer" % mtype, len(answers) == 1)
    a = answers[0]
    check("0x%04X: type, index, requester and key echoed" % mtype,
          struct.unpack_from("<HBBi8s", a) == (0x0209, 7, 0, 0x1234, key))
    check("0x%04X: one 88-byte entry" % mtype, struct.unpack_from("<i", a, 16)[0] == 1 and len(a) == 20 + 88)
    check("0x%04X: the entry names the contract" % mtype, a[20:28] == key)
    levels = struct.unpack_from("<20i", a, 28)
    bids = [levels[2 * i] for i in range(5)]
    asks = [levels[10 + 2 * i] for i in range(5)]
    check("0x%04X: bids fall and asks rise from the best" % mtype,
          bids == sorted(bids, reverse=True) and asks == sorted(asks) and bids[0] < asks[0])

(other,) = [server.answer(book_request(0x4200, b"WH0001")[0])]
check("a type without a book gets none", other == [])

said = []
fa.control(server, "BOOKPUSH", b"BOOKPUSH nosite\n", said.append)
check("BOOKPUSH of a site that is not open is refused", said and said[0].startswith("ERR"))
push = fa.push_packet(server)
check("the push is 0x0A0A with the three contracts that asked",
      struct.unpack_from("<H", push)[0] == 0x0A0A and struct.unpack_from("<i", push, 16)[0] == 3 and
      len(push) == 20 + 3 * 88)

import detail_answers, quote_records
contract = model.security((0x4101, "IF0001"))
def body_interest():
    body = quote_records.futures_body(model.quote(contract))
    return struct.unpack_from("<i", body, 20)[0]
first = body_interest()
check("a futures body carries its open interest",
      first > 0 and first == detail_answers.open_interest(model.ticks(contract))[-1])
model.set_points(200)
later = body_interest()
check("the open interest moves with the day's trades",
      later != first and later == detail_answers.open_interest(model.ticks(contract))[-1])
sys.exit(1 if failures else 0)
PY
