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
"""

import struct

import market_model
import quote_records
import trend_answers
from quote_records import key_of

DETAIL_TYPES = (0x0601,)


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
    security = model.security(key_of(packet[8:16]))
    with model.lock:
        ticks = model.ticks(security)
        return [trend_answers.head(packet, ptype, 0)[:16] + struct.pack("<i", len(ticks)) +
                detail_ticks(security, ticks)]
