"""Intraday trend answers and pushes of the test quote server (Python 3
standard library only).

Every security has one synthetic trading day: minute k has a price that
wanders around the security's latest price and a cumulative volume that
grows every minute. The server's clock (TRENDCLOCK) says how many minutes
have passed; answers carry the minutes up to it.

Answered requests (20-byte packet head; key at 8, requester at 4 and the
request index at 2 echoed):
- 0x0301 trend of the day: six int32 header values, the 112-byte realtime
  body, count x {int32 price, uint32 cumulative volume};
- 0x0302 the same for an overlay security;
- 0x0303 buy/sell pairs: count x {int32 buy volume, int32 sell volume};
- 0x0305 ticks: 20 bytes, body, int32 count, count x 24-byte ticks
  {minute, price, cumulative volume, 12 bytes};
- 0x060B open interest: count x int32;
- 0x0304/0x0309 one history day (36- and 40-byte requests): date at 16,
  previous close at 20, body at 24, int16 count at 136, count x 20-byte
  points {price, cumulative volume, float leading-line ratio, 8 bytes};
- 0x0306, 0x0308 (ETF lines): an empty answer (count 0).

Pushes for the securities of the last trend request: TRENDPUSH advances the
clock by one minute and sends 0x0A06 {key, int32 1, one 24-byte item
{int16 minute, 2 bytes, int32 price, uint32 minute volume, 12 bytes}} or
0x0A01 {key, 24-byte head with the minute at its start, body}; under a push
timer (--push-ms) each tick does both.
"""

import datetime
import math
import struct

TREND_TYPES = (0x0301, 0x0302, 0x0303, 0x0305, 0x060B, 0x0304, 0x0309, 0x0306, 0x0308)
PUSH_REALTIME = 0x0A01
PUSH_MINUTE = 0x0A06
BODY_SIZE = 112
DAY_MINUTES = 241
DEFAULT_CLOCK = 120

CONTROL_HELP = """\
TRENDCLOCK minutes        minutes of the synthetic day that have passed (0..241); -> OK
TRENDPUSH site minute|realtime [count]
                          advance the clock by one minute (count times) and push 0x0A06
                          or 0x0A01 for the securities of the last trend request; -> OK links
TRENDKEYS                 -> TRENDKEYS n: securities of the last trend request
"""
CONTROL_COMMANDS = ("TRENDCLOCK", "TRENDPUSH", "TRENDKEYS")

# The size of a market's realtime body in a push (the server's rule, set by quote_server.py).
body_size = lambda mtype: BODY_SIZE


def key_of(raw):
    (mtype,) = struct.unpack_from("<H", raw)
    return mtype, raw[2:8].split(b"\0")[0].decode("ascii", "replace").upper()


