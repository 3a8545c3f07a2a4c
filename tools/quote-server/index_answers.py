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
"""

import struct

from quote_records import key_of

PACKET_INDEX_MINUTES = 0x0605
REQUEST_SIZE = 28
RECORD_SIZE = 16

CONTROL_HELP = """\
INDEXGAPS [minute...]     minutes that the 0x0605 answer sends empty; without minutes -> INDEXGAPS
                          m1 m2 ... (the minutes now in force); with minutes (or "none") -> OK
INDEXLAST                 -> INDEXLAST n hex: 0x0605 requests seen and the newest one's bytes
"""
CONTROL_COMMANDS = ("INDEXGAPS", "INDEXLAST")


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


def answer(server, packet):
    """The answer of an index minute request, or None when the packet is none of ours."""
    (ptype,) = struct.unpack_from("<H", packet)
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
    else:
        send("INDEXLAST %d %s\n" % (getattr(server, "index_requests", 0), getattr(server, "index_last", b"").hex()))
