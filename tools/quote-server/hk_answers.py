"""Hong Kong answers of the test quote server (Python 3 standard library only):
the static figures and the broker queues of the model's Hong Kong market
(market_model.HONG_KONG: stocks 00001-00003 of type 0x2001 and the warrant
18001 of type 0x2003), and the files the client reads for that market.

Answered requests (28 bytes: 20-byte packet head, the key again at 20;
request index, routing, requester and key echoed):
- 0x0609 static figures, 80 bytes: int32 minutes of trading at 16, volume
  in shares at 20, float32 turnover at 24, previous close at 28, trades at
  32, expected price/earnings x 1000 at 36, expected yield (a warrant: its
  holding ratio) x 1000 at 40, price/discount (a warrant: the effective
  holding ratio) x 1000 at 44, the 10-, 20- and 50-day average closes at
  48..56, month high and low at 60/64, 52-week high and low at 68/72 and the
  historic volatility (% a year) x 1000 at 76;
- 0x0A05 broker queues: int32 record count at 16, from 20 one record of
  20 + 8 n bytes {key, best bid, best ask, int32 n, n entries {char[4]
  broker number, int16 side (1 buying, 0 selling), int16 spread level,
  negative on the buying side}}. Each side has three spread levels of a
  few brokers; some numbers are not in the broker list (Setting\\broker.ini
  below) and 00003's record holds 81 entries (more than a record may).

- 0x0805 seat queues (20-byte head with the request's count of seats at 16,
  the seats' 4-character numbers from 20): the head echoed, int32 g at 16
  and from 20 one group per asked seat of 8 + 12 m bytes {char[4] seat,
  int32 m, m entries {key, side byte (1 buying, 0 selling), spread level
  byte, count byte (how often the seat stands on that level), spare}},
  built from the 0x0A05 queues of the Hong Kong securities. The first group
  ends with one entry whose key is empty (no market, no code), which the
  client leaves out. The securities named in the answer count as asked for
  their queues, so QUEUEPUSH pushes their 0x0A05 too.

QUEUEPUSH moves the clock one step on and pushes, per security that asked
for its queue, a 0x0A05 packet with its key at 8 and its new record.

Files (--hong-kong CLIENT_DIR): Setting\\broker.ini ([BROKER] NUM, [DETAIL]
NC/NE/CS/CE/CO per broker) and Setting\\hkstatic.dat (16-byte header {magic
12344321, 0, 0, n}, n index entries {key, offset, length}, 200-byte records
{full name at 80, shares per lot at 124, float32 strike at 128, float32
implied volatility x 1000 at 132, int16 counts of related stocks, calls and
puts at 144..148, their keys from 152}).
"""

import math
import os
import random
import struct

import market_model
import quote_records
import trading_day
import trend_answers
from quote_records import key_of, raw_key

STATIC = 0x0609
QUEUE = 0x0A05
SEATS = 0x0805
MAX_SEATS = 200             # a broker has at most 200 seats
HK_STATIC_MAGIC = 12344321
RECORD_SIZE = 200

# Brokers: first and last number of a range, more numbers, Chinese and English names.
BROKERS = (
    ("1000", "1003", "", "模拟证券甲", "Simulated Securities A"),
    ("2000", "2001", "2100", "模拟证券乙", "Simulated Securities B"),
    ("3000", "3000", "3050,3051", "模拟证券丙", "Simulated Securities C"),
    ("4000", "4004", "", "模拟证券丁", "Simulated Securities D"),
)
# Numbers the queues use: the listed ones and a few the broker list lacks.
QUEUE_NUMBERS = ("1000", "1001", "1002", "1003", "2000", "2001", "2100", "3000", "3050", "3051",
                 "4000", "4001", "4002", "4003", "4004", "8801", "8802", "9903")
OVERFULL = "00003"          # its record holds 81 entries

CONTROL_HELP = """\
QUEUEPUSH site            move the clock one step on and push 0x0A05 queues of the securities
                          that asked; -> OK links
"""
CONTROL_COMMANDS = ("QUEUEPUSH",)


def is_hong_kong(security):
    return (security.mtype & 0xF000) == 0x2000


