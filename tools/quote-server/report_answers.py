"""Report grid answers of the test quote server (Python 3 standard library
only).

The report grid asks with 0x0201 (option 6: the keys of the rows on screen,
slot 0 empty) and, when sorted by a column the server ranks, with 0x0203.
Both are answered with real-time entries whose bodies have the full layout
of the security's class:
- stock (112 bytes): open, high, low, newest, volume, float amount, five
  buy {price, volume}, five sell {price, volume}, lot at 104, extra at 108;
- index (80): open, high, low, newest, volume, float amount, buy and sell
  volume at 32 and 36, volume unit at 76;
- futures and overseas (96): open, high, low, newest, volume, open interest,
  buy price and volume, sell price and volume, previous and current
  settlement at 40 and 44, historic high and low, limits, unit at 68,
  average price at 92;
- forex (24): open, high, low, newest, buy, sell;
- Hong Kong (108): open, high, low, newest, volume, float amount, bid, ask,
  turnover at 32, five bid and five ask volumes from 36 and 56, lot at 104.

0x0203 (report kind at +20, first index at +22, rows at +24, descending at
+26, int32 column id at +28, listed count at +32, keys from +36 for kind
0x0800): the page of the market (or of the listed keys) ranked by the
column, count at +16, total at +18. The float list of the 10122/10124
requests follows the keys (kind 0x0800), the block name (0x0400) or +36.
"""

import struct

PACKET_REALTIME = 0x0201
PACKET_SORTED_PAGE = 0x0203
REPORT_OPTION = 6

CONTROL_HELP = """\
REPORTPRICE type code newest [previous]
                          set the newest (and previous close) price of one security, in
                          price units; type in hex (1101); -> OK
REPORTOVERCLAIM extra     the next report answer states `extra` more records than it holds; -> OK
"""
CONTROL_COMMANDS = ("REPORTPRICE", "REPORTOVERCLAIM")

# The body size of a market type (set by quote_server.py).
body_size = lambda mtype: 112


def key_of(raw):
    (mtype,) = struct.unpack_from("<H", raw)
    return mtype, raw[2:8].split(b"\0")[0].decode("ascii", "replace").upper()


def raw_key(mtype, code):
    return struct.pack("<H6s", mtype, code.encode("ascii"))


def is_index(mtype):
    return (mtype & 0xF000) == 0x1000 and (mtype & 0x0F00) != 0 and (mtype & 0xF) in (0, 0xE)


