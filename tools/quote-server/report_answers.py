"""Report grid answers of the test quote server (Python 3 standard library
only), from the market model at the server clock.

The report grid asks with 0x0201 (option 6: the keys of the rows on screen,
slot 0 empty) and, when sorted by a column the server ranks, with 0x0203.
Both are answered with real-time entries (key, entry head and the body of
the security's class, quote_records.py) of the securities the market lists.

0x0203 (report kind at +20, first index at +22, rows at +24, descending at
+26, int32 column id at +28, listed count at +32, keys from +36 for kind
0x0800): the page of the selected securities ranked by the column, count at
+16, total at +18. Kind 0x0800 selects the listed keys; a kind below 0x1300
the securities of that market type (0x1101 the Shanghai shares, 0x1100 its
indexes); a kind from 0x1300 on (a program-made group: 0x1301 for 沪深A股,
0x1300 for 沪深指数) those of both exchanges of the same kind (low four
bits). A column ranks by the figure the grid shows (prices, change, volume,
amount, order book, turnover ...; market_model.sort_value); securities
without one (no trade yet) come last in either order, ties by code. The
float list of the 10122/10124 requests is not needed: the model knows the
share capital and the earnings.
"""

import struct

import quote_records
from quote_records import key_of

PACKET_REALTIME = 0x0201
PACKET_SORTED_PAGE = 0x0203
REPORT_OPTION = 6

CONTROL_HELP = """\
REPORTPRICE type code newest [previous]
                          a share trades at `newest` now (its later trades move along); with
                          `previous` its previous close changes first (in the market list
                          too) and its day is made anew; prices in price units, type in hex
                          (1101); -> OK
REPORTOVERCLAIM extra     the next report answer states `extra` more records than it holds; -> OK
"""
CONTROL_COMMANDS = ("REPORTPRICE", "REPORTOVERCLAIM")


def raw_key(mtype, code):
    return struct.pack("<H6s", mtype, code.encode("ascii"))


class ReportState:
    def __init__(self):
        self.overclaim = 0


def state_of(server):
    if not hasattr(server, "report_state"):
        server.report_state = ReportState()
    return server.report_state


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


def selected(model, kind, request):
    """The securities a sorted page request selects."""
    if kind == 0x0800:
        (listed,) = struct.unpack_from("<h", request, 32)
        listed = max(0, min(listed, (len(request) - 36) // 8))
        found = [model.security(key_of(request[36 + 8 * i:44 + 8 * i]), make=False) for i in range(listed)]
        return [s for s in found if s is not None]
    if kind < 0x1300:
        return model.listed(lambda s: s.mtype == kind)
    return model.listed(lambda s: (s.mtype & 0xF000) == 0x1000 and (s.mtype & 0xF) == (kind & 0xF) and
                        ((s.mtype & 0x100) == (kind & 0x100) or not ((s.mtype ^ kind) & 0x200)))


def sorted_page(server, request):
    if len(request) < 36:
        return None
    kind, first, rows, descending = struct.unpack_from("<HhhB", request, 20)
    (column,) = struct.unpack_from("<i", request, 28)
    model = server.model
    with model.lock:
        securities = selected(model, kind, request)
        quotes = {s.key: model.quote(s) for s in securities}
        ranked = []
        for s in securities:
            value = model.sort_value(s, column, quotes[s.key])
            ranked.append((value is None, 0 if value is None else (-value if descending else value), s.code, s))
        ranked.sort(key=lambda r: r[:3])
        first, rows = max(0, first), max(0, rows)
        page = [r[3] for r in ranked[first:first + rows]]
        entries = [quote_records.entry(raw_key(s.mtype, s.code), quotes[s.key]) for s in page]
    return finish(server, request, [e for e in entries if e], len(securities))


def realtime_page(server, request):
    (count,) = struct.unpack_from("<h", request, 16)
    count = max(0, min(count, (len(request) - 20) // 8))
    model = server.model
    entries = []
    with model.lock:
        for i in range(count):
            raw = request[20 + 8 * i:28 + 8 * i]
            security = model.security(key_of(raw), make=False)
            if security is not None:
                e = quote_records.entry(raw, model.quote(security))
                if e:
                    entries.append(e)
    return finish(server, request, entries, 0)


def answer(server, packet):
    """Answers of a report grid request; [] for other packets."""
    if len(packet) < 20:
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
            if server.model.security(key, make=False) is None:
                send("ERROR no such security\n")
                return
            server.model.set_price(key, int(words[3]), int(words[4]) if len(words) >= 5 else None)
            if len(words) >= 5:
                # The market list carries the previous close: it follows.
                server.market_changed()
            send("OK\n")
        elif command == "REPORTOVERCLAIM" and len(words) >= 2:
            state.overclaim = max(0, int(words[1]))
            send("OK\n")
        else:
            send("ERROR usage\n")
    except ValueError:
        send("ERROR number\n")
