"""K-line answers of the test quote server (Python 3 standard library only).

Every security has a deterministic synthetic bar history of each base kind:
day bars (0x10) on weekdays ending on KLINE_END (a date, default 20260911),
5-minute bars (0x30, 48 a day) and 1-minute bars (0xC0, 240 a day) in the
sessions 09:30-11:30 and 13:00-15:00 of those days. The server holds
KLINE_TOTAL bars of each kind (KLINEBARS sets it).

A 0x0402 request (44 bytes: 20-byte head, multiplier at 20, local count at
22, int32 held count at 24, wanted count at 28, kind at 30, key at 32) is
answered with the newest `wanted` base bars that end before the `held`
newest ones: the request's head echoed (type, index, routing byte,
requester, key), int32 n at +16 and n bars of 32 bytes {time, open, high,
low, close, amount, volume, value}. When none are left (or the request is
short, or names an unknown kind) the answer is 0x0206 with the head only.
Day bars are numbered yyyymmdd, minute bars YYMMDDhhmm (YY = year - 1990).

Every 0x0402 request is kept (KLINELAST shows the newest); pushes of the
running bar are the server's 0x0A01 PUSH of the registered securities.
"""

import datetime
import math
import struct

PACKET_KLINE = 0x0402
PACKET_NO_MORE = 0x0206
REQUEST_SIZE = 44
BAR_SIZE = 32
KINDS = {0x10: 1, 0x30: 48, 0xC0: 240}     # bars per trading day
DEFAULT_TOTAL = 600
DEFAULT_END = 20260911

CONTROL_HELP = """\
KLINEBARS total [end]     bars the server holds of every kind (and the newest day, yyyymmdd); -> OK
KLINELAST                 -> KLINELAST n hex: requests 0x0402 seen and the newest one's bytes
"""
CONTROL_COMMANDS = ("KLINEBARS", "KLINELAST")


def total(server):
    return getattr(server, "kline_total", DEFAULT_TOTAL)


def end_day(server):
    number = getattr(server, "kline_end", DEFAULT_END)
    return datetime.date(number // 10000, number // 100 % 100, number % 100)


def trading_days(last, count):
    """`count` weekdays ending on or before `last`, oldest first."""
    days = []
    day = last
    while len(days) < count:
        if day.weekday() < 5:
            days.append(day)
        day -= datetime.timedelta(days=1)
    return days[::-1]


def session_minutes(per_day):
    """The bar ends (hour, minute) of one day for 48 or 240 bars."""
    step = 240 // per_day
    ends = []
    for start, length in ((9 * 60 + 30, 120), (13 * 60, 120)):
        ends += [divmod(start + k, 60) for k in range(step, length + 1, step)]
    return ends


def bar_numbers(server, kind, first, count):
    """Time numbers of the bars first..first+count-1 of the kind's history (0 the oldest)."""
    per_day = KINDS[kind]
    held = total(server)
    days = trading_days(end_day(server), (held + per_day - 1) // per_day)
    ends = session_minutes(per_day) if per_day > 1 else [(0, 0)]
    skip = len(days) * per_day - held      # the oldest day may be partial
    numbers = []
    for index in range(first + skip, first + skip + count):
        day = days[index // per_day]
        if per_day == 1:
            numbers.append(day.year * 10000 + day.month * 100 + day.day)
        else:
            hour, minute = ends[index % per_day]
            numbers.append(((day.year - 1990) * 100000000 + day.month * 1000000 + day.day * 10000
                            + hour * 100 + minute))
    return numbers


def bar(index, number, base):
    """One 32-byte bar of the synthetic history: prices wander around base."""
    swing = max(2, base // 20)
    close = base + int(round(swing * math.sin(index / 23.0) + swing * 0.3 * math.sin(index / 4.0)))
    open_ = close - int(round(swing * 0.2 * math.sin(index / 3.0)))
    high = max(open_, close) + 1 + index % 3
    low = max(1, min(open_, close) - 1 - index % 2)
    volume = 10000 + 700 * (index % 11)
    amount = volume * close // 1000
    return struct.pack("<IiiiiiIi", number, open_, high, low, close, amount, volume, 0)


def base_price(server, raw_key):
    quotes = getattr(server, "quotes", {}) or {}
    (mtype,) = struct.unpack_from("<H", raw_key)
    code = raw_key[2:8].split(b"\0")[0].decode("ascii", "replace").upper()
    return quotes.get((mtype, code), 1000)


def no_more(request):
    return struct.pack("<HBB", PACKET_NO_MORE, request[2], request[3]) + request[4:16] + struct.pack("<i", 0)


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
    left = total(server) - max(0, held)
    if kind not in KINDS or held < 0 or left <= 0 or wanted <= 0:
        return [no_more(packet)]
    count = min(wanted, left)
    first = left - count
    base = base_price(server, packet[32:40])
    bars = b"".join(bar(first + k, number, base)
                    for k, number in enumerate(bar_numbers(server, kind, first, count)))
    return [struct.pack("<HBB", PACKET_KLINE, packet[2], packet[3]) + packet[4:16] + struct.pack("<i", count) + bars]


def control(server, command, raw, send):
    words = raw.rstrip(b"\r\n").decode("ascii", "replace").split(" ")
    if command == "KLINEBARS":
        server.kline_total = max(0, int(words[1]))
        if len(words) > 2:
            number = int(words[2])
            datetime.date(number // 10000, number // 100 % 100, number % 100)   # a real date
            server.kline_end = number
        send("OK\n")
    else:
        send("KLINELAST %d %s\n" % (getattr(server, "kline_requests", 0), getattr(server, "kline_last", b"").hex()))
