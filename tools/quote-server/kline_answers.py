"""K-line answers of the test quote server (Python 3 standard library only),
from the market model's bar history of each security.

Day bars (0x10) are the model's seeded days on weekdays before the trading
date (about 4,000) and today's bar from the day's trades up to the clock,
without a gap before it. 5-minute (0x30, 48 a day) and 1-minute (0xC0, 240
a day) bars end in the sessions 09:30-11:30 and 13:00-15:00 (the first
1-minute bar, 09:31, takes the opening auction too): today's up to the
clock (the last one running), then those of past days made from the day's
seeded minutes, which agree with its day bar. Volumes are in lots, amounts
in thousands of yuan.

A 0x0402 request (44 bytes: 20-byte head, multiplier at 20, local count at
22, int32 held count at 24, wanted count at 28, kind at 30, key at 32) is
answered with the newest `wanted` base bars that end before the `held`
newest ones: the request's head echoed (type, index, routing byte,
requester, key), int32 n at +16 and n bars of 32 bytes {time, open, high,
low, close, amount, volume, value}. When none are left (or the request is
short, or names an unknown kind) the answer is 0x0206 with the head only.
Day bars are numbered yyyymmdd, minute bars YYMMDDhhmm (YY = year - 1990).

Every 0x0402 request is kept (KLINELAST shows the newest); pushes of the
running bar are the server's 0x0A01 pushes of the clock.
"""

import datetime
import struct

from quote_records import key_of

PACKET_KLINE = 0x0402
PACKET_NO_MORE = 0x0206
REQUEST_SIZE = 44
BAR_SIZE = 32
KINDS = (0x10, 0x30, 0xC0)

CONTROL_HELP = """\
KLINEBARS total [date]    bars the server holds of every kind, today's included (and the
                          trading date, yyyymmdd, on which the whole market is made anew);
                          "KLINEBARS 0" goes back to the full history; -> OK
KLINELAST                 -> KLINELAST n hex: requests 0x0402 seen and the newest one's bytes
"""
CONTROL_COMMANDS = ("KLINEBARS", "KLINELAST")


def no_more(request):
    return struct.pack("<HBB", PACKET_NO_MORE, request[2], request[3]) + request[4:16] + struct.pack("<i", 0)


def bar_bytes(bar):
    number, open_, high, low, close, lots, amount = bar
    return struct.pack("<IiiiiiIi", number, open_, high, low, close, amount, lots & 0xFFFFFFFF, 0)


def answer(server, packet):
    """The answer of a K-line request, or None when the packet is none of ours."""
    (ptype,) = struct.unpack_from("<H", packet)
    if ptype != PACKET_KLINE:
        return None
    server.kline_requests = getattr(server, "kline_requests", 0) + 1
    server.kline_last = bytes(packet)
    if len(packet) < 40:
        return [no_more(packet)]
    held, wanted, kind = struct.unpack_from("<iHH", packet, 24)
    if kind not in KINDS or held < 0 or wanted <= 0:
        return [no_more(packet)]
    model = server.model
    bars = model.kline_bars(model.security(key_of(packet[32:40])), kind, held, wanted)
    if not bars:
        return [no_more(packet)]
    return [struct.pack("<HBB", PACKET_KLINE, packet[2], packet[3]) + packet[4:16] +
            struct.pack("<i", len(bars)) + b"".join(bar_bytes(b) for b in bars)]


def control(server, command, raw, send):
    words = raw.rstrip(b"\r\n").decode("ascii", "replace").split(" ")
    if command == "KLINEBARS":
        total = max(0, int(words[1]))
        if len(words) > 2:
            number = int(words[2])
            datetime.date(number // 10000, number // 100 % 100, number % 100)   # a real date
            server.model.set_date(number)
            server.market_changed()
        server.model.held = {kind: total for kind in KINDS} if total > 0 else {}
        send("OK\n")
    else:
        send("KLINELAST %d %s\n" % (getattr(server, "kline_requests", 0), getattr(server, "kline_last", b"").hex()))