def volatility(model, security):
    """The historic volatility of the year's closes in % a year."""
    closes = [b[4] for b in model.history(security).bars(250) if b[4] > 0]
    changes = [math.log(b / a) for a, b in zip(closes, closes[1:])]
    if len(changes) < 2:
        return 0.0
    mean = sum(changes) / len(changes)
    return math.sqrt(sum((c - mean) ** 2 for c in changes) / (len(changes) - 1) * 250) * 100


def static_answer(model, request, security):
    q = model.quote(security)
    warrant = (security.mtype & 0xF) == 3
    eps = security.eps
    expected_pe = int(q["last"] / (eps * 1.08 * market_model.PRICE_UNIT) * 1000) if eps > 0.05 else 0
    first = int(abs(eps) * 2500) + 1200 if not warrant else 52000
    second = 980 + security.book_seed % 40 if not warrant else 48500
    body = struct.pack("<iifiiiii", q["point"] + 1, q["volume"] & 0x7FFFFFFF, q["amount"], security.prev_close,
                       q["trades"], expected_pe, first, second)
    body += struct.pack("<7i", *model.averages(security))
    body += struct.pack("<i", int(volatility(model, security) * 1000 + 0.5))
    return trend_answers.head(request, STATIC, 1)[:16] + body


def queue_record(model, security, step=0):
    """The security's queue: three spread levels a side, the buying side first."""
    q = model.quote(security)
    rng = random.Random("%s:queue:%d:%d" % (security.seed, q["point"], step))
    entries = []
    for side in (1, 0):
        for level in (1, 2, 3):
            for _ in range(1 + rng.randrange(4)):
                number = QUEUE_NUMBERS[rng.randrange(len(QUEUE_NUMBERS))]
                entries.append(struct.pack("<4shh", number.encode("ascii"), side, -level if side else level))
    if security.code == OVERFULL:
        while len(entries) < 81:
            entries.append(struct.pack("<4shh", b"1000", 0, 3))
    raw = raw_key(security.mtype, security.code)
    return raw + struct.pack("<iii", q["bids"][0][0], q["asks"][0][0], len(entries)) + b"".join(entries)


def note_queue(server, raw):
    keys = getattr(server, "queue_keys", None)
    if keys is None:
        keys = server.queue_keys = []
    if raw not in keys:
        keys.append(raw)


def seat_groups(model, seats):
    """One group per seat: where it stands in the queues of the Hong Kong securities."""
    groups = []
    for n, seat in enumerate(seats):
        entries = []
        for security in model.hong_kong:
            record = queue_record(model, security)
            count = struct.unpack_from("<i", record, 16)[0]
            levels = {}
            for i in range(count):
                number, side, level = struct.unpack_from("<4shh", record, 20 + 8 * i)
                if number == seat:
                    levels[(side, abs(level))] = levels.get((side, abs(level)), 0) + 1
            for (side, level), times in sorted(levels.items(), key=lambda e: (-e[0][0], e[0][1])):
                entries.append((record[:8], side, level, min(times, 127)))
        if n == 0:
            entries.append((b"\0" * 8, 1, 1, 1))       # an entry without a security
        groups.append(seat + struct.pack("<i", len(entries)) +
                      b"".join(k + struct.pack("<BBBB", side, level, times, 0) for k, side, level, times in entries))
    return groups


def seats_answer(server, packet):
    """The 0x0805 answer: the asked seats' groups; none for a request shorter than its count says."""
    (count,) = struct.unpack_from("<h", packet, 16)
    if count <= 0 or count > MAX_SEATS or len(packet) < 20 + 4 * count:
        return []
    seats = [bytes(packet[20 + 4 * i:24 + 4 * i]) for i in range(count)]
    model = server.model
    with model.lock:
        groups = seat_groups(model, seats)
        for group in groups:
            m = struct.unpack_from("<i", group, 4)[0]
            for i in range(m):
                raw = bytes(group[8 + 12 * i:16 + 12 * i])
                if raw != b"\0" * 8:
                    note_queue(server, raw)
    head = struct.pack("<HBB", SEATS, packet[2], packet[3]) + bytes(packet[4:16])
    return [head + struct.pack("<i", len(groups)) + b"".join(groups)]


