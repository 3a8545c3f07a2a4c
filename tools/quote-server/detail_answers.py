"""Tick detail answers of the test quote server (Python 3 standard library
only): the day's ticks of one security up to the clock, from the market
model's day (the ticks it serves as 0x0603 too).

Answered request (28 bytes: head, int16 1 at 16, the key again at 20):
- 0x0601 ticks of the day: the head's index, routing, requester and key
  echoed, int32 count at 16, count x 24-byte ticks from 20 {int16 clock
  minute, uint8 futures side (1 a buyer's trade), uint8 seconds, int32 price,
  uint32 volume, int32 bid 1, int32 ask 1, int32 last field}; the volume is
  cumulative for the day (a Hong Kong tick's own trade); the last field is
  the trades so far, for futures (class 0x4000) the open interest, for Hong
  Kong (class 0x2000) the trade-kind character ('A' an ordinary trade,
  every ninth trade another kind).

The Hong Kong tick push of a table is the side panel's: its 28-byte 0x0A06
registration (key at 20) joins the pushed securities and SIDEPUSH sends
0x0A06 blocks of their ticks (volumes per trade).

The interval statistics ask with the 36-byte form (the key again at 20, an
int16 -1, an int16 0 and an int32 0 after it) and get the same answer. For a
security named with TICKDAY they get a synthetic day instead, built on the
security's previous close p (hands of 100 shares, cumulative volumes, the
reference price at 12): minute 0 at p, 100 hands, bought (reference p);
minute 120 (11:30) at p, 200 more hands, bought; minute 121 (11:31) at
p + 10, 499 more hands, bought (reference p + 10); minute 122 (13:01) at
p - 10, 500 more hands, sold (reference p). With a threshold of 500 hands
only the last is a big order.

Control commands:
TICKDAY mtype(hex) code      -> OK: the statistics of that security get the synthetic day
TICKDAY off                  -> OK: none does any more
TICKOVERCLAIM n              -> OK: the next n 0x0601 answers claim one tick more than they carry
"""

import struct

import market_model
import quote_records
import trend_answers
from quote_records import key_of

DETAIL_TYPES = (0x0601,)
STATISTICS_REQUEST_SIZE = 36
HAND = 100
CONTROL_COMMANDS = ("TICKDAY", "TICKOVERCLAIM")


def open_interest(ticks):
    """The open interest after each tick (the model's rule, the same as the quote's)."""
    oi, out = market_model.OPEN_INTEREST_BASE, []
    for t in ticks:
        oi += market_model.open_interest_step(t["own"], t["side"])
        out.append(oi)
    return out


def detail_ticks(security, ticks):
    cls = security.mtype & 0xF000
    extras = open_interest(ticks) if cls == 0x4000 else None
    out = b""
    for k, t in enumerate(ticks):
        side = 1 if (cls == 0x4000 and t["side"] > 0) else 0
        if cls == 0x2000:
            volume, last = t["own"], ord(quote_records.hk_trade_kind(t))
        elif cls == 0x4000:
            volume, last = t["volume"], extras[k]
        else:
            volume, last = t["volume"], quote_records.clamp32(t["trades"])
        out += struct.pack("<hBBiIiii", t["minute"], side, t["seconds"] & 0xFF, t["price"], volume & 0xFFFFFFFF,
                           t["bid"], t["ask"], last)
    return out


def answer(server, packet):
    """The answer of a tick detail request, or None when the packet is none of ours."""
    if len(packet) < 28:
        return None
    (ptype,) = struct.unpack_from("<H", packet)
    if ptype not in DETAIL_TYPES:
        return None
    model = server.model
    key = key_of(packet[8:16])
    security = model.security(key)
    with model.lock:
        if len(packet) == STATISTICS_REQUEST_SIZE and key in getattr(server, "tick_days", set()):
            body, count = synthetic_day(security), 4
        else:
            ticks = model.ticks(security)
            body, count = detail_ticks(security, ticks), len(ticks)
        claimed = count
        if getattr(server, "tick_overclaims", 0) > 0:
            server.tick_overclaims -= 1
            claimed = count + 1
        return [trend_answers.head(packet, ptype, 0)[:16] + struct.pack("<i", claimed) + body]


def synthetic_day(security):
    """The statistics' day of four ticks on the previous close (see above)."""
    p = security.prev_close
    rows = ((0, p, 100, p), (120, p, 300, p), (121, p + 10, 799, p + 10), (122, p - 10, 1299, p))
    out = b""
    for k, (minute, price, hands, reference) in enumerate(rows):
        out += struct.pack("<hBBiIiii", minute, 0, 0, price, hands * HAND, reference, price + 10, k + 1)
    return out


def control(server, command, raw, send):
    words = raw.rstrip(b"\r\n").decode("ascii", "replace").split(" ")
    with server.model.lock:
        if command == "TICKDAY":
            days = getattr(server, "tick_days", set())
            if words[1].lower() == "off":
                days = set()
            else:
                days.add((int(words[1], 16), words[2].upper()))
            server.tick_days = days
        else:
            server.tick_overclaims = int(words[1])
    send("OK\n")