def full_body(mtype, price, previous):
    """The class's body around a newest price (all fields filled)."""
    size = body_size(mtype)
    if size <= 0:
        return b""
    high, low, open_ = max(price, previous), min(price, previous), previous
    volume = 100000 + price
    market_class = mtype & 0xF000
    if market_class == 0x8000:
        body = struct.pack("<6i", open_, high, low, price, price - 1, price + 1)
    elif market_class in (0x4000, 0x5000):
        body = struct.pack("<6i", open_, high, low, price, volume, 5000)
        body += struct.pack("<4i", price - 1, 10, price + 1, 12)
        body += struct.pack("<2i", previous, price) + b"\0" * 4
        body += struct.pack("<4i", high * 2, low // 2, previous * 11 // 10, previous * 9 // 10)
        body += struct.pack("<i", 1) + b"\0" * (92 - 72) + struct.pack("<i", (price + previous) // 2)
    elif market_class == 0x2000:
        body = struct.pack("<5if", open_, high, low, price, volume, float(volume) * price / 1000.0)
        body += struct.pack("<3i", price - 10, price + 10, 250)
        body += struct.pack("<5i", *[1000 * (i + 1) for i in range(5)])
        body += struct.pack("<5i", *[900 * (i + 1) for i in range(5)])
        body += b"\0" * (104 - len(body)) + struct.pack("<i", 500)
    elif is_index(mtype):
        body = struct.pack("<5if", open_, high, low, price, volume, float(volume) * 1000.0)
        body += b"\0" * 8 + struct.pack("<2i", 4000, 3000) + b"\0" * (76 - 40) + struct.pack("<i", 100)
    else:
        body = struct.pack("<5if", open_, high, low, price, volume, float(volume) * price / 1000.0)
        for i in range(5):
            body += struct.pack("<2i", price - 10 * (i + 1), 100 * (i + 1))
        for i in range(5):
            body += struct.pack("<2i", price + 10 * (i + 1), 200 * (i + 1))
        body += struct.pack("<2i", 100, price * 3)
    body = body[:size]
    return body + b"\0" * (size - len(body))


def entry(raw, price, previous):
    body = full_body(struct.unpack_from("<H", raw)[0], price, previous)
    return raw + b"\0" * 24 + body if body else b""


class ReportState:
    def __init__(self):
        self.previous = {}      # (type, code) -> previous close set by REPORTPRICE
        self.overclaim = 0


def state_of(server):
    if not hasattr(server, "report_state"):
        server.report_state = ReportState()
    return server.report_state


def previous_of(server, key, price):
    return state_of(server).previous.get(key, price * 100 // 105 if price > 0 else 0)


def head(request, count, total):
    return request[:16] + struct.pack("<hh", count, total)


def finish(server, request, entries, total):
    """The answer packet; an armed over-claim states more records than it holds."""
    state = state_of(server)
    count = len(entries)
    if state.overclaim:
        count += state.overclaim
        state.overclaim = 0
        # The last record is cut in half as well: only whole records may be read.
        body = b"".join(entries)
        if entries:
            body = body[:len(body) - len(entries[-1]) // 2]
        return head(request, count, total) + body
    return head(request, count, total) + b"".join(entries)


def value_of(server, key, column):
    """The value a column ranks a security by: its price, else a fixed figure of the code."""
    price = server.quotes.get(key, 0)
    if column in (10049, 10048, 10053, 10054, 10055, 10056, 10059, 10061, 10063, 10069):
        return price
    if column in (10050, 10057):
        return price - previous_of(server, key, price)
    return sum(ord(c) for c in key[1]) * 37 % 1000 + column % 7


def sorted_page(server, request):
    if len(request) < 36:
        return None
    kind, first, rows, descending = struct.unpack_from("<HhhB", request, 20)
    column, listed = struct.unpack_from("<ih", request, 28)
    if kind == 0x0800:
        listed = max(0, min(listed, (len(request) - 36) // 8))
        keys = [key_of(request[36 + 8 * i:44 + 8 * i]) for i in range(listed)]
        keys = [k for k in keys if k in server.quotes]
    else:
        keys = [k for k in server.quotes if (k[0] & 0xFFF0) == (kind & 0xFFF0) and not is_index(k[0])]
    keys.sort(key=lambda k: (value_of(server, k, column), k[1]), reverse=bool(descending))
    first = max(0, first)
    rows = max(0, rows)
    page = keys[first:first + rows]
    entries = [entry(raw_key(*k), server.quotes[k], previous_of(server, k, server.quotes[k])) for k in page]
    return finish(server, request, [e for e in entries if e], len(keys))


def realtime_page(server, request):
    (count,) = struct.unpack_from("<h", request, 16)
    count = max(0, min(count, (len(request) - 20) // 8))
    entries = []
    for i in range(count):
        raw = request[20 + 8 * i:28 + 8 * i]
        key = key_of(raw)
        if key in server.quotes:
            e = entry(raw, server.quotes[key], previous_of(server, key, server.quotes[key]))
            if e:
                entries.append(e)
    return finish(server, request, entries, 0)


def answer(server, packet):
    """Answers of a report grid request; [] for other packets."""
    if len(packet) < 20 or not getattr(server, "quotes", None):
        return []
    ptype, option = struct.unpack_from("<H", packet)[0], struct.unpack_from("<h", packet, 18)[0]
    if ptype == PACKET_SORTED_PAGE:
        reply = sorted_page(server, packet)
        return [reply] if reply else []
    if ptype == PACKET_REALTIME and option == REPORT_OPTION:
        return [realtime_page(server, packet)]
    return []


def control(server, command, raw, send):
    words = raw.rstrip(b"\r\n").decode("ascii", "replace").split()
    state = state_of(server)
    try:
        if command == "REPORTPRICE" and len(words) >= 4:
            key = (int(words[1], 16), words[2].upper())
            server.quotes[key] = int(words[3])
            if len(words) >= 5:
                state.previous[key] = int(words[4])
            send("OK\n")
        elif command == "REPORTOVERCLAIM" and len(words) >= 2:
            state.overclaim = max(0, int(words[1]))
            send("OK\n")
        else:
            send("ERROR usage\n")
    except ValueError:
        send("ERROR number\n")
