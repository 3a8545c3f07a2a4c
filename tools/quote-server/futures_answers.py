"""Futures order-book answers of the test quote server (Python 3 standard
library only), from the market model's order book of the security.

Answered request (28 bytes: head, int16 1 at 16, the key again at 20), for
futures of market types 0x44n1 and 0x45n1 and the overseas type 0x5900:
- 0x0209 the order book: the head's index, routing, requester and key
  echoed, int32 entry count (1) at 16 and from 20 one 88-byte entry {the
  key, then 80 bytes: bid {price, volume} of levels 1-5, then ask {price,
  volume} of levels 1-5}, at the clock.
The same request also registers the security for futures pushes (the
server notes it, as before); its key joins the order-book pushes.

Pushed: BOOKPUSH sends 0x0A0A {requester 0, int32 entry count at 16, the
88-byte entries of the securities that asked for a book} to a site's links.
"""

import struct

import trend_answers
from quote_records import clamp32, key_of

BOOK = 0x0209
PUSH_BOOK = 0x0A0A
ENTRY_SIZE = 88

CONTROL_HELP = """\
BOOKPUSH site             push 0x0A0A order books of the securities that asked for one; -> OK links
"""
CONTROL_COMMANDS = ("BOOKPUSH",)


def has_book(mtype):
    return (mtype & 0xFF0F) in (0x4401, 0x4501) or mtype == 0x5900


def entry(model, raw_key):
    """The 88-byte entry of a security: its key, then five bid and five ask levels."""
    q = model.quote(model.security(key_of(raw_key)))
    levels = lambda side: (list(q[side][:5]) + [(0, 0)] * 5)[:5]
    book = b"".join(struct.pack("<ii", clamp32(p), clamp32(v)) for p, v in levels("bids"))
    book += b"".join(struct.pack("<ii", clamp32(p), clamp32(v)) for p, v in levels("asks"))
    return raw_key + book


def answer(server, packet):
    """The order-book answer, or None when the packet is none of ours."""
    if len(packet) < 28 or struct.unpack_from("<H", packet)[0] != BOOK:
        return None
    raw_key = bytes(packet[20:28])
    if not has_book(struct.unpack_from("<H", raw_key)[0]):
        return None
    with server.model.lock:
        made = entry(server.model, raw_key)
        keys = getattr(server, "book_keys", None)
        if keys is None:
            keys = server.book_keys = []
        if raw_key not in keys:
            keys.append(raw_key)
    return [trend_answers.head(packet, BOOK, 0)[:16] + struct.pack("<i", 1) + made]


def push_packet(server):
    keys = getattr(server, "book_keys", [])
    with server.model.lock:
        entries = b"".join(entry(server.model, raw) for raw in keys)
    return struct.pack("<HBBi8si", PUSH_BOOK, 0, 0, 0, b"\0" * 8, len(keys)) + entries


def control(server, command, raw, send):
    words = raw.rstrip(b"\r\n").decode("ascii", "replace").split(" ")
    if len(words) < 2 or words[1] not in getattr(server, "sites", {}):
        send("ERR usage: BOOKPUSH site (an open site)\n")
        return
    send("OK %d\n" % server.push_to_site(words[1], push_packet(server)))
