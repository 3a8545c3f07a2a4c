#!/usr/bin/env bash
# The test quote server's hostile cases, each run once against a logged-in
# test link that registered securities: what arrives is what each case
# promises (a cut frame and a closed link, a 2 GiB header, framed garbage
# then bytes that are no frame, thousandfold compressed answers, a flood of
# one-security pushes, a frame stopped halfway, answers to requests never
# sent, a muted link, a frame trickling at 2 KiB a second), and a case ends
# with its "hostile-done" log line.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import socket, struct, sys, time, zlib
import hostile_answers as ha
import quote_server as qs

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

def recv_exact(sock, count):
    data = bytearray()
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            raise ConnectionError("closed after %d of %d bytes" % (len(data), count))
        data += chunk
    return bytes(data)

def read_frame(sock):
    (length,) = struct.unpack("<I", recv_exact(sock, 4))
    body = recv_exact(sock, length)
    return body[0], body[1:]

model = qs.market_model.MarketModel(4)
server = qs.QuoteServer(qs.synthetic_market(4, model), open_login=True, model=model)
site = server.open_site("h")
keys = [struct.pack("<H6s", s.mtype, s.code.encode()) for (_, _, _, stocks) in server.model.exchanges
        for s in stocks[:2]]

def wait_for(what, condition):
    deadline = time.monotonic() + 60   # bounds a hang only
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("waited a minute for " + what)
        time.sleep(0.01)

def login():
    """A logged-in link that registered the keys for pushes; the server's link count before."""
    before = len(server.link_states("h"))
    client = socket.create_connection(("127.0.0.1", site.port), timeout=60)
    qs.send_frame(client, qs.HELLO, struct.pack("<Hi", 1, 0x0102) + bytes([5]) + b"guest")
    read_frame(client)
    qs.send_frame(client, qs.AUTH, b"\0" * 32)
    assert read_frame(client)[0] == qs.LOGIN_OK
    registration = struct.pack("<HBBi8shh", 0x0A01, 0, 0, 7, b"\0" * 8, len(keys), 0) + b"".join(keys)
    qs.send_frame(client, qs.PACKET, qs.composite_packet(0, [registration]))
    wait_for("the registration", lambda: any(len(state["reg"]) == len(keys) for (_, state)
                                             in server.link_states("h")[before:]))
    return client

def run(case):
    client = login()
    done = server.count("hostile-done")
    link = max(server.link_states("h"), key=lambda item: item[1]["conn"])[0]
    ha.start(server, "h", link, 0, case)
    return client, done

# truncated: 4,096 stated, 100 sent, then the link closes.
client, done = run("truncated")
(length,) = struct.unpack("<I", recv_exact(client, 4))
rest = b""
while True:
    chunk = client.recv(65536)
    if not chunk:
        break
    rest += chunk
check("truncated: a frame stating 4,096 bytes ends after 100 and the link closes",
      length == 4097 and len(rest) == 101)

# huge: a header stating 2 GiB.
client, done = run("huge")
check("huge: the header states 2 GiB", struct.unpack("<I", recv_exact(client, 4))[0] == 0x80000000)
client.close()

# garbage: 2,000 framed packets of random bodies, then bytes that are no frame.
client, done = run("garbage")
frames = [read_frame(client) for _ in range(2000)]
(length,) = struct.unpack("<I", recv_exact(client, 4))
check("garbage: 2,000 packet frames, then a length past 64 MiB",
      all(kind == qs.PACKET for (kind, _) in frames) and length > qs.MAX_FRAME)
client.close()

# bomb: compressed answers of about 65 KB stating and inflating to 64 MiB.
client, done = run("bomb")
kind, body = read_frame(client)
ptype, _, packed, unpacked = struct.unpack_from("<HHii", body)
inflated = zlib.decompress(body[12:])
check("bomb: a compressed push of 64 MiB from at most 1/900 of it",
      (kind, ptype, unpacked, len(inflated)) == (qs.PACKET, 0x8001, 64 << 20, 64 << 20)
      and packed == len(body) - 12 and packed * 900 < unpacked
      and struct.unpack_from("<Hh", inflated)[0] == 0x0A01)
check("bomb: 60 of them", all(read_frame(client)[0] == qs.PACKET for _ in range(59)))
client.close()

# flood: one-security pushes, thousands of them.
client, done = run("flood")
pushes = [read_frame(client) for _ in range(3000)]
check("flood: pushes of one registered security each",
      all(kind == qs.PACKET and struct.unpack_from("<H", body)[0] == 0x0A01 and
          struct.unpack_from("<h", body, 16)[0] == 1 for (kind, body) in pushes))
client.close()

# stall: 1,000 stated, 500 sent, then nothing though the link stays open.
client, done = run("stall")
head = recv_exact(client, 505)
wait_for("the stall's end", lambda: server.count("hostile-done") > done)
client.setblocking(False)
try:
    more = client.recv(65536)
except BlockingIOError:
    more = None
check("stall: a frame stating 1,000 bytes stops after 500 and the link stays open",
      struct.unpack_from("<I", head)[0] == 1001 and more is None)
client.close()

# unasked: answers with requesters the client never used.
client, done = run("unasked")
wait_for("the unasked answers", lambda: server.count("hostile-done") > done)
requesters = []
client.settimeout(60)
while len(requesters) < 201:
    kind, body = read_frame(client)
    if struct.unpack_from("<H", body)[0] == 0x8001:
        body = zlib.decompress(body[12:])
    requesters.append(struct.unpack_from("<i", body, 4)[0])
check("unasked: 201 answers, none to the client's requester 7",
      7 not in requesters and all(r >= ha.UNASKED_REQUESTER or r == 0 for r in requesters))
client.close()

# silent: the link stays open, and neither a keep-alive nor a request gets
# an answer (the server logs both, so the test knows they arrived).
client, done = run("silent")
wait_for("the silent case", lambda: server.count("hostile-silent") == 1)
keepalives, packets = server.count("keepalive"), server.count("packet")
qs.send_frame(client, qs.KEEPALIVE)
qs.send_frame(client, qs.PACKET, struct.pack("<HBBi8shh", 0x0201, 0, 0, 8, b"\0" * 8, 1, 0) + keys[0])
wait_for("the keep-alive and the request", lambda: server.count("keepalive") > keepalives
         and server.count("packet") > packets)
client.setblocking(False)
try:
    more = client.recv(65536)
except BlockingIOError:
    more = None
check("silent: a keep-alive and a request go unanswered on an open link", more is None)
client.close()

# trickle: a frame stating 64 MiB, then its bytes at 2 KiB a second.
client, done = run("trickle")
(length,) = struct.unpack("<I", recv_exact(client, 4))
first = recv_exact(client, 1 + ha.TRICKLE_RATE)
check("trickle: a frame stating 64 MiB arrives 2 KiB at a time",
      length == ha.TRICKLE_FRAME and first[0] == qs.PACKET)
client.close()

said = []
ha.control(server, "HOSTILE", b"HOSTILE h nonsense\n", said.append)
check("an unknown case is refused", said and said[0].startswith("ERROR"))
check("every case logged its start and its end",
      all(server.count("hostile-" + case) == 1 for case in ha.CASES) and server.count("hostile-done") == len(ha.CASES))
sys.exit(1 if failures else 0)
PY
