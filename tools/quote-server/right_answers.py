"""Answers of the right-hand panel's small tables (Python 3 standard library
only), all derived from the market model's day.

Answered requests:
- 0x0602 / 0x0607 / 0x0608 order-book snapshots (36 bytes: head, int16 2 at
  16, the key again at 20, int16 rows wanted at 30, int32 day at 32; a day
  other than 0 and today gives that past day, one snapshot a minute). The
  head's index, routing, requester and key are echoed, then int32 day at 20
  and the count at 24 (int32 for 0x0602, int16 for the other two) and the
  records from 28: 0x0602 96-byte snapshots {int16 minute, int16 0, uint32
  cumulative volume, int32 price, int32 0, five (bid price, bid volume),
  five (ask price, ask volume)}; 0x0607 84-byte Hong Kong snapshots {int16
  minute, int16 0, uint32 volume, int32 price, int32 0, int32 bid 1, int32
  ask 1, five bid volumes, five ask volumes, 20 zero bytes}; 0x0608 58-byte
  futures snapshots {int16 minute, uint32 volume, int32 price, 8 zero bytes,
  int32 open interest, bid 1 price and volume, ask 1 price and volume, int32
  previous open interest, four int32 quantities}.
- 0x0207 limit prices (28 bytes, key at 20): 36 bytes, the key at 20, the
  float32 upper and lower limit (previous close +-10 %) at 28 and 32.
- 0x0606 derived values (28 bytes): 68 bytes {head with int32 elapsed
  minutes at 16, uint32 volume, float32 amount, int32 last, uint32 trades,
  10/20/50-day averages, month high/low, year high/low, int32 0}.
- 0x0901 big orders (164 bytes: int16 begin and end level in hundreds of
  lots at 20 and 22, market-type word at 156): the head at 0-19, zeros up to
  144, int32 count at 144, 24-byte records from 148 {int16 minute, int16 0,
  key, int32 price, int32 lots, int32 trades (1)}: every trade of the
  market's shares within begin x 100 <= lots < end x 100.

Every order-book request is kept: BOOKSEEN lists their type, length and
day at +32 in order.

MASSPUSH sends the market-wide tick push: 0x0A01 with requester 0x0A01,
int16 count at 16 and 20-byte records from 18 {key, int16 0, int16 minute,
int32 price, uint32 shares}: the trades of every listed share in the next
minute of the day, and every fifth record a trade of 400-799 lots.
"""

import struct

import trading_day
import trend_answers
from quote_records import key_of, raw_key

BOOK_TYPES = (0x0602, 0x0607, 0x0608)
RIGHT_TYPES = BOOK_TYPES + (0x0207, 0x0606, 0x0901)
PUSH_TYPE = 0x0A01
MAX_SNAPSHOTS = 4800

CONTROL_HELP = """\
MASSPUSH site [count]     move the clock one minute on (count times) and push the market-wide
                          0x0A01 ticks of that minute, some of 400-799 lots; -> OK links
BOOKSEEN                  -> BOOKSEEN n items, items "type length day" of the order-book requests seen
"""
CONTROL_COMMANDS = ("MASSPUSH", "BOOKSEEN")


def market_class(security):
    return security.mtype & 0xF000


def snapshots(model, security, day_number):
    """(tick dicts with their books) of today, or one a minute of a past day."""
    if day_number in (0, model.date_number()):
        day = model.day(security)
        out = []
        for t in model.ticks(security):
            i = t["trades"] - 1
            bids, asks = day.book(i)
            out.append((t, bids, asks))
        return out[-MAX_SNAPSHOTS:]
    past = model.past_points(security, day_number)
    if past is None:
        return []
    out, cum = [], 0
    for k, (o, h, l, c, lots, _) in enumerate(past[1]):
        cum += lots * 100
        t = 7260 if k == 121 else 60 * k
        bids = [(max(0, c - 1 - n), 100 * (1 + (k * 7 + n * 13) % 50)) for n in range(5)]
        asks = [(c + n, 100 * (1 + (k * 11 + n * 17) % 50)) for n in range(5)]
        out.append(({"minute": trading_day.tick_minute(t), "price": c, "volume": cum}, bids, asks))
    return out


def trading_day_of(model, value):
    return trend_answers.history_day(model, value)


def share_record(t, bids, asks):
    levels = b"".join(struct.pack("<ii", p, v) for p, v in bids) + b"".join(struct.pack("<ii", p, v) for p, v in asks)
    return struct.pack("<hhIii", t["minute"], 0, t["volume"] & 0xFFFFFFFF, t["price"], 0) + levels


def hk_record(t, bids, asks):
    return (struct.pack("<hhIiiii", t["minute"], 0, t["volume"] & 0xFFFFFFFF, t["price"], 0, bids[0][0], asks[0][0]) +
            struct.pack("<5i", *[v for _, v in bids]) + struct.pack("<5i", *[v for _, v in asks]) + b"\0" * 20)


