"""Intraday trend answers and pushes of the test quote server (Python 3
standard library only), from the market model's day of each security up to
the server clock (TRENDCLOCK: how many trend points have passed).

Answered requests (20-byte packet head; key at 8, requester at 4 and the
request index at 2 echoed):
- 0x0301 trend of the day: the 24-byte entry head at 20, the 112-byte
  real-time body at 44, count x {int32 price, uint32 cumulative volume} at
  156 (shares; an index's in lots), one per trend point up to the clock;
- 0x0302 the same for an overlay security (the payload's key);
- 0x0303 buy/sell pairs: per point the five bid and five ask volumes of the
  order book at the point's end {int32 bid volume, int32 ask volume};
- 0x0305 ticks: the entry head at 16, the body at 40, int32 count at 152,
  count x 24-byte ticks at 156 {int32 clock minute, price, uint32
  cumulative volume, bid 1, ask 1, trades};
- 0x060B open interest: count x int32 (0: no futures here);
- 0x0304/0x0309 one history day (36- and 40-byte requests): the date of
  +28 echoed at 16 (0: today; negative: that many calendar days back), or
  for a 40-byte request (a day of several days) the trading date of the
  offset at +28 (0 today, -1 the trading day before, down to -10), the
  previous close at 20, the day's body at 24, int16 count at 136, count x
  20-byte points at 140 {price, cumulative volume, float leading-line ratio
  (an index's members' average change x 10000), 8 bytes}; a day before the
  history gets no points;
- 0x0306, 0x0308 (ETF lines): an empty answer (count 0).

Pushes for the securities of the last trend request (its day, 0x0301, and
its overlays, 0x0302): TRENDPUSH moves the
clock to the next point's end and sends 0x0A06 {key, int32 1, one 24-byte
item {int16 point, 2 bytes, int32 price, uint32 volume traded since the
last clock, 12 bytes}} or 0x0A01 {key, entry head, body}.
"""

import datetime
import struct

import day_history
import quote_records
import trading_day
from quote_records import key_of

TREND_TYPES = (0x0301, 0x0302, 0x0303, 0x0305, 0x060B, 0x0304, 0x0309, 0x0306, 0x0308)
PUSH_REALTIME = 0x0A01
PUSH_MINUTE = 0x0A06
BODY_SIZE = 112
DAY_MINUTES = trading_day.POINTS

CONTROL_HELP = """\
TRENDCLOCK points         the clock after that many trend points (0: before the open,
                          241: the close; 120 at the start, 11:29); -> OK
TRENDPUSH site minute|realtime [count]
                          move the clock to the next point's end (count times) and push
                          0x0A06 or 0x0A01 for the securities of the last trend request;
                          -> OK links
TRENDKEYS                 -> TRENDKEYS n: securities of the last trend request
"""
CONTROL_COMMANDS = ("TRENDCLOCK", "TRENDPUSH", "TRENDKEYS")


def clock(server):
    """Trend points passed."""
    return server.model.points_passed()


def head(request, ptype, count):
    """The answer's head: type, the request's index and routing bytes, requester and key echoed."""
    return struct.pack("<HBB", ptype, request[2], request[3]) + request[4:16] + struct.pack("<hh", count, 0)


def body_of(security, q):
    return (quote_records.body(security.mtype, q) + b"\0" * BODY_SIZE)[:BODY_SIZE]


def history_day(model, value):
    """The trading date (yyyymmdd) a history request names: 0 today, negative calendar days back."""
    if value > 19000101:
        return value
    day = model.date + datetime.timedelta(days=max(-40000, min(0, value)))   # beyond the history: no day
    while day.weekday() >= 5:
        day -= datetime.timedelta(days=1)
    return day.year * 10000 + day.month * 100 + day.day


def leading_ratios(model, security, prev_close, prices, today):
    """Per point the leading-line ratio of an index: its members' average change x 10000
    (a past day, whose members' minutes are not kept: the index's own change)."""
    if not security.is_index or not prev_close:
        return [0.0] * len(prices)
    if today:
        return model.index_ratios(security, model.t)
    return [10000.0 * (p / float(prev_close) - 1.0) for p in prices]


def several_days_date(model, value):
    """The trading date `-value` trading days before the model's day (0: the day itself)."""
    if value >= 0:
        return model.date_number()
    return day_history.date_number(day_history.trading_days_before(model.date, min(-value, 400))[-1])


def history_answer(model, security, packet, ptype):
    (value,) = struct.unpack_from("<i", packet, 28) if len(packet) >= 32 else (0,)
    if len(packet) >= 40 and value <= 0:
        date = echoed = several_days_date(model, value)
    else:
        date = history_day(model, value)
        echoed = value if value != 0 else date
    if date == model.date_number():
        q = model.quote(security)
        prev = security.prev_close
        points = [(p, v) for (p, v, _) in model.points(security)]
        body = body_of(security, q)
    else:
        past = model.past_points(security, date)
        if past is None:
            return struct.pack("<HBB", ptype, packet[2], packet[3]) + packet[4:16] + \
                struct.pack("<ii", echoed, security.prev_close) + b"\0" * BODY_SIZE + struct.pack("<hh", 0, 0)
        prev, bars = past
        points, cum = [], 0
        for (o, h, l, c, lots, _) in bars:
            cum += lots if security.is_index else lots * 100
            points.append((c, cum))
        day_volume = points[-1][1]
        value = sum(b[5] for b in bars)
        q = {"open": bars[0][0], "high": max(b[1] for b in bars), "low": min(b[2] for b in bars),
             "last": bars[-1][3], "volume": day_volume, "amount": value / (10000.0 if security.is_index else 100.0),
             "bids": [(0, 0)] * 5, "asks": [(0, 0)] * 5, "lot": 100}
        body = body_of(security, q)
    ratios = leading_ratios(model, security, prev, [p for p, _ in points], date == model.date_number())
    records = b"".join(struct.pack("<iIf8s", p, v & 0xFFFFFFFF, r, b"") for (p, v), r in zip(points, ratios))
    return (struct.pack("<HBB", ptype, packet[2], packet[3]) + packet[4:16] + struct.pack("<ii", echoed, prev) +
            body + struct.pack("<hh", len(points), 0) + records)