class TrendDay:
    """The synthetic day of one security: prices and cumulative volumes by minute."""

    def __init__(self, base):
        self.base = max(1, base)

    def price(self, minute):
        swing = max(2, self.base // 50)
        return self.base + int(round(swing * math.sin(minute / 17.0) + swing * 0.4 * math.sin(minute / 5.0)))

    def volume(self, minute):
        """Volume traded in the minute (shares)."""
        return 1000 + 400 * (minute % 7) + 30 * (minute % 13)

    def cumulative(self, minute):
        return sum(self.volume(k) for k in range(minute + 1))

    def body(self, minutes):
        """The 112-byte realtime body after the minutes that have passed."""
        last = max(0, minutes - 1)
        prices = [self.price(k) for k in range(max(1, minutes))]
        cum = self.cumulative(last) if minutes > 0 else 0
        bids = b"".join(struct.pack("<ii", prices[-1] - i - 1, 100 * (i + 1)) for i in range(5))
        asks = b"".join(struct.pack("<ii", prices[-1] + i + 1, 80 * (i + 1)) for i in range(5))
        body = struct.pack("<iiiiIf", self.base, max(prices), min(prices), prices[-1], cum,
                           float(cum) * prices[-1] / 1000.0) + bids + asks
        return body + b"\0" * (BODY_SIZE - len(body))


def day_of(server, raw_key):
    quotes = getattr(server, "quotes", {}) or {}
    return TrendDay(quotes.get(key_of(raw_key), 1000))


def clock(server):
    return getattr(server, "trend_clock", DEFAULT_CLOCK)


def head(request, ptype, count):
    """The answer's head: type, the request's index and routing bytes, requester and key echoed."""
    return struct.pack("<HBB", ptype, request[2], request[3]) + request[4:16] + struct.pack("<hh", count, 0)


def answer(server, packet):
    """Answers of a trend request, or None when the packet is none of ours."""
    (ptype,) = struct.unpack_from("<H", packet)
    if ptype not in TREND_TYPES or len(packet) < 28:
        return None
    raw_key = packet[20:28] if ptype == 0x0302 else packet[8:16]   # an overlay's stock is the payload
    day = day_of(server, raw_key)
    minutes = max(0, min(DAY_MINUTES, clock(server)))
    if ptype == 0x0301:
        server.trend_keys = [raw_key]
    if ptype in (0x0301, 0x0302):
        header = struct.pack("<6i", minutes, day.volume(max(0, minutes - 1)), 0, 0, 0, 0)
        records = b"".join(struct.pack("<iI", day.price(k), day.cumulative(k)) for k in range(minutes))
        return [head(packet, ptype, minutes) + header + day.body(minutes) + records]
    if ptype == 0x0303:
        pairs = b"".join(struct.pack("<ii", 5000 + 37 * (k % 11), 4500 + 53 * (k % 9)) for k in range(minutes))
        return [head(packet, ptype, minutes) + pairs]
    if ptype == 0x060B:
        values = b"".join(struct.pack("<i", 20000 + 10 * k) for k in range(minutes))
        return [head(packet, ptype, minutes) + values]
    if ptype == 0x0305:
        ticks = b"".join(struct.pack("<iiI12s", k, day.price(k), day.cumulative(k), b"") for k in range(minutes))
        return [head(packet, ptype, 0) + b"\0" * 20 + day.body(minutes) + struct.pack("<i", minutes) + ticks]
    if ptype in (0x0304, 0x0309):
        (date,) = struct.unpack_from("<i", packet, 28) if len(packet) >= 32 else (0,)
        if date == 0:
            date = int(datetime.date.today().strftime("%Y%m%d"))
        points = b"".join(struct.pack("<iIf8s", day.price(k), day.cumulative(k), 12.0 * math.sin(k / 30.0), b"")
                          for k in range(DAY_MINUTES - 1))
        return [head(packet, ptype, 2)[:16] + struct.pack("<ii", date, day.base) +
                day.body(DAY_MINUTES - 1) + struct.pack("<hh", DAY_MINUTES - 1, 0) + points]
    return [head(packet, ptype, 0)]     # 0x0306, 0x0308: accepted, nothing to tell


def realtime_record(raw_key, day, minute, body_size):
    """0x0A01 entry: key, 24-byte head (minute first, last trade's volume at +4), body."""
    head24 = struct.pack("<Hhi16s", minute, 0, day.volume(minute), b"")
    body = day.body(minute + 1)
    return raw_key + head24 + (body + b"\0" * max(0, body_size - len(body)))[:body_size]


def push_packets(server, kind, minute):
    keys = list(getattr(server, "trend_keys", []))
    if kind == "minute":
        records = b"".join(key + struct.pack("<ihhiI12s", 1, minute, 0, day_of(server, key).price(minute),
                                             day_of(server, key).volume(minute), b"")
                           for key in keys)
        ptype = PUSH_MINUTE
    else:
        records = b""
        for key in keys:
            size = body_size(struct.unpack_from("<H", key)[0])
            if size > 0:
                records += realtime_record(key, day_of(server, key), minute, size)
        ptype = PUSH_REALTIME
    return struct.pack("<HBBi8shh", ptype, 0, 0, 0, b"\0" * 8, len(keys), 0) + records


def advance(server, kinds, site=None):
    """Moves the clock one minute on and pushes that minute in each kind; the links pushed."""
    minute = clock(server)
    if minute >= DAY_MINUTES or not getattr(server, "trend_keys", None):
        return 0
    server.trend_clock = minute + 1
    links = 0
    for kind in kinds:
        packet = push_packets(server, kind, minute)
        sites = [site] if site is not None else list(server.sites)
        links = sum(server.push_to_site(name, packet) for name in sites)
    return links


def timer_tick(server):
    """One tick of the push timer: the next minute as a minute push and a realtime push."""
    advance(server, ("minute", "realtime"))


def control(server, command, raw, send):
    words = raw.rstrip(b"\r\n").decode("ascii", "replace").split(" ")
    if command == "TRENDCLOCK":
        server.trend_clock = max(0, min(DAY_MINUTES, int(words[1])))
        send("OK\n")
    elif command == "TRENDKEYS":
        send("TRENDKEYS %d\n" % len(getattr(server, "trend_keys", [])))
    else:
        kind = words[2].lower()
        if kind not in ("minute", "realtime"):
            raise ValueError("minute or realtime")
        links = 0
        for _ in range(int(words[3]) if len(words) > 3 else 1):
            links = advance(server, (kind,), words[1])
        send("OK %d\n" % links)
