"""Side-panel answers of the test quote server (Python 3 standard library
only): the tick lists and the averages table of the right pane.

Answered requests (20-byte packet head; request index, routing, requester and
key echoed):
- 0x0603 the newest ticks of the day (36-byte request, number of ticks as
  int16 at 28): int32 count at 16, count x 24-byte ticks from 20
  {int16 minute, uint8 0, uint8 seconds, int32 price, uint32 cumulative
  volume, int32 bid 1, int32 ask 1, int32 trade count};
- 0x0604 the ticks of a recalled day (44-byte request, date at 32): the same
  layout with every tick of the day;
- 0x060A averages: the key at 20, the previous close at 28, seven int32
  values at 52..76 (10-, 20-, 50-day averages, month high and low, 52-week
  high and low).
Ticks follow the trend day of trend_answers (one tick per minute up to the
server's clock), so the tick list and the trend page agree.

Pushed ticks: the securities of the tick requests (0x0603) and of the 28-byte
0x0A06 registrations (key at 20) are kept; SIDEPUSH advances the clock by one
minute and sends 0x0A06 {int32 block count at 16; per block the key, int32 1
and that minute's 24-byte tick}.
"""

import struct

import trend_answers

SIDE_TYPES = (0x0603, 0x0604, 0x060A)
PUSH_TICKS = 0x0A06

CONTROL_HELP = """\
SIDEPUSH site [count]     advance the clock by one minute (count times) and push 0x0A06
                          ticks of the side panel's securities; -> OK links
SIDEKEYS                  -> SIDEKEYS n: securities whose ticks are pushed
"""
CONTROL_COMMANDS = ("SIDEPUSH", "SIDEKEYS")


def tick(day, minute, trades):
    price = day.price(minute)
    return struct.pack("<hBBiIiii", minute, 0, (minute * 7) % 60, price, day.cumulative(minute),
                       price - 1, price + 1, trades)


def note_key(server, raw_key):
    keys = getattr(server, "side_keys", None)
    if keys is None:
        keys = server.side_keys = []
    if raw_key not in keys:
        keys.append(raw_key)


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
    raw_key = packet[8:16]
    day = trend_answers.day_of(server, raw_key)
    minutes = max(0, min(trend_answers.DAY_MINUTES, trend_answers.clock(server)))
    if ptype == 0x0603:
        note_key(server, bytes(raw_key))
        (wanted,) = struct.unpack_from("<h", packet, 28) if len(packet) >= 30 else (18,)
        wanted = max(1, min(int(wanted), 2000))
        first = max(0, minutes - wanted)
        ticks = b"".join(tick(day, k, 10 * (k + 1)) for k in range(first, minutes))
        return [trend_answers.head(packet, ptype, 0)[:16] + struct.pack("<i", minutes - first) + ticks]
    if ptype == 0x0604:
        count = trend_answers.DAY_MINUTES - 1
        ticks = b"".join(tick(day, k, 10 * (k + 1)) for k in range(count))
        return [trend_answers.head(packet, ptype, 0)[:16] + struct.pack("<i", count) + ticks]
    base = day.base
    values = (base, base + base // 100, base - base // 100, base + base // 20, base - base // 20,
              base + base // 5, base - base // 5)
    return [trend_answers.head(packet, ptype, 1) + raw_key + struct.pack("<i", base) + b"\0" * 20 +
            struct.pack("<7i", *values)]


def push_packet(server, minute):
    keys = list(getattr(server, "side_keys", []))
    blocks = b"".join(key + struct.pack("<i", 1) + tick(trend_answers.day_of(server, key), minute, 10 * (minute + 1))
                      for key in keys)
    return struct.pack("<HBBi8si", PUSH_TICKS, 0, 0, 0, b"\0" * 8, len(keys)) + blocks


def control(server, command, raw, send):
    words = raw.rstrip(b"\r\n").decode("ascii", "replace").split(" ")
    if command == "SIDEKEYS":
        send("SIDEKEYS %d\n" % len(getattr(server, "side_keys", [])))
        return
    links = 0
    for _ in range(int(words[2]) if len(words) > 2 else 1):
        minute = trend_answers.clock(server)
        if minute >= trend_answers.DAY_MINUTES or not getattr(server, "side_keys", None):
            break
        server.trend_clock = minute + 1
        links = server.push_to_site(words[1], push_packet(server, minute))
    send("OK %d\n" % links)
