"""The server's own monitoring history for the server monitor (Python 3
standard library only).

A 0x0404 request (292 bytes: 20-byte head, payload kind word at 20, file
name from 40, zero padded) of kind 1 names the history file "EveryReport".
The answer echoes the head's type and requester; the bytes up to 276 are
zero, an int32 byte count sits at 276 and the file's bytes follow from
280. The file is a sequence of 178-byte samples {int32 time, CPU percent,
connections, total MB, used MB, bytes received, bytes sent, 50-byte text,
100-byte text}.

The history is a synthetic day of the model's trading date: one sample
every 30 seconds from 00:00:00 local time (2880 samples); sample i has CPU
10 + 7i mod 61, connections the live links plus i // 60, total memory 2048,
used memory 512 + 8 (i mod 100), received 1000 + 37 i and sent 4000 + 101 i
bytes, the first text the site's name and the second empty.

MONITOR mode chooses the answers that follow: "day" (the default), "empty"
(a count of 0 and no bytes) or "overclaim" (ten samples whose count claims
1000 bytes more than the packet holds). Every 0x0404 request is logged as
event "monitor" with note "kind=1 name=EveryReport"; MONITORLAST gives the
number seen and the newest one's bytes.
"""

import datetime
import struct
import time

PACKET_MONITOR = 0x0404
REQUEST_SIZE = 292
RECORD = struct.Struct("<7i50s100s")
SAMPLES = 2880
STEP = 30

CONTROL_HELP = """\
MONITOR day|empty|overclaim -> OK: the 0x0404 EveryReport answers that follow
MONITORLAST               -> MONITORLAST n hex: 0x0404 requests seen and the newest one's bytes
"""
CONTROL_COMMANDS = ("MONITOR", "MONITORLAST")


def day_start(server):
    date = getattr(getattr(server, "model", None), "date", None) or datetime.date.today()
    return int(time.mktime(datetime.datetime(date.year, date.month, date.day).timetuple()))


def samples(server, site, count):
    start = day_start(server)
    links = len(getattr(server, "links", ()))
    name = site.encode("gbk", "replace")[:49]
    out = bytearray()
    for i in range(count):
        out += RECORD.pack(start + STEP * i, 10 + 7 * i % 61, links + i // 60, 2048, 512 + 8 * (i % 100),
                           1000 + 37 * i, 4000 + 101 * i, name, b"")
    return bytes(out)


def answer(server, packet):
    """The answer list of a 0x0404 request, None for another packet."""
    if len(packet) < 20 or struct.unpack_from("<H", packet)[0] != PACKET_MONITOR:
        return None
    state = server.link_state()
    site, conn = (state["site"], state["conn"]) if state else ("-", 0)
    requester = struct.unpack_from("<i", packet, 4)[0]
    kind = struct.unpack_from("<H", packet, 20)[0] if len(packet) >= 22 else 0
    name = packet[40:].split(b"\0", 1)[0].decode("ascii", "replace") if len(packet) > 40 else ""
    with server.lock:
        server.monitor_count = getattr(server, "monitor_count", 0) + 1
        server.monitor_last = bytes(packet)
        mode = getattr(server, "monitor_mode", "day")
    server.log(site, conn, "monitor", PACKET_MONITOR, len(packet), requester, "kind=%d name=%s" % (kind, name))
    if kind != 1 or name != "EveryReport":
        return []
    if mode == "empty":
        data, count = b"", 0
    elif mode == "overclaim":
        data = samples(server, site, 10)
        count = len(data) + 1000
    else:
        data = samples(server, site, SAMPLES)
        count = len(data)
    head = bytearray(280)
    struct.pack_into("<HBBi", head, 0, PACKET_MONITOR, packet[2], packet[3], requester)
    struct.pack_into("<i", head, 276, count)
    return [bytes(head) + data]


def control(server, command, raw, send):
    args = raw.decode("ascii", "replace").split()[1:]
    if command == "MONITOR":
        mode = args[0].lower() if args else "day"
        if mode not in ("day", "empty", "overclaim"):
            send("ERR mode\n")
            return
        with server.lock:
            server.monitor_mode = mode
        send("OK\n")
        return
    send("MONITORLAST %d %s\n" % (getattr(server, "monitor_count", 0), getattr(server, "monitor_last", b"").hex()))
