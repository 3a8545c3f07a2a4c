"""Hostile behaviour of the test quote server (Python 3 standard library
only), off unless asked for: what a broken or malicious server can send a
logged-in client. Each case runs once against the live links of a site (the
HOSTILE command) or against every link some seconds after its login (the
--hostile option); afterwards the site serves as usual, so a client that
dropped the link logs in again and gets normal answers.

Cases:
- truncated: a packet frame stating 4,096 bytes, 100 of them, then the
  server closes the link;
- huge: a frame header stating 2 GiB; the link stays open until the client
  drops it;
- garbage: 2,000 packet frames of random bodies (the framing intact), then
  4 KiB of random bytes that are no frame; the link stays open;
- bomb: 60 compressed answers in 8 s, each about 65 KB inflating to 64 MiB
  (a thousandfold; a push of no entries and zeros);
- flood: small pushes of one registered security each (of any listed share
  when the link registered none) with its quote of ten minutes before the
  clock, 5,000 a second for 5 s (as fast as the client takes them);
- stall: a packet frame stating 1,000 bytes, 500 of them, then nothing (no
  answer either); the link stays open until the client drops it;
- unasked: answers to requests never sent: the real-time list of the
  registered securities, the link's last composite answered again and 200
  answers of other types, all with requesters the client never used;
- silent: nothing more on the link, neither answers nor pushes nor the
  answers to keep-alives; the link stays open until the client drops it;
- trickle: a packet frame stating 64 MiB, then 2 KiB of it a second (no
  answer either); the link stays open until the client drops it.

Every case logs "hostile-<case>" when it starts and "hostile-done" (the
count of frames sent in its length field) when it has sent everything.
"""

import random
import socket
import struct
import threading
import time
import zlib

CONTROL_HELP = """\
HOSTILE site case         hostile, once, to the site's live links: truncated, huge, garbage, bomb,
                          flood, stall, unasked, silent or trickle (see hostile_answers.py); logs
                          hostile-<case>, then
                          hostile-done with the frames sent; -> OK links
"""
CONTROL_COMMANDS = ("HOSTILE",)

CASES = ("truncated", "huge", "garbage", "bomb", "flood", "stall", "unasked", "silent", "trickle")

PACKET = 6                  # frame kind of a packet (quote_server.PACKET)
PUSH = 0x0A01
REALTIME = 0x0201
COMPRESSED = 0x8001
COMPOSITE = 0x8FFE
BOMB_SIZE = 64 * 1024 * 1024
BOMB_COUNT = 60
BOMB_SECONDS = 8.0
FLOOD_RATE = 5000           # pushes a second
FLOOD_SECONDS = 5.0
STALL_HOLD = 120            # seconds the stalled frame holds the link's sending at most
TRICKLE_RATE = 2048         # bytes a second of the trickling frame
TRICKLE_FRAME = 64 * 1024 * 1024
FLOOD_AGE = 600             # the pushes' quotes are this many seconds older than the clock
UNASKED_REQUESTER = 0x5A5A0000


def frame(body, kind=PACKET):
    return struct.pack("<IB", len(body) + 1, kind) + body


def head(ptype, requester=0, count=0, byte2=0):
    return struct.pack("<HBBi8shh", ptype, byte2, 0, requester, b"\0" * 8, count, 0)


_bomb = None


def bomb_packet():
    """A compressed answer of about 65 KB inflating to 64 MiB: a push of no entries, then zeros."""
    global _bomb
    if _bomb is None:
        inner = head(PUSH) + bytes(BOMB_SIZE - 20)
        packed = zlib.compress(inner, 9)
        _bomb = struct.pack("<HHii", COMPRESSED, 0, len(packed), len(inner)) + packed
    return _bomb


def garbage_bytes(seed, size):
    rng = random.Random(seed)
    data = bytearray(rng.getrandbits(8) for _ in range(size))
    # No frame: the first length states more than the client takes (64 MiB).
    data[3] |= 0x40
    return bytes(data)


