"""Index minute answers of the test quote server (Python 3 standard library
only), from the market model's index day up to the server clock.

A 0x0605 request (28 bytes: 20-byte packet head, the index's key at 8 and
again at 20) is answered with the head echoed (type, request index, routing
byte, requester, key), int16 count at 16, int16 0 at 18 and count 16-byte
minute records from 20, one per trend point up to the clock: {int32 index
value, uint32 cumulative volume in lots, float32 cumulative amount in 100
yuan, int16 advancing members, int16 declining members}. A few minutes of
the day come empty (all fields 0), as a server that missed them sends them:
by default three minutes chosen from the trading date (INDEXGAPS tells them
and sets others). A request for a security that is no index, or a short
one, gets count 0. Every 0x0605 request is counted (INDEXLAST).

A 0x0703 request (28 bytes, the index's key at 8 and 20) gets the index
trend answer: the head echoed (type, request index, routing byte,
requester, key), then from 16 the index's open, high, low, newest, uint32
volume in lots, float32 amount in 100 yuan, previous close, int16 rising and
falling members at 44 and 46, int32 volume-unit code at 92 (1: lots), int16
count at 96, int16 0 at 98 and from 100 count 8-byte minute records {int32
index value, uint32 cumulative volume in lots}, one per trend point up to
the clock. A 0x0702 request gets the same head with 16-byte records {int32
value, uint32 cumulative volume, int16 leading ratio (the members' average
change x 10000), int16 rising, int16 falling members, 2 zero bytes}. The
minutes INDEXGAPS names come empty here too. The breadth answers have the
same head: 0x0704 12-byte records {value, cumulative lots, int32 ADL (the
running sum of rising less falling members)}, 0x0705 16-byte records
{value, cumulative lots, int16 0, int16 rising, int16 falling, int16 0},
0x0706 16-byte records {value, cumulative lots, int32 bid lots, int32 ask
lots of the members' books at the minute's end}. A security that is no index
gets count 0. An index's request makes it the security that TRENDPUSH
pushes (as a 0x0301 does for a share). INDEXREQ counts each type's
requests and keeps the newest.
"""

import struct

from quote_records import key_of

PACKET_INDEX_MINUTES = 0x0605
PACKET_INDEX_LEADING = 0x0702
PACKET_INDEX_TREND = 0x0703
PACKET_INDEX_ADL = 0x0704
PACKET_INDEX_LONG_SHORT = 0x0705
PACKET_INDEX_BUY_SELL = 0x0706
BREADTH_TYPES = (PACKET_INDEX_LEADING, PACKET_INDEX_TREND, PACKET_INDEX_ADL, PACKET_INDEX_LONG_SHORT,
                 PACKET_INDEX_BUY_SELL)
TREND_HEAD_SIZE = 100
VOLUME_UNIT_LOTS = 1
REQUEST_SIZE = 28
RECORD_SIZE = 16

CONTROL_HELP = """\
INDEXGAPS [minute...]     minutes that the 0x0605 answer sends empty; without minutes -> INDEXGAPS
                          m1 m2 ... (the minutes now in force); with minutes (or "none") -> OK
INDEXLAST                 -> INDEXLAST n hex: 0x0605 requests seen and the newest one's bytes
INDEXREQ type             -> INDEXREQ n hex: requests of that type (0x0702 .. 0x0706) seen and the newest
"""
CONTROL_COMMANDS = ("INDEXGAPS", "INDEXLAST", "INDEXREQ")


def default_gaps(date_number):
    """Three minutes of the day, away from the open and the close, picked by the date."""
    base = date_number % 50
    return [base + 10, base + 100, base + 170]


def gaps(server):
    chosen = getattr(server, "index_gaps", None)
    return list(chosen) if chosen is not None else default_gaps(server.model.date_number())


def member_counts(model, index, count):
    """Per trend point the members above and below their previous close."""
    rising, falling = [0] * count, [0] * count
    for member, _ in index.members:
        points = model.points(member)
        for k in range(count):
            price = (points[k][0] if k < len(points) else 0) or member.prev_close
            rising[k] += price > member.prev_close
            falling[k] += price < member.prev_close
    return rising, falling


def head(request, count):
    return (struct.pack("<HBB", PACKET_INDEX_MINUTES, request[2], request[3]) + request[4:16] +
            struct.pack("<hh", count, 0))


def records(server, security):
    """The minute records of an index up to the clock (bytes, count)."""
    model = server.model
    with model.lock:
        points = model.index_points(security, model.t)
        rising, falling = member_counts(model, security, len(points))
    empty = set(gaps(server))
    out = b""
    for k, (value, lots, amount) in enumerate(points):
        if k in empty:
            out += b"\0" * RECORD_SIZE
        else:
            out += struct.pack("<iIfhh", value, lots & 0xFFFFFFFF, amount / 10000.0,
                               min(32767, rising[k]), min(32767, falling[k]))
    return out, len(points)


def note_request(server, ptype, packet):
    seen = getattr(server, "index_seen", None)
    if seen is None:
        seen = server.index_seen = {}
    count, _ = seen.get(ptype, (0, b""))
    seen[ptype] = (count + 1, bytes(packet))


