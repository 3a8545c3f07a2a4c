#!/usr/bin/env bash
# The test quote server's trend answers and pushes: each request type gets
# its layout with counts that match its bytes, the request's index,
# requester and key echoed and the market model's day up to the clock; an
# overlay's day is its payload stock's; pushes go to the securities of the
# last day request and move the clock on; the pushed information index
# carries the last day request's head.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import datetime, struct
import market_model
import quote_server as qs
import trend_answers as ta

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

model = market_model.MarketModel(40)
server = qs.QuoteServer(qs.market_blocks(model), True, model=model)
key = struct.pack("<H6s", 0x1101, b"990001")
other = struct.pack("<H6s", 0x1201, b"390002")
share = model.security((0x1101, "990001"))
def request(ptype, size=28, value=0, payload=key):
    p = struct.pack("<HBBi8shh", ptype, 9, 0, 0x4321, key, 1, 0) + payload + b"\0" * (size - 28)
    return p[:28] + struct.pack("<i", value) + p[32:] if size >= 32 else p

server.model.set_points(120)
(a,) = server.answer(request(0x0301))
check("0x0301: head echoed, 120 records after header and body",
      a[:16] == request(0x0301)[:16][:2] + bytes([9, 0]) + struct.pack("<i", 0x4321) + key and
      struct.unpack_from("<h", a, 16)[0] == 120 and len(a) == 156 + 8 * 120)
points = model.points(share)
check("0x0301: records are the model's points",
      [struct.unpack_from("<iI", a, 156 + 8 * k) for k in (0, 5, 119)] == [points[k][:2] for k in (0, 5, 119)])
quote = model.quote(share)
check("0x0301: the body is the quote (open, high, low, newest, volume)",
      struct.unpack_from("<iiiiI", a, 44) == (quote["open"], quote["high"], quote["low"], quote["last"],
                                              quote["volume"]))
check("0x0301: the header is the entry head (point 119, the last trade's volume, outer, inner)",
      struct.unpack_from("<H", a, 20)[0] == 119 and struct.unpack_from("<iii", a, 24) ==
      (quote["current"], quote["outer"], quote["inner"]))
(a,) = server.answer(request(0x0303))
check("0x0303: 120 pairs", len(a) == 20 + 8 * 120 and struct.unpack_from("<h", a, 16)[0] == 120)
check("0x0303: the last pair is the order book's bid and ask volume",
      struct.unpack_from("<ii", a, 20 + 8 * 119) == (sum(v for _, v in quote["bids"]), sum(v for _, v in quote["asks"])))
(a,) = server.answer(request(0x060B))
check("0x060B: 120 values", len(a) == 20 + 4 * 120)
(a,) = server.answer(request(0x0305))
ticks = model.ticks(share)
check("0x0305: tick count at 152, 24-byte ticks of the day",
      struct.unpack_from("<i", a, 152)[0] == len(ticks) and len(a) == 156 + 24 * len(ticks) and
      struct.unpack_from("<iiI", a, 156 + 24 * (len(ticks) - 1)) ==
      (ticks[-1]["minute"], ticks[-1]["price"], ticks[-1]["volume"]))
for (ptype, size) in ((0x0304, 36), (0x0309, 36), (0x0304, 40)):
    (a,) = server.answer(request(ptype, size, -1 if size == 40 else 0))
    count = struct.unpack_from("<h", a, 136)[0]
    check("0x%04X (%d bytes): %d points of 20 bytes" % (ptype, size, count),
          count in (120, 241) and len(a) == 140 + 20 * count)