class Hostile:
    """One case against one link."""

    def __init__(self, server, site, sock, conn, case):
        self.server, self.site, self.sock, self.conn, self.case = server, site, sock, conn, case
        self.sent = 0

    def send(self, data, frames=1):
        self.server.send_raw(self.sock, data)
        self.sent += frames

    def state(self):
        for (sock, state) in self.server.link_states(self.site):
            if sock is self.sock:
                return state
        return None

    def run(self):
        self.server.log(self.site, self.conn, "hostile-" + self.case)
        self.done = False
        try:
            getattr(self, "case_" + self.case)()
        except OSError:
            pass        # the client dropped the link meanwhile
        if not self.done:
            self.server.log(self.site, self.conn, "hostile-done", 0, self.sent)

    def case_truncated(self):
        body = head(PUSH) + bytes(4096 - 20)
        self.send(frame(body)[:105])
        self.sock.shutdown(socket.SHUT_RDWR)

    def case_huge(self):
        self.send(struct.pack("<IB", 0x80000000, PACKET))

    def case_garbage(self):
        rng = random.Random(62)
        batch = b""
        for i in range(2000):
            size = rng.choice((1, 2, 3, 4, 19, 20, 21, 64, 300, 2000))
            body = bytes(rng.getrandbits(8) for _ in range(size))
            if size >= 2 and i % 2:
                # Half of them look like answers of the kinds the client takes.
                body = struct.pack("<H", rng.choice((0x8001, 0x8FFE, 0x0A01, 0x0201, 0x0101, 0x0203))) + body[2:]
            batch += frame(body)
            if len(batch) > 64 * 1024:
                self.send(batch, 0)
                batch = b""
            self.sent += 1
        self.send(batch, 0)
        self.send(garbage_bytes(62, 4096))

    def case_bomb(self):
        packet = frame(bomb_packet())
        start = time.monotonic()
        for i in range(BOMB_COUNT):
            pause = start + i * BOMB_SECONDS / BOMB_COUNT - time.monotonic()
            if pause > 0:
                time.sleep(pause)
            self.send(packet)

    def push_keys(self):
        """The securities the link registered, else every share the market lists."""
        state = self.state()
        keys = (state["reg"] + state["fut"]) if state else []
        return keys or [struct.pack("<H6s", stock.mtype, stock.code.encode("ascii"))
                        for (_, _, _, stocks) in self.server.model.exchanges for stock in stocks]

    def case_flood(self):
        keys = self.push_keys()
        if not keys:
            return
        # Quotes of ten minutes before the clock: until the client has worked
        # them off, it shows an older market than the server's.
        t = max(0, self.server.model.t - FLOOD_AGE)
        packets = [frame(self.server.push_of([key], t)) for key in keys]
        start = time.monotonic()
        batch = FLOOD_RATE // 100
        n = 0
        while time.monotonic() - start < FLOOD_SECONDS:
            self.send(b"".join(packets[(n + i) % len(packets)] for i in range(batch)), batch)
            n += batch
            pause = start + n / FLOOD_RATE - time.monotonic()
            if pause > 0:
                time.sleep(pause)

    def case_stall(self):
        # The cut frame holds the link's sending until the link goes (at
        # most STALL_HOLD seconds): no answer comes between its bytes.
        body = head(PUSH) + bytes(1000 - 20)
        with self.server.link_send_lock(self.sock):
            self.sock.sendall(frame(body)[:505])
            self.sent += 1
            self.server.log(self.site, self.conn, "hostile-done", 0, self.sent)
            self.done = True
            deadline = time.monotonic() + STALL_HOLD
            while self.sock in self.server.live_links(self.site) and time.monotonic() < deadline:
                time.sleep(0.2)

    def live(self):
        return self.sock in self.server.live_links(self.site)

    def case_silent(self):
        # Its requests and keep-alives go unanswered, no push reaches it.
        self.server.mute_link(self.sock)

    def case_trickle(self):
        self.server.mute_link(self.sock)
        self.sock.sendall(struct.pack("<IB", TRICKLE_FRAME, PACKET))
        self.sent += 1
        self.server.log(self.site, self.conn, "hostile-done", 0, self.sent)
        self.done = True
        deadline = time.monotonic() + STALL_HOLD
        while self.live() and time.monotonic() < deadline:
            time.sleep(1.0)
            self.sock.sendall(bytes(TRICKLE_RATE))

    def case_unasked(self):
        rng = random.Random(63)
        keys = self.push_keys()
        requester = UNASKED_REQUESTER
        if keys:
            answer = self.server.realtime_of(head(REALTIME, requester, len(keys)) + b"".join(keys))
            if answer:
                self.send(frame(answer))
        state = self.state()
        last = state["last"] if state else b""
        for answer in (self.server.answer(last) if last else []):
            requester += 1
            self.send(frame(with_requester(answer, requester)))
        for i in range(200):
            requester += 1
            ptype = rng.choice((0x0201, 0x0203, 0x0301, 0x0302, 0x0401, 0x0501, 0x0902, 0x0A01, 0x0B01))
            tail = bytes(rng.getrandbits(8) for _ in range(rng.choice((0, 8, 40, 296))))
            self.send(frame(head(ptype, requester, rng.choice((0, 1, 5, 300))) + tail))


def with_requester(packet, requester):
    """The answer with another requester in it and in every part of it (a compressed one
    inflated, changed and packed again)."""
    (ptype,) = struct.unpack_from("<H", packet)
    if ptype == COMPRESSED and len(packet) >= 12:
        inner = with_requester(zlib.decompress(packet[12:]), requester)
        packed = zlib.compress(inner)
        return struct.pack("<HHii", COMPRESSED, 0, len(packed), len(inner)) + packed
    if ptype == COMPOSITE and len(packet) >= 18:
        (count,) = struct.unpack_from("<h", packet, 16)
        at = 18 + 2 * max(0, count)
        parts = []
        for i in range(max(0, count)):
            (length,) = struct.unpack_from("<h", packet, 18 + 2 * i)
            parts.append(with_requester(packet[at:at + length], requester))
            at += length
        return packet[:18] + struct.pack("<%dh" % len(parts), *[len(p) for p in parts]) + b"".join(parts)
    if len(packet) >= 8:
        return packet[:4] + struct.pack("<i", requester) + packet[8:]
    return packet


def start(server, site, sock, conn, case):
    threading.Thread(target=Hostile(server, site, sock, conn, case).run, daemon=True).start()


def conn_of(server, sock):
    for (s, state) in server.link_states():
        if s is sock:
            return state["conn"]
    return 0


def control(server, command, raw, send):
    """Runs one of CONTROL_COMMANDS; raw is the command line's bytes."""
    words = raw.rstrip(b"\r\n").decode("ascii", "replace").split(" ")
    site, case = words[1], words[2]
    if case not in CASES:
        send("ERROR unknown case %s\n" % case)
        return
    links = server.live_links(site)
    for sock in links:
        start(server, site, sock, conn_of(server, sock), case)
    send("OK %d\n" % len(links))


def after_login(server, site, sock, conn, case, seconds):
    """The --hostile option: the case against a new link some seconds after its login."""
    def later():
        time.sleep(seconds)
        Hostile(server, site, sock, conn, case).run()
    threading.Thread(target=later, daemon=True).start()