def trend_head(request, count, q, index):
    """The 100-byte head of a 0x0702/0x0703 answer."""
    out = bytearray(TREND_HEAD_SIZE)
    out[0:16] = request[0:16]
    struct.pack_into("<iiiiIfi", out, 16, q["open"], q["high"], q["low"], q["last"], q["volume"] & 0xFFFFFFFF,
                     q["amount"], index.prev_close if index is not None else 0)
    struct.pack_into("<hh", out, 44, min(32767, q.get("rising", 0)), min(32767, q.get("falling", 0)))
    struct.pack_into("<i", out, 92, VOLUME_UNIT_LOTS)
    struct.pack_into("<hh", out, 96, count, 0)
    return bytes(out)


def adl_series(rising, falling):
    """The advance/decline line: the running sum of rising less falling members."""
    out, total = [], 0
    for up, down in zip(rising, falling):
        total += up - down
        out.append(total)
    return out


def book_series(model, index, count):
    """Per trend point the members' bid and ask lots at the point's end."""
    out = []
    for k in range(count):
        q = model.quote(index, model.t if k == count - 1 else 60 * k)
        out.append((q.get("bid_lots", 0), q.get("ask_lots", 0)))
    return out


def trend_answer(server, packet, ptype):
    """The 0x0702/0x0703 answer of an index (count 0 for anything else)."""
    note_request(server, ptype, packet)
    request = (packet + b"\0" * REQUEST_SIZE)[:REQUEST_SIZE]
    model = server.model
    security = model.security(key_of(request[8:16])) if len(packet) >= REQUEST_SIZE else None
    empty_quote = {"open": 0, "high": 0, "low": 0, "last": 0, "volume": 0, "amount": 0.0}
    if security is None or not security.is_index:
        return [trend_head(request, 0, empty_quote, None)]
    # The index page's day, as a 0x0301 is a share's: TRENDPUSH pushes its index.
    server.trend_keys = [bytes(request[8:16])]
    with model.lock:
        q = model.quote(security)
        points = model.index_points(security, model.t)
        rising, falling = member_counts(model, security, len(points))
        ratios = model.index_ratios(security, model.t)
        books = book_series(model, security, len(points)) if ptype == PACKET_INDEX_BUY_SELL else []
    adl = adl_series(rising, falling)
    sizes = {PACKET_INDEX_TREND: 8, PACKET_INDEX_ADL: 12, PACKET_INDEX_LEADING: 16, PACKET_INDEX_LONG_SHORT: 16,
             PACKET_INDEX_BUY_SELL: 16}
    empty = set(gaps(server))
    out = b""
    for k, (value, lots, _) in enumerate(points):
        if k in empty:
            out += b"\0" * sizes[ptype]
        elif ptype == PACKET_INDEX_TREND:
            out += struct.pack("<iI", value, lots & 0xFFFFFFFF)
        elif ptype == PACKET_INDEX_ADL:
            out += struct.pack("<iIi", value, lots & 0xFFFFFFFF, adl[k])
        elif ptype == PACKET_INDEX_LONG_SHORT:
            out += struct.pack("<iIhhhh", value, lots & 0xFFFFFFFF, 0, min(32767, rising[k]), min(32767, falling[k]), 0)
        elif ptype == PACKET_INDEX_BUY_SELL:
            bid, ask = books[k]
            out += struct.pack("<iIii", value, lots & 0xFFFFFFFF, bid, ask)
        else:
            ratio = int(ratios[k]) if k < len(ratios) else 0
            out += struct.pack("<iIhhhh", value, lots & 0xFFFFFFFF, max(-32768, min(32767, ratio)),
                               min(32767, rising[k]), min(32767, falling[k]), 0)
    return [trend_head(request, len(points), q, security) + out]


def answer(server, packet):
    """The answer of an index minute request, or None when the packet is none of ours."""
    (ptype,) = struct.unpack_from("<H", packet)
    if ptype in BREADTH_TYPES:
        return trend_answer(server, packet, ptype)
    if ptype != PACKET_INDEX_MINUTES:
        return None
    server.index_requests = getattr(server, "index_requests", 0) + 1
    server.index_last = bytes(packet)
    if len(packet) < REQUEST_SIZE:
        return [head(packet + b"\0" * 16, 0)]
    security = server.model.security(key_of(packet[8:16]))
    if security is None or not security.is_index:
        return [head(packet, 0)]
    body, count = records(server, security)
    return [head(packet, count) + body]


def control(server, command, raw, send):
    words = raw.rstrip(b"\r\n").decode("ascii", "replace").split(" ")
    if command == "INDEXGAPS":
        if len(words) == 1:
            send("INDEXGAPS %s\n" % " ".join(str(m) for m in gaps(server)))
            return
        server.index_gaps = [] if words[1].lower() == "none" else [int(w) for w in words[1:]]
        send("OK\n")
    elif command == "INDEXREQ":
        ptype = int(words[1], 0) if len(words) > 1 else PACKET_INDEX_TREND
        count, last = getattr(server, "index_seen", {}).get(ptype, (0, b""))
        send("INDEXREQ %d %s\n" % (count, last.hex()))
    else:
        send("INDEXLAST %d %s\n" % (getattr(server, "index_requests", 0), getattr(server, "index_last", b"").hex()))
