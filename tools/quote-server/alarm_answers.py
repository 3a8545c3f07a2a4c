"""Price-alarm answers of the test quote server (Python 3 standard library only).

The client's alarm road asks for its alarm stocks with 0x0A03 (and a 0x0201
copy): a 20-byte packet header whose count field gives the number of 8-byte
stock keys that follow. The answers carry, after the header, one record per
key: a 32-byte entry head (key; uint16 minute index at 8; uint32 current
trade volume at 12) and the market's real-time body (open at 32, low at 40,
newest at 44, day volume at 48, day amount at 52, bid volumes at 60, 68,
..., 92, ask volumes at 100, ..., 132, shares per hand at 136; offsets from
the record's start): the market model's quote at the server clock, or what
a test set.

ALARMQUOTE sets a stock's newest price, volumes and order book in place of
the model's (a test's way to make hits on purpose) and pushes a fresh
0x0A03 answer for it to the site's live links.
"""

import struct
import time

import quote_records
from quote_records import key_of

PACKET_ALARM = 0x0A03
PACKET_REALTIME = 0x0201
HEAD_SIZE = 20
KEY_SIZE = 8
ENTRY_HEAD = 32

CONTROL_HELP = """\
ALARMQUOTE site market code newest volume trade minute bids asks [hand]
                          set a stock's quote (market a number such as 0x1101;
                          prices in integer units; bids and asks five volumes
                          joined by ","), then push a 0x0A03 answer of it; -> OK links
ALARMRESET                forget every quote set
ALARMSEEN                 -> ALARMSEEN n items joined by "|": every 0x0A03 and 0x0201
                          request received, oldest first, as "type age_ms keys" (keys
                          "market:code" joined by ","; age in milliseconds)
"""
CONTROL_COMMANDS = ("ALARMQUOTE", "ALARMRESET", "ALARMSEEN")


def body_size(market):
    """The size of the market's real-time body; 0 when the market has none."""
    market_class = market & 0xF000
    if market_class == 0x1000:
        kind = market & 0x000F
        if market & 0x0F00 and kind in (0x0, 0xE):
            return 80
        return 112
    if market_class == 0x2000:
        return 108
    if market_class in (0x4000, 0x5000):
        return 96
    if market_class == 0x8000:
        return 24
    return 0


def record(key, quote):
    """One entry: the head and the body of the key's market."""
    (market,) = struct.unpack_from("<H", key)
    size = body_size(market)
    if size <= 0:
        return b""
    data = bytearray(ENTRY_HEAD + size)
    data[0:KEY_SIZE] = key
    struct.pack_into("<HHI", data, 8, quote["minute"] & 0xFFFF, 0, quote["trade"] & 0xFFFFFFFF)
    fields = [(32, "<i", quote["newest"]), (40, "<i", quote["newest"]), (44, "<i", quote["newest"]),
              (48, "<I", quote["volume"] & 0xFFFFFFFF),
              (52, "<f", float(quote["volume"]) * quote["newest"] / 1000.0)]
    fields += [(60 + 8 * i, "<i", v) for i, v in enumerate(quote["bids"])]
    fields += [(100 + 8 * i, "<i", v) for i, v in enumerate(quote["asks"])]
    fields.append((136, "<i", quote["hand"]))
    for offset, form, value in fields:
        if offset + struct.calcsize(form) <= len(data):
            struct.pack_into(form, data, offset, value)
    return bytes(data)


def quotes_of(server):
    table = getattr(server, "alarm_quotes", None)
    if table is None:
        table = server.alarm_quotes = {}
    return table


def seen_of(server):
    seen = getattr(server, "alarm_seen", None)
    if seen is None:
        seen = server.alarm_seen = []
    return seen


def key_text(key):
    (market,) = struct.unpack_from("<H", key)
    return "%04X:%s" % (market, key[2:8].split(b"\0")[0].decode("ascii", "replace"))


def seen_text(server):
    now = time.monotonic()
    items = ["%04X %d %s" % (ptype, int((now - at) * 1000), ",".join(key_text(k) for k in keys) or "-")
             for at, ptype, keys in list(seen_of(server))]
    return "ALARMSEEN %d %s\n" % (len(items), "|".join(items))


def model_record(server, key):
    """The entry of the model's quote (an unlisted key gets a security of its own)."""
    model = server.model
    return quote_records.entry(key, model.quote(model.security(key_of(key))))


def answer_packet(ptype, index, requester, keys, table, server=None):
    records = [record(k, table[k]) if k in table or server is None else model_record(server, k) for k in keys]
    records = [r for r in records if r]
    head = struct.pack("<HBBi8shh", ptype, index, 0, requester, b"\0" * 8, len(records), 0)
    return head + b"".join(records)


def answer(server, packet):
    """Answers of a 0x0A03 request, and of a 0x0201 request naming a stock a
    test set with ALARMQUOTE; None for other packets."""
    if len(packet) < HEAD_SIZE:
        return None
    ptype, index, _routing, requester = struct.unpack_from("<HBBi", packet)
    (count,) = struct.unpack_from("<h", packet, 16)
    if ptype not in (PACKET_ALARM, PACKET_REALTIME):
        return None
    count = max(0, min(count, (len(packet) - HEAD_SIZE) // KEY_SIZE))
    keys = [bytes(packet[HEAD_SIZE + i * KEY_SIZE:HEAD_SIZE + (i + 1) * KEY_SIZE]) for i in range(count)]
    seen_of(server).append((time.monotonic(), ptype, keys))
    table = quotes_of(server)
    if ptype == PACKET_REALTIME and not any(k in table for k in keys):
        return None
    return [answer_packet(ptype, index, requester, keys, table, server)]


def stock_key(market, code):
    return struct.pack("<H", market) + code[:6].ljust(6, b"\0")


def control(server, command, raw, send):
    """Runs one of CONTROL_COMMANDS; raw is the command line's bytes."""
    words = raw.rstrip(b"\r\n").split(b" ")
    table = quotes_of(server)
    if command == "ALARMSEEN":
        send(seen_text(server))
        return
    if command == "ALARMRESET":
        table.clear()
        send("OK\n")
        return
    if len(words) < 10:
        raise ValueError("ALARMQUOTE site market code newest volume trade minute bids asks [hand]")
    site = words[1].decode("ascii", "replace")
    key = stock_key(int(words[2], 0), words[3])
    bids = [int(v) for v in words[8].split(b",")][:5]
    asks = [int(v) for v in words[9].split(b",")][:5]
    quote = {"newest": int(words[4]), "volume": int(words[5]), "trade": int(words[6]),
             "minute": int(words[7]), "bids": (bids + [0] * 5)[:5], "asks": (asks + [0] * 5)[:5],
             "hand": int(words[10]) if len(words) > 10 else 100}
    table[key] = quote
    send("OK %d\n" % server.push_to_site(site, answer_packet(PACKET_ALARM, 0, 0, [key], table)))
