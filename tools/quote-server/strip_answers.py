"""Index-strip answers of the test quote server (Python 3 standard library
only): the status bar's indexes and market breadth, from the market model.

After its login the client asks with 0x0A02 for the indexes of its status
bar (a 20-byte head with the count at 16, then 8-byte stock keys). The
answer (and, while the link lives, a push of it whenever the clock moves
on) carries, after the head with the count at 16, one 32-byte record per
listed key: the key, int32 newest value, int32 0, float32 amount (100
yuan), int16 rising and falling members, int16 trend values A (the members'
outer volume in per mille of their volume), B (1000 - A) and C (the
index's change in basis points), int16 member count.

STRIPPUSH sends every link such a push of the securities a test names (the
same records, from the model at the clock), whether or not its strip shows
them: a window that lists shares takes their newest price from it.
"""

import struct

from quote_records import key_of

PACKET_STRIP = 0x0A02
HEAD_SIZE = 20

CONTROL_HELP = """\
STRIPPUSH type code [type code ...]
                          every link gets a 0x0A02 push of these securities at the clock (type in
                          hex, 1101); -> OK links
"""
CONTROL_COMMANDS = ("STRIPPUSH",)


def record(model, raw):
    security = model.security(key_of(raw), make=False)
    if security is None:
        return b""
    q = model.quote(security)
    outer = volume = 0
    for member, _ in security.members:
        mq = model.quote(member)
        outer += mq["outer"]
        volume += mq["volume"]
    a = 1000 * outer // volume if volume else 500
    change = (q["last"] - security.prev_close) * 10000 // security.prev_close if q["last"] and security.prev_close else 0
    return raw + struct.pack("<iifhhhhhh", q["last"], 0, q["amount"], q.get("rising", 0), q.get("falling", 0),
                             a, 1000 - a, max(-32768, min(32767, change)), q.get("count", 0))


def packet(model, keys, index=0, requester=0):
    records = [r for r in (record(model, k) for k in keys) if r]
    return struct.pack("<HBBi8shh", PACKET_STRIP, index, 0, requester, b"\0" * 8, len(records), 0) + b"".join(records)


def answer(server, request):
    """The answer of a 0x0A02 request (its keys are kept for the link's pushes); None for other packets."""
    if len(request) < HEAD_SIZE or struct.unpack_from("<H", request)[0] != PACKET_STRIP:
        return None
    (count,) = struct.unpack_from("<h", request, 16)
    count = max(0, min(count, (len(request) - HEAD_SIZE) // 8))
    keys = [bytes(request[HEAD_SIZE + 8 * i:HEAD_SIZE + 8 * i + 8]) for i in range(count)]
    state = server.link_state()
    if state is not None:
        with server.lock:
            state["strip"] = keys
    with server.model.lock:
        return [packet(server.model, keys, request[2], struct.unpack_from("<i", request, 4)[0])]


def control(server, command, raw, send):
    words = raw.rstrip(b"\r\n").decode("ascii", "replace").split()[1:]
    if command != "STRIPPUSH" or not words or len(words) % 2:
        raise ValueError("STRIPPUSH type code [type code ...]")
    keys = [struct.pack("<H6s", int(words[i], 16), words[i + 1].encode("ascii")) for i in range(0, len(words), 2)]
    with server.model.lock:
        push = packet(server.model, keys)
    sent = sum(1 for sock, state in server.link_states() if server.send_push(sock, state, push))
    send("OK %d\n" % sent)
