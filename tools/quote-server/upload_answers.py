"""The bar upload of the test quote server (Python 3 standard library only):
the K-line maintenance dialog sends a security's bars to the main server.

A 0x0C01 request is the 20-byte packet head (int32 payload length at 4,
int16 -1 at 16, option 4 at 18), padded with zeros to 20 + a multiple of
8 bytes, whose payload is the upload record: uint32 0, uint32 0, uint16 bar
count n, uint16 data kind (0x00C0 1-minute, 0x0030 5-minute, 0x0010 day),
the 8-byte stock key, then n bars of 40 bytes {uint32 time, int32 open,
high, low, close, amount, uint32 volume, 12 bytes zero}. Day bars are
numbered yyyymmdd, minute bars YYMMDDhhmm (YY = year - 1990), as in the
K-line answers.

The server answers nothing. It logs each upload in the link log as event
"upload" with the packet's length and a note "bars=n kind=0x0010
key=1101:990001 first=20240301 last=20240305" (first and last are the
times of the first and the last bar; "-" without bars); a request whose
count, length or kind does not fit the record (a short one, bars beyond
the payload, padding that is not zero, an unknown kind) is logged as
"upload-refused" with the reason. A key that the market model does not
list is noted "unlisted" (the upload is still logged). UPLOADLAST returns
the last upload's bytes.
"""

import struct

from quote_records import key_of

PACKET_UPLOAD = 0x0C01
HEAD_SIZE = 20
RECORD_HEAD_SIZE = 20
BAR_SIZE = 40
KINDS = (0x10, 0x30, 0xC0)

CONTROL_HELP = """\
UPLOADLAST                -> UPLOADLAST n hex: 0x0C01 uploads seen and the newest one's bytes
"""
CONTROL_COMMANDS = ("UPLOADLAST",)


def check(packet):
    """(bars, kind, key, times) of an upload, or a reason why it does not fit."""
    if len(packet) < HEAD_SIZE + RECORD_HEAD_SIZE:
        return "short"
    (length,) = struct.unpack_from("<i", packet, 4)
    if length < RECORD_HEAD_SIZE or HEAD_SIZE + length > len(packet):
        return "length"
    padded = HEAD_SIZE + (length + 7) // 8 * 8
    if len(packet) != padded or any(packet[HEAD_SIZE + length:]):
        return "padding"
    count, kind = struct.unpack_from("<HH", packet, HEAD_SIZE + 8)
    if kind not in KINDS:
        return "kind"
    if length != RECORD_HEAD_SIZE + BAR_SIZE * count:
        return "count"
    key = key_of(packet[HEAD_SIZE + 12:HEAD_SIZE + 20])
    start = HEAD_SIZE + RECORD_HEAD_SIZE
    times = [struct.unpack_from("<I", packet, start + BAR_SIZE * i)[0] for i in range(count)]
    return count, kind, key, times


def answer(server, packet):
    """[] for an upload (logged), None for another packet."""
    if len(packet) < 2 or struct.unpack_from("<H", packet)[0] != PACKET_UPLOAD:
        return None
    state = server.link_state() if hasattr(server, "links_state") else None
    site, conn = (state["site"], state["conn"]) if state else ("-", 0)
    with server.lock:
        server.upload_count = getattr(server, "upload_count", 0) + 1
        server.upload_last = bytes(packet)
    result = check(packet)
    if isinstance(result, str):
        server.log(site, conn, "upload-refused", PACKET_UPLOAD, len(packet), 0, result)
        return []
    count, kind, key, times = result
    note = "bars=%d kind=0x%04X key=%04X:%s first=%s last=%s" % (
        count, kind, key[0], key[1], times[0] if times else "-", times[-1] if times else "-")
    if server.model.security(key, make=False) is None:
        note += " unlisted"
    server.log(site, conn, "upload", PACKET_UPLOAD, len(packet), 0, note)
    return []


def control(server, command, raw, send):
    send("UPLOADLAST %d %s\n" % (getattr(server, "upload_count", 0), getattr(server, "upload_last", b"").hex()))
