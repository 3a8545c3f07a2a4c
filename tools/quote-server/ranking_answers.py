"""Ranking answers of the test quote server (Python 3 standard library only):
the nine small rankings of the comprehensive ranking page, from the market
model at the server clock.

0x0205 (36-byte request: ranking market type at +8 and again at +20, rows
at +22, masks at +24, the quick-ranking interval m in minutes at +26 (0: the
server's own, QUICK_MINUTES); 0x1301 selects the A shares of both exchanges,
a type below 0x1300 the shares of that type) is answered with one packet:
the request's first 16 bytes, the OR of the masks answered at +16, the rows
per block n at +18, the interval m asked for at +22 (the client titles the
quick rankings by it and files the answer under it), and from +24 one block
of n 16-byte entries {uint16 market type (0: empty), char code[6], int32
price, int32 ranking value} per mask, in ascending mask order.

Ranking values (the client shows value / 100):
- 0x0001 / 0x0002 change in hundredths of a percent, highest / lowest first;
- 0x0004 / 0x0008 change over the last m minutes (QUICK_MINUTES when m is
  0), likewise;
- 0x0010 / 0x0020 order-book ratio (bids - asks) / (bids + asks), likewise;
- 0x0040 day range (high - low) / previous close, highest first;
- 0x0080 volume ratio x 100, highest first;
- 0x0100 amount in units of 100 yuan, highest first.
Securities without a trade yet are not ranked; ties go by code.
"""

import struct

import report_answers

PACKET_RANKING = 0x0205
QUICK_MINUTES = 5
ALL_MASKS = 0x01FF
INT32_MAX = 0x7FFFFFFF


def clip(value):
    return max(-INT32_MAX, min(INT32_MAX, int(value)))


def percent(part, whole):
    """part / whole in hundredths of a percent, rounded toward zero."""
    if not whole:
        return None
    value = part * 10000
    return value // whole if value >= 0 else -((-value) // whole)


def quick_change(model, security, q, minutes=QUICK_MINUTES):
    """The change over the last minutes."""
    t = model.t - minutes * 60
    before = model.quote(security, max(0, t))["last"] if t >= 0 else security.prev_close
    before = before or security.prev_close
    return percent(q["last"] - before, before)


def ranking_values(model, security, q, minutes=QUICK_MINUTES):
    """The value of every ranking for one security, by mask."""
    last, prev = q["last"], q["prev_close"]
    bids = sum(v for _, v in q["bids"])
    asks = sum(v for _, v in q["asks"])
    change = percent(last - prev, prev)
    quick = quick_change(model, security, q, minutes)
    ratio = percent(bids - asks, bids + asks)
    volume_ratio = model.sort_value(security, 10060, q)
    return {
        0x0001: change, 0x0002: change, 0x0004: quick, 0x0008: quick,
        0x0010: ratio, 0x0020: ratio,
        0x0040: percent(q["high"] - q["low"], prev),
        0x0080: volume_ratio,
        0x0100: int(q["amount"] / 100),
    }


# Masks whose ranking lists the lowest values first.
ASCENDING = (0x0002, 0x0008, 0x0020)


def ranking(server, request):
    if len(request) < 26:
        return None
    (kind,) = struct.unpack_from("<H", request, 20)
    rows, masks = struct.unpack_from("<hH", request, 22)
    rows = max(0, min(rows, 200))
    masks &= ALL_MASKS
    (interval,) = struct.unpack_from("<h", request, 26) if len(request) >= 28 else (0,)
    interval = max(0, min(interval, 240))
    model = server.model
    with model.lock:
        selected = [s for s in report_answers.selected(model, kind, request) if not s.is_index]
        quoted = []
        for s in selected:
            q = model.quote(s)
            if q["last"] > 0:
                quoted.append((s, q, ranking_values(model, s, q, interval or QUICK_MINUTES)))
        blocks = []
        for bit in range(9):
            mask = 1 << bit
            if not masks & mask:
                continue
            ranked = [(v[mask], s.code, s, q) for (s, q, v) in quoted if v[mask] is not None]
            ranked.sort(key=lambda r: (r[0] if mask in ASCENDING else -r[0], r[1]))
            entries = b""
            for value, _, s, q in ranked[:rows]:
                entries += struct.pack("<H6sii", s.mtype, s.code.encode("ascii"), clip(q["last"]), clip(value))
            entries += bytes(16 * (rows - len(ranked[:rows])))
            blocks.append(entries)
    head = request[:16] + struct.pack("<HhHh", masks, rows, 0, interval)
    return head + b"".join(blocks)


def answer(server, packet):
    """The answer of a ranking request; [] for other packets."""
    if len(packet) < 20 or struct.unpack_from("<H", packet)[0] != PACKET_RANKING:
        return []
    reply = ranking(server, packet)
    return [reply] if reply else []