def answer(server, packet):
    """Answers of a trend request, or None when the packet is none of ours."""
    (ptype,) = struct.unpack_from("<H", packet)
    if ptype not in TREND_TYPES or len(packet) < 28:
        return None
    model = server.model
    raw_key = packet[20:28] if ptype == 0x0302 else packet[8:16]   # an overlay's stock is the payload
    security = model.security(key_of(raw_key))
    if ptype == 0x0301:
        server.trend_keys = [bytes(raw_key)]
        # The pages of the last trend request get the pushed information index.
        server.trend_request = (packet[2], struct.unpack_from("<i", packet, 4)[0], bytes(raw_key))
    elif ptype == 0x0302 and bytes(raw_key) not in getattr(server, "trend_keys", []):
        # An overlay's security is pushed with the page's.
        server.trend_keys = list(getattr(server, "trend_keys", [])) + [bytes(raw_key)]
    with model.lock:
        if ptype in (0x0304, 0x0309):
            return [history_answer(model, security, packet, ptype)]
        if ptype in (0x0306, 0x0308):
            return [head(packet, ptype, 0)]
        q = model.quote(security)
        points = model.points(security)
        if ptype in (0x0301, 0x0302):
            records = b"".join(struct.pack("<iI", p, v & 0xFFFFFFFF) for (p, v, _) in points)
            return [head(packet, ptype, len(points)) + quote_records.entry_head(q) + body_of(security, q) + records]
        if ptype == 0x0303:
            pairs = b""
            for k in range(len(points)):
                if security.is_index:
                    pairs += struct.pack("<ii", 0, 0)
                    continue
                day = model.day(security)
                i = day.point_last[k] if k < len(points) - 1 else day.last_index(model.t)
                bids, asks = day.book(i)
                pairs += struct.pack("<ii", sum(v for _, v in bids), sum(v for _, v in asks))
            return [head(packet, ptype, len(points)) + pairs]
        if ptype == 0x060B:
            return [head(packet, ptype, len(points)) + b"\0" * (4 * len(points))]
        ticks = model.ticks(security)
        records = b"".join(struct.pack("<iiIiii", t["minute"], t["price"], t["volume"] & 0xFFFFFFFF, t["bid"],
                                       t["ask"], quote_records.clamp32(t["trades"])) for t in ticks)
        return [head(packet, ptype, 0)[:16] + quote_records.entry_head(q) + body_of(security, q) +
                struct.pack("<i", len(ticks)) + records]


def minute_packet(server, t0, t1):
    """0x0A06 of the trend securities: the point of t1, the price at t1, the volume since t0."""
    model = server.model
    records = b""
    keys = list(getattr(server, "trend_keys", []))
    for raw in keys:
        security = model.security(key_of(raw))
        q1, q0 = model.quote(security, t1), model.quote(security, t0)
        records += raw + struct.pack("<ihhiI12s", 1, q1["point"], 0, q1["last"],
                                     (q1["volume"] - q0["volume"]) & 0xFFFFFFFF, b"")
    return struct.pack("<HBBi8shh", PUSH_MINUTE, 0, 0, 0, b"\0" * 8, len(keys), 0) + records


def realtime_packet(server, t):
    model = server.model
    entries = [quote_records.entry(raw, model.quote(model.security(key_of(raw)), t))
               for raw in getattr(server, "trend_keys", [])]
    entries = [e for e in entries if e]
    return struct.pack("<HBBi8shh", PUSH_REALTIME, 0, 0, 0, b"\0" * 8, len(entries), 0) + b"".join(entries)


def next_point_end(t):
    return 0 if t < 0 else 60 * (t // 60 + 1)


def advance(server, kind, site=None):
    """Moves the clock to the next point's end and pushes that moment in the kind; the links pushed."""
    model = server.model
    with model.lock:
        t0 = model.t
        if t0 >= trading_day.DAY_SECONDS or not getattr(server, "trend_keys", None):
            return 0
        t1 = min(trading_day.DAY_SECONDS, next_point_end(t0))
        model.set_time(t1)
        packet = minute_packet(server, t0, t1) if kind == "minute" else realtime_packet(server, t1)
    sites = [site] if site is not None else list(server.sites)
    return sum(server.push_to_site(name, packet) for name in sites)


def control(server, command, raw, send):
    words = raw.rstrip(b"\r\n").decode("ascii", "replace").split(" ")
    if command == "TRENDCLOCK":
        server.model.set_points(int(words[1]))
        send("OK\n")
    elif command == "TRENDKEYS":
        send("TRENDKEYS %d\n" % len(getattr(server, "trend_keys", [])))
    else:
        kind = words[2].lower()
        if kind not in ("minute", "realtime"):
            raise ValueError("minute or realtime")
        links = 0
        for _ in range(int(words[3]) if len(words) > 3 else 1):
            links = advance(server, kind, words[1])
        send("OK %d\n" % links)
