"""Side-panel answers of the test quote server (Python 3 standard library
only): the tick lists and the averages table of the right pane, from the
market model.

Answered requests (20-byte packet head; request index, routing, requester and
key echoed):
- 0x0603 the newest ticks of the day up to the clock (36-byte request,
  number of ticks as int16 at 28): int32 count at 16, count x 24-byte ticks
  from 20 {int16 clock minute, uint8 0, uint8 seconds, int32 price, uint32
  cumulative volume (Hong Kong: the trade's own), int32 bid 1, int32 ask 1,
  int32 trades so far};
- 0x0604 the ticks of a recalled day (44-byte request, date at 32): the same
  layout; today's trades, or for a past day one tick per minute (the
  model keeps a past day's minutes, not its trades);
- 0x060A averages: the key at 20, the previous close at 28, seven int32
  values at 52..76 (10-, 20-, 50-day average closes, month high and low,
  52-week high and low of the days before today).

Pushed ticks: the securities of the tick requests (0x0603) and of the 28-byte
0x0A06 registrations (key at 20) are kept; SIDEPUSH moves the clock to the
next trade of the first of them and sends 0x0A06 {int32 block count at 16;
per block the key, int32 n and the n ticks since the last clock}.
"""

import struct

import quote_records
import trading_day
import trend_answers
from quote_records import key_of

SIDE_TYPES = (0x0603, 0x0604, 0x060A)
PUSH_TICKS = 0x0A06

CONTROL_HELP = """\
SIDEPUSH site [count]     move the clock to the next trade of the side panel's first security
                          (count times) and push 0x0A06 ticks of the side panel's
                          securities; -> OK links
SIDEKEYS                  -> SIDEKEYS n: securities whose ticks are pushed
"""
CONTROL_COMMANDS = ("SIDEPUSH", "SIDEKEYS")


def note_key(server, raw_key):
    keys = getattr(server, "side_keys", None)
    if keys is None:
        keys = server.side_keys = []
    if raw_key not in keys:
        keys.append(raw_key)


def is_hong_kong(security):
    return (security.mtype & 0xF000) == 0x2000


def tick_bytes(security, ticks):
    return b"".join(quote_records.tick(t, is_hong_kong(security)) for t in ticks)


def past_ticks(model, security, date):
    """One tick per minute of a past day: the minute's close and the day's volume so far."""
    past = model.past_points(security, date)
    if past is None:
        return []
    ticks, cum = [], 0
    for k, (o, h, l, c, lots, _) in enumerate(past[1]):
        own = lots if security.is_index else lots * 100
        cum += own
        t = 7260 if k == 121 else 60 * k
        ticks.append({"time": t, "minute": trading_day.tick_minute(t), "seconds": 0, "price": c, "volume": cum,
                      "own": own, "side": 0, "bid": c - 1, "ask": c + 1, "trades": k + 1})
    return ticks


def answer(server, packet):
    """Answers of a side-panel request, or None when the packet is none of ours."""
    if len(packet) < 28:
        return None
    (ptype,) = struct.unpack_from("<H", packet)
    if ptype == PUSH_TICKS:
        note_key(server, bytes(packet[20:28]))    # a registration: no answer
        return []
    if ptype not in SIDE_TYPES:
        return None
    model = server.model
    raw_key = packet[8:16]
    security = model.security(key_of(raw_key))
    with model.lock:
        if ptype == 0x0603:
            note_key(server, bytes(raw_key))
            (wanted,) = struct.unpack_from("<h", packet, 28) if len(packet) >= 30 else (18,)
            wanted = max(1, min(int(wanted), 2000))
            ticks = model.ticks(security)[-wanted:]
            return [trend_answers.head(packet, ptype, 0)[:16] + struct.pack("<i", len(ticks)) +
                    tick_bytes(security, ticks)]
        if ptype == 0x0604:
            (date,) = struct.unpack_from("<i", packet, 32) if len(packet) >= 36 else (0,)
            date = trend_answers.history_day(model, date)
            if date == model.date_number():
                ticks = model.ticks(security)
            else:
                ticks = past_ticks(model, security, date)
            return [trend_answers.head(packet, ptype, 0)[:16] + struct.pack("<i", len(ticks)) +
                    tick_bytes(security, ticks)]
        values = model.averages(security)
        return [trend_answers.head(packet, ptype, 1) + raw_key + struct.pack("<i", security.prev_close) +
                b"\0" * 20 + struct.pack("<7i", *values)]


def push_packet(server, t0, t1):
    """0x0A06 blocks of the side panel's securities with their ticks after t0 up to t1."""
    model = server.model
    blocks, count = b"", 0
    for raw in getattr(server, "side_keys", []):
        security = model.security(key_of(raw))
        ticks = model.ticks(security, t0, t1)
        if ticks:
            blocks += raw + struct.pack("<i", len(ticks)) + tick_bytes(security, ticks)
            count += 1
    return struct.pack("<HBBi8si", PUSH_TICKS, 0, 0, 0, b"\0" * 8, count) + blocks


def next_trade(server):
    """The second of the first side security's next trade after the clock (a minute on when none)."""
    model = server.model
    t = model.t
    first = model.security(key_of(server.side_keys[0]))
    later = model.event_times(first, t, trading_day.DAY_SECONDS)
    return later[0] if later else min(trading_day.DAY_SECONDS, t + 60)


def control(server, command, raw, send):
    words = raw.rstrip(b"\r\n").decode("ascii", "replace").split(" ")
    if command == "SIDEKEYS":
        send("SIDEKEYS %d\n" % len(getattr(server, "side_keys", [])))
        return
    model = server.model
    links = 0
    for _ in range(int(words[2]) if len(words) > 2 else 1):
        with model.lock:
            t0 = model.t
            if t0 >= trading_day.DAY_SECONDS or not getattr(server, "side_keys", None):
                break
            t1 = next_trade(server)
            model.set_time(t1)
            packet = push_packet(server, t0, t1)
        links = server.push_to_site(words[1], packet)
    send("OK %d\n" % links)
