#!/usr/bin/env bash
# The test quote server's Hong Kong market: stocks 00001-00003 (0x2001) and
# the warrant 18001 (0x2003) are quoted with 108-byte bodies (orders per
# level, equilibrium, yield or premium) and a head with the spread prices;
# the market list has them only with the Hong Kong market asked for; a
# 28-byte 0x0609 is answered with the 80-byte static figures (previous close
# at 28, averages and extremes of the model's past days, volatility x 1000);
# a 28-byte 0x0A05 with one queue record (count at 16, records of 20 + 8 n
# bytes, spread levels on both sides, numbers the broker list lacks, 81
# entries for 00003); QUEUEPUSH pushes the queues that were asked for; the
# broker list and hkstatic.dat it writes hold what the client reads; a
# 0x0805 for a broker's seats is answered with one group per seat (8 + 12 m
# bytes) that agrees with the queues, the first ending in an entry without
# a security, and its securities' queues are pushed by QUEUEPUSH.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import os, struct, sys, tempfile
import quote_server as qs
import hk_answers as hk

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

def request(ptype, mtype, code, serial=7, requester=0x4321):
    key = struct.pack("<H6s", mtype, code)
    return struct.pack("<HBBi8shh8s", ptype, serial, 0, requester, key, 1, 0, key), key

model = qs.market_model.MarketModel(40)
model.set_points(120)
server = qs.QuoteServer(qs.market_blocks(model), open_login=True, model=model)

# The market list: without the Hong Kong market, then with it.
check("the market list leaves the Hong Kong market out by default", len(qs.market_blocks(model)) == 2)
model.hong_kong_listed = True
blocks = qs.market_blocks(model)
check("asked for, the market list has a third block of type 0x2000 and the index list's of 0x2300",
      len(blocks) == 4 and struct.unpack_from("<H", blocks[2], 20)[0] == 0x2000 and
      struct.unpack_from("<H", blocks[3], 20)[0] == 0x2300)
(index_count,) = struct.unpack_from("<i", blocks[3], 32 + 80)
check("the index list's one sub-market holds its two indexes",
      struct.unpack_from("<h", blocks[3], 22)[0] == 1 and
      struct.unpack_from("<Hhh", blocks[3], 32 + 20) == (0x2300, 2, 0) and index_count == 2)
check("the Hong Kong block lists two sub-markets: stocks and the warrant",
      struct.unpack_from("<h", blocks[2], 22)[0] == 2 and
      struct.unpack_from("<H", blocks[2], 32 + 20)[0] == 0x2001 and
      struct.unpack_from("<H", blocks[2], 32 + 80 + 20)[0] == 0x2003)

# Real-time: a Hong Kong body with its own fields.
for mtype, code in ((0x2001, b"00001"), (0x2003, b"18001")):
    rt, key = request(0x0201, mtype, code)
    (answer,) = server.answer(rt)
    rec = answer[20:20 + 32 + 108]
    check("0x%04X: the real-time entry names it" % mtype, rec[:8] == key)
    body = rec[32:]
    bid, ask = struct.unpack_from("<ii", body, 24)
    sell, buy = struct.unpack_from("<ii", rec, 16)
    check("0x%04X: the head's spread prices are the best ask and bid" % mtype, (sell, buy) == (ask, bid))
    orders = struct.unpack_from("<10H", body, 76)
    check("0x%04X: orders on every level" % mtype, all(o > 0 for o in orders))
    eq, eqv, lot = struct.unpack_from("<iii", body, 96)
    check("0x%04X: equilibrium inside the spread, a lot" % mtype, bid <= eq <= ask and eqv > 0 and lot > 0)

# 0x0609: the static figures.
for mtype, code in ((0x2001, b"00002"), (0x2003, b"18001")):
    st, key = request(0x0609, mtype, code)
    answers = server.answer(st)
    check("0x%04X: one 80-byte static answer" % mtype, len(answers) == 1 and len(answers[0]) == 80)
    a = answers[0]
    check("0x%04X: type, index, requester and key echoed" % mtype,
          struct.unpack_from("<HBBi8s", a) == (0x0609, 7, 0, 0x4321, key))
    security = model.security((mtype, code.decode()))
    check("0x%04X: the previous close at 28" % mtype, struct.unpack_from("<i", a, 28)[0] == security.prev_close)
    check("0x%04X: averages and extremes of the past days at 48..72" % mtype,
          struct.unpack_from("<7i", a, 48) == tuple(model.averages(security)))
    m_hi, m_lo, y_hi, y_lo, vol = struct.unpack_from("<5i", a, 60)
    check("0x%04X: extremes in order, a volatility" % mtype, m_lo <= m_hi and y_lo <= m_lo and m_hi <= y_hi and vol > 0)
check("a share of the two exchanges gets no static answer", server.answer(request(0x0609, 0x1101, b"990001")[0]) == [])

# 0x0A05: the queue record.
def walk(packet):
    count = struct.unpack_from("<i", packet, 16)[0]
    at, records = 20, []
    for _ in range(count):
        n = struct.unpack_from("<i", packet, at + 16)[0]
        entries = [struct.unpack_from("<4shh", packet, at + 20 + 8 * i) for i in range(n)]
        records.append((packet[at:at + 8], entries))
        at += 20 + 8 * n
    return records, at