(a,) = server.answer(request(0x0304, 36, -7))
check("a day offset of a one-day request comes back as the date", struct.unpack_from("<i", a, 16)[0] == -7)
# A day of several days (40 bytes) comes back under the trading date of its
# offset: seven trading days back is a weekday before the model's day.
(a,) = server.answer(request(0x0304, 40, -7))
dated = struct.unpack_from("<i", a, 16)[0]
check("a day of several days comes back as the trading date of its offset",
      dated == ta.several_days_date(model, -7) and 19000101 < dated < model.date_number() and
      datetime.date(dated // 10000, dated // 100 % 100, dated % 100).weekday() < 5)
past = model.history(share).bars(3)[0]
(a,) = server.answer(request(0x0304, 40, past[0]))
count = struct.unpack_from("<h", a, 136)[0]
check("a past day: 241 points ending at its day bar's close with its volume",
      count == 241 and struct.unpack_from("<iI", a, 140 + 20 * 240) == (past[4], past[5]))
(a,) = server.answer(request(0x0302, payload=other))
check("0x0302: the payload stock's day", struct.unpack_from("<i", a, 44)[0] ==
      model.quote(model.security((0x1201, "390002")))["open"])
for ptype in (0x0306, 0x0308):
    (a,) = server.answer(request(ptype, 36))
    check("0x%04X: an empty answer" % ptype, len(a) == 20 and struct.unpack_from("<h", a, 16)[0] == 0)

server.answer(request(0x0301))
before = model.quote(share)
p = ta.minute_packet(server, model.t, 7200)
check("0x0A06: one record of one item for point 120 with the volume since the clock",
      struct.unpack_from("<Hh", p, 0)[0] == 0x0A06 and len(p) == 20 + 12 + 24 and p[20:28] == key and
      struct.unpack_from("<ihhiI", p, 28) == (1, 120, 0, model.quote(share, 7200)["last"],
                                                model.quote(share, 7200)["volume"] - before["volume"]))
p = ta.realtime_packet(server, 7260)
check("0x0A01: key, head with the point, 112-byte body",
      len(p) == 20 + 32 + 112 and struct.unpack_from("<H", p, 28)[0] == 121 and
      struct.unpack_from("<i", p, 20 + 44)[0] == model.quote(share, 7260)["last"] and
      struct.unpack_from("<I", p, 20 + 48)[0] == model.quote(share, 7260)["volume"])
# The pushed information index (INFOPUSH) of the last day request: its
# index, requester and key echoed, count 256-byte records: the intraday
# index's five items and one at the clock's minute; "cut" shortens it.
import info_answers
server.model.set_points(120)
server.answer(request(0x0301))
p = info_answers.push_packet(server)
count = struct.unpack_from("<h", p, 16)[0]
times = [struct.unpack_from("<ii", p, 20 + 256 * i + 3) for i in range(count)]
check("0x1103: the day request's head echoed, 6 records of 256 bytes",
      struct.unpack_from("<HBBi", p) == (0x1103, 9, 0, 0x4321) and p[8:16] == key and count == 6 and
      len(p) == 20 + 256 * 6)
check("0x1103: two items at 10:00, three at 11:05, one at the clock's minute (11:29)",
      [t for _, t in times] == [100000, 100000, 110500, 110500, 110500, 112900] and
      all(d == model.date_number() for d, _ in times))
check("0x1103: cut by 3 bytes", len(info_answers.push_packet(server, 3)) == len(p) - 3)
# Held answers: a day request of a link gets no answer while its type is
# held; "off" sends it to that link as it was, the other types answered meanwhile.
import socket
here, there = socket.socketpair()
server.bind_link(qs.Site("hold", socket.socket()), there, 1)
server.hold("0301")
check("held: a day request gets no answer, a tick request its own",
      server.answer(request(0x0301)) == [] and len(server.answer(request(0x0305))) == 1)
check("off: the held answer goes to the link", server.hold("off") == 1)
kind, body = qs.read_frame(here, qs.MAX_FRAME)
if struct.unpack_from("<H", body)[0] == qs.PACKET_COMPRESSED:
    import zlib
    body = zlib.decompress(body[12:])
(day,) = server.answer(request(0x0301))
check("off: the held answer is the day the request asked for; later ones are answered at once",
      kind == qs.PACKET and body == day)
here.close()
there.close()
server.model.set_points(241)
check("the clock stops at the day's end", ta.advance(server, "minute") == 0 and server.model.points_passed() == 241)
# The pushed express record (PUSHEXPRESS): 340 bytes, type 0x0906, the
# express index at 16, the item's group and service number; the default
# title names the model's first listed share.
p = info_answers.express_packet(server, 31, 5, 7)
first = server.model.listed(lambda s: not s.is_index)[0]
title = p[84 + 11:84 + 75].split(b"\0", 1)[0].decode("gbk")
check("0x0906: 340 bytes, index 7, group 31, service 5, title of the first share",
      len(p) == 340 and struct.unpack_from("<Hi", p[:2] + p[16:20]) == (0x0906, 7) and
      struct.unpack_from("<i", p, 84 + 231)[0] == 31 and struct.unpack_from("<i", p, 84 + 199)[0] == 5 and
      title == "[信息速递]%s 盘中快讯" % first.name)
raise SystemExit(1 if failures else 0)
PY