def answer(server, packet):
    """Answers of a Hong Kong request, or None when the packet is none of ours."""
    if len(packet) >= 20 and struct.unpack_from("<H", packet)[0] == SEATS:
        return seats_answer(server, packet)
    if len(packet) < 28:
        return None
    (ptype,) = struct.unpack_from("<H", packet)
    if ptype not in (STATIC, QUEUE):
        return None
    model = server.model
    security = model.security(key_of(packet[8:16]), make=False)
    if security is None or not is_hong_kong(security):
        return []
    with model.lock:
        if ptype == STATIC:
            return [static_answer(model, packet, security)]
        note_queue(server, bytes(packet[8:16]))
        return [trend_answers.head(packet, QUEUE, 0)[:16] + struct.pack("<i", 1) + queue_record(model, security)]


def queue_push(server, raw, step):
    security = server.model.security(key_of(raw), make=False)
    if security is None:
        return None
    record = queue_record(server.model, security, step)
    return struct.pack("<HBBi8si", QUEUE, 0, 0, 0, raw, 1) + record


def control(server, command, raw, send):
    words = raw.rstrip(b"\r\n").decode("ascii", "replace").split(" ")
    model = server.model
    links = 0
    with model.lock:
        model.set_time(min(model.t + 60, trading_day.DAY_SECONDS))
        server.queue_step = getattr(server, "queue_step", 0) + 1
        packets = [queue_push(server, k, server.queue_step) for k in getattr(server, "queue_keys", [])]
    for packet in packets:
        if packet is not None:
            links = server.push_to_site(words[1], packet)
    send("OK %d\n" % links)


# ---------------------------------------------------------------- the client's files

def market_block_records(model):
    """(sub-market (name, type, first, count), stock records (name, type, code, close, volume))."""
    stocks = [s for s in model.hong_kong if (s.mtype & 0xF) != 3]
    warrants = [s for s in model.hong_kong if (s.mtype & 0xF) == 3]
    subs = [("模拟港股", 0x2001, 0, len(stocks)), ("模拟窝轮", 0x2003, len(stocks), len(warrants))]
    return subs, stocks + warrants


def broker_ini():
    lines = ["[BROKER]", "NUM=%d" % len(BROKERS), "[DETAIL]"]
    for i, (first, last, more, chinese, english) in enumerate(BROKERS):
        lines += ["NC%d=%s" % (i, chinese), "NE%d=%s" % (i, english), "CS%d=%s" % (i, first), "CE%d=%s" % (i, last)]
        if more:
            lines.append("CO%d=%s" % (i, more))
    return ("\r\n".join(lines) + "\r\n").encode("gbk")


def hkstatic_dat(model):
    """The records of every Hong Kong security: the stocks relate to one another and the
    warrant is a call on 00001."""
    securities = model.hong_kong
    stocks = [s for s in securities if (s.mtype & 0xF) != 3]
    warrants = [s for s in securities if (s.mtype & 0xF) == 3]
    records = []
    for s in securities:
        rec = bytearray(RECORD_SIZE)
        full = ("Simulated %s Limited" % s.code).encode("ascii")[:40]
        rec[80:80 + len(full)] = full
        struct.pack_into("<i", rec, 124, model.quote(s)["lot"])      # the lot the quotes carry
        if (s.mtype & 0xF) == 3:
            underlying = stocks[0]
            struct.pack_into("<ff", rec, 128, underlying.prev_close * 1.1 / 100.0, 35500.0)
            related, calls, puts = [underlying], [], []
        else:
            related = [o for o in stocks if o is not s][:1]
            calls = warrants if s is stocks[0] else []
            puts = []
        keys = related + calls + puts
        struct.pack_into("<hhh", rec, 144, len(related), len(calls), len(puts))
        for i, k in enumerate(keys[:6]):
            rec[152 + 8 * i:160 + 8 * i] = raw_key(k.mtype, k.code)
        records.append((s, bytes(rec)))
    head = struct.pack("<iiii", HK_STATIC_MAGIC, 0, 0, len(records))
    first = 16 + 16 * len(records)
    index = b"".join(raw_key(s.mtype, s.code) + struct.pack("<ii", first + RECORD_SIZE * i, RECORD_SIZE)
                     for i, (s, _) in enumerate(records))
    return head + index + b"".join(r for _, r in records)


def write_files(client_dir, model):
    folder = os.path.join(client_dir, "Setting")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "broker.ini"), "wb") as f:
        f.write(broker_ini())
    with open(os.path.join(folder, "hkstatic.dat"), "wb") as f:
        f.write(hkstatic_dat(model))
    return folder