def futures_record(t, bids, asks, k):
    oi = 20000 + 3 * k
    return (struct.pack("<hIi", t["minute"], t["volume"] & 0xFFFFFFFF, t["price"]) + b"\0" * 8 +
            struct.pack("<iiiiii", oi, bids[0][0], bids[0][1], asks[0][0], asks[0][1], oi - 3) +
            struct.pack("<4i", k % 7, k % 5, k % 3, k % 2))


def book_answer(model, packet, ptype, security):
    (day_number,) = struct.unpack_from("<i", packet, 32) if len(packet) >= 36 else (0,)
    shown = trading_day_of(model, day_number) if day_number else model.date_number()
    rows = snapshots(model, security, shown)
    head = trend_answers.head(packet, ptype, 0)
    if ptype == 0x0602:
        return head + struct.pack("<ii", shown, len(rows)) + b"".join(share_record(*r) for r in rows)
    if ptype == 0x0607:
        body = b"".join(hk_record(*r) for r in rows)
    else:
        body = b"".join(futures_record(t, b, a, k) for k, (t, b, a) in enumerate(rows))
    return head + struct.pack("<ihh", shown, len(rows), 0) + body


def values_answer(model, packet, security):
    q = model.quote(security)
    values = model.averages(security)
    minutes = max(0, q.get("point", 0))
    return (trend_answers.head(packet, 0x0606, 0)[:16] + struct.pack("<iIfiI", minutes, q["volume"] & 0xFFFFFFFF,
                                                                       float(q["amount"]), q["last"], q["trades"]) +
            struct.pack("<7ii", *values, 0))


def big_orders(model, mtype, begin, end):
    group = mtype & 0xFFF0
    out = b""
    count = 0
    for security in model.listed(lambda s: (s.mtype & 0xFFF0) == group and not s.is_index):
        for t in model.ticks(security):
            lots = t["own"] // 100
            if begin * 100 <= lots < end * 100:
                out += struct.pack("<hh8siii", t["minute"], 0, raw_key(*security.key), t["price"], lots, 1)
                count += 1
    return count, out


def answer(server, packet):
    """Answers of a right-panel request, or None when the packet is none of ours."""
    if len(packet) < 28:
        return None
    (ptype,) = struct.unpack_from("<H", packet)
    if ptype not in RIGHT_TYPES:
        return None
    model = server.model
    raw_key = bytes(packet[8:16])
    security = model.security(key_of(raw_key))
    with model.lock:
        if ptype in BOOK_TYPES:
            (day_number,) = struct.unpack_from("<i", packet, 32) if len(packet) >= 36 else (0,)
            if not hasattr(server, "book_seen"):
                server.book_seen = []
            server.book_seen.append("%04X %d %d" % (ptype, len(packet), day_number))
            return [book_answer(model, packet, ptype, security)]
        if ptype == 0x0207:
            prev = security.prev_close
            return [trend_answers.head(packet, ptype, 1) + raw_key + struct.pack("<ff", prev * 1.1, prev * 0.9)]
        if ptype == 0x0606:
            return [values_answer(model, packet, security)]
        if len(packet) < 164:
            return []
        begin, end = struct.unpack_from("<hh", packet, 20)
        (mtype,) = struct.unpack_from("<H", packet, 156)
        count, records = big_orders(model, mtype, begin, end)
        head = trend_answers.head(packet, ptype, 0)
        return [head + b"\0" * (144 - len(head)) + struct.pack("<i", count) + records]


def push_packet(model, t0, t1):
    records, n = [], 0
    for security in model.listed(lambda s: not s.is_index and (s.mtype & 0xF000) == 0x1000):
        for t in model.ticks(security, t0, t1):
            shares = t["own"]
            if n % 5 == 0:
                shares = (400 + (n * 37) % 400) * 100
            records.append(struct.pack("<8shhiI", raw_key(*security.key), 0, t["minute"], t["price"],
                                       shares & 0xFFFFFFFF))
            n += 1
            if n >= 5000:
                break
        if n >= 5000:
            break
    return struct.pack("<HBBi8sh", PUSH_TYPE, 0, 0, PUSH_TYPE, b"\0" * 8, len(records)) + b"".join(records)


def control(server, command, raw, send):
    words = raw.rstrip(b"\r\n").decode("ascii", "replace").split(" ")
    if command == "BOOKSEEN":
        with server.model.lock:
            seen = list(getattr(server, "book_seen", []))
        send("BOOKSEEN %d %s\n" % (len(seen), "|".join(seen)))
        return
    model = server.model
    links = 0
    for _ in range(int(words[2]) if len(words) > 2 else 1):
        with model.lock:
            t0 = model.t
            if t0 >= trading_day.DAY_SECONDS:
                break
            t1 = min(trading_day.DAY_SECONDS, t0 + 60)
            model.set_time(t1)
            packet = push_packet(model, t0, t1)
        links = server.push_to_site(words[1], packet)
    send("OK %d\n" % links)