q, key = request(0x0A05, 0x2001, b"00001")
(a,) = server.answer(q)
records, end = walk(a)
check("0x0A05: one record of 20 + 8 n bytes filling the answer", len(records) == 1 and end == len(a))
_, entries = records[0]
check("0x0A05: both sides, three spread levels each",
      sorted({(s, l) for _, s, l in entries}) == [(0, 1), (0, 2), (0, 3), (1, -3), (1, -2), (1, -1)])
listed = set()
for first, last, more, _, _ in hk.BROKERS:
    listed |= {"%04d" % n for n in range(int(first), int(last) + 1)} | set(filter(None, more.split(",")))
check("the queue numbers the broker list lacks are few but there",
      set(hk.QUEUE_NUMBERS) - listed == {"8801", "8802", "9903"})
(full,) = server.answer(request(0x0A05, 0x2001, b"00003")[0])
check("00003's record holds 81 entries", len(walk(full)[0][0][1]) == 81)

said = []
server.push_to_site = lambda name, packet: said.append(packet) or 1
replies = []
hk.control(server, "QUEUEPUSH", b"QUEUEPUSH default\n", replies.append)
check("QUEUEPUSH pushes one 0x0A05 per security that asked, its key at 8",
      len(said) == 2 and all(struct.unpack_from("<H", p)[0] == 0x0A05 for p in said) and
      sorted(p[8:16] for p in said) == sorted([key, request(0x0A05, 0x2001, b"00003")[1]]) and
      replies == ["OK 1\n"])

# 0x0805: the seat groups of the broker list's seats.
def seats_request(seats, serial=9, requester=0x5678):
    return struct.pack("<HBBi8shh", 0x0805, serial, 0, requester, b"\0" * 8, len(seats), 0) + \
        b"".join(s.encode("ascii") for s in seats)

def groups_of(packet):
    g = struct.unpack_from("<i", packet, 16)[0]
    at, groups = 20, []
    for _ in range(g):
        seat, m = struct.unpack_from("<4si", packet, at)
        entries = [struct.unpack_from("<8sBBBB", packet, at + 8 + 12 * i) for i in range(m)]
        groups.append((seat, entries))
        at += 8 + 12 * m
    return groups, at

seats = ["%04d" % n for n in range(4000, 4005)]          # broker 丁's five seats
(a,) = server.answer(seats_request(seats))
groups, end = groups_of(a)
check("0x0805: type, serial and requester echoed",
      struct.unpack_from("<HBBi", a) == (0x0805, 9, 0, 0x5678))
check("0x0805: one group per asked seat in order, 8 + 12 m bytes each, filling the answer",
      [g[0] for g in groups] == [s.encode() for s in seats] and end == len(a))
check("0x0805: the first group ends with an entry whose code is empty, the others have none",
      groups[0][1] and groups[0][1][-1][0] == b"\0" * 8 and
      all(e[0][2:3] != b"\0" for g in groups[1:] for e in g[1]))
# Each entry agrees with the 0x0A05 queue of its security.
agree = True
for seat, entries in groups:
    for raw, side, level, count, spare in entries:
        if raw == b"\0" * 8:
            continue
        (q,) = server.answer(request(0x0A05, *struct.unpack("<H6s", raw))[0])
        recs, _ = walk(q)
        seen = sum(1 for n, s_, l in recs[0][1] if n == seat and s_ == side and abs(l) == level)
        agree = agree and count == seen and spare == 0 and side in (0, 1)
check("0x0805: every entry's side, level and count are the seat's places in its security's 0x0A05 queue",
      agree and any(g[1] for g in groups[1:]))
check("0x0805: a request shorter than its seat count gets no answer",
      server.answer(seats_request(seats)[:-4]) == [])
said.clear()
server.queue_keys = []
server.answer(seats_request(["1000"]))
hk.control(server, "QUEUEPUSH", b"QUEUEPUSH default\n", replies.append)
check("after a 0x0805, QUEUEPUSH pushes 0x0A05 for the securities it named",
      said and all(struct.unpack_from("<H", p)[0] == 0x0A05 for p in said))

# The client's files.
folder = tempfile.mkdtemp()
hk.write_files(folder, model)
ini = open(os.path.join(folder, "Setting", "broker.ini"), "rb").read().decode("gbk")
check("broker.ini: four brokers with Chinese and English names",
      "NUM=4" in ini and "NC0=模拟证券甲" in ini and "NE0=Simulated Securities A" in ini)
dat = open(os.path.join(folder, "Setting", "hkstatic.dat"), "rb").read()
magic, _, _, n = struct.unpack_from("<iiii", dat)
check("hkstatic.dat: the magic and a record per security", magic == 12344321 and n == 4)
index = {dat[16 + 16 * i:24 + 16 * i]: struct.unpack_from("<ii", dat, 24 + 16 * i) for i in range(n)}
off, length = index[struct.pack("<H6s", 0x2001, b"00001")]
rec = dat[off:off + length]
check("00001 relates to one stock and has the warrant as a call",
      struct.unpack_from("<hhh", rec, 144) == (1, 1, 0) and rec[160:168] == struct.pack("<H6s", 0x2003, b"18001"))
off, length = index[struct.pack("<H6s", 0x2003, b"18001")]
rec = dat[off:off + length]
strike, implied = struct.unpack_from("<ff", rec, 128)
check("the warrant has a strike and an implied volatility", strike > 0 and implied == 35500.0)
check("a record's lot is the one its quotes carry",
      struct.unpack_from("<i", rec, 124)[0] == model.quote(model.security((0x2003, "18001")))["lot"])
sys.exit(1 if failures else 0)
PY
