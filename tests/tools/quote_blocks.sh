#!/usr/bin/env bash
# The test quote server's snapshot answers (0x0202) for the hot block
# report: 24-byte records {key, open, newest, volume, float amount} of the
# market model at the clock, in request order, only for the keys the
# request carries; BLOCKQUOTE sets a stock's open and newest; BLOCKHOLD,
# BLOCKPARTIAL and BLOCKCLAIM make the answer late, ragged or overclaiming.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import struct
import market_model
import quote_server as qs
import block_answers as ba

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

model = market_model.MarketModel(10)
server = qs.QuoteServer(qs.market_blocks(model), True, model=model)
logged = []
server.log = lambda *args, **kw: logged.append((args, kw))
def key(mtype, code):
    return struct.pack("<H6s", mtype, code.encode("ascii"))
def request(keys, claimed=None, kind=0x0800):
    n = len(keys) if claimed is None else claimed
    return (struct.pack("<HBBi", 0x0202, 9, 4, 0x4321) + (keys[0] if keys else b"\0" * 8) +
            struct.pack("<hhii", n + 2, 0, 57, 0) + struct.pack("<hh", kind, n) + b"".join(keys))
def records(a):
    (length,) = struct.unpack_from("<I", a, 24)
    return [struct.unpack_from("<H6siiIf", a, 28 + 24 * i) for i in range(min(length, len(a) - 28) // 24)]

keys = [key(0x1101, "990001"), key(0x1201, "390003"), key(0x1101, "999999"), key(0x1101, "990002")]
(a,) = server.answer(request(keys))
got = records(a)
q = model.quote(model.security((0x1101, "990001")))
check("0x0202: a record for each listed key in request order, the unlisted one left out",
      [(m, c.rstrip(b"\0").decode()) for (m, c, *_rest) in got] == [(0x1101, "990001"), (0x1201, "390003"),
                                                                   (0x1101, "990002")])
check("0x0202: length at 24 = 24 x records, count at 16, head echoed (serial, requester)",
      struct.unpack_from("<I", a, 24)[0] == 72 and len(a) == 28 + 72 and struct.unpack_from("<h", a, 16)[0] == 3
      and a[2] == 9 and struct.unpack_from("<i", a, 4)[0] == 0x4321)
check("0x0202: open, newest, volume and amount are the model's real-time fields",
      got[0][2:5] == (q["open"], q["last"], q["volume"]) and abs(got[0][5] - q["amount"]) <= q["amount"] * 1e-6)
args, kw = logged[-1]
check("0x0202 logged as snapshot with units, parameter, kind and count", args[2] == "snapshot" and
      kw["note"] == "6 57 0x0800 4")

(a,) = server.answer(request(keys[:2], claimed=40))
check("a count above the keys carried reads only those keys", len(records(a)) == 2)
check("a selection kind other than a list has no answer", server.answer(request(keys, kind=0x0100)) == [])
check("a request cut inside its head has no answer", server.answer(request(keys)[:30]) == [])

out = []
ba.control(server, "BLOCKQUOTE", b"BLOCKQUOTE 0x1101 990001 100 110\n", out.append)
(a,) = server.answer(request(keys[:1]))
check("BLOCKQUOTE: open 100, newest 110", out == ["OK\n"] and records(a)[0][2:4] == (100, 110))
ba.control(server, "BLOCKHOLD", b"BLOCKHOLD 1\n", out.append)
check("BLOCKHOLD 1: the next request gets no answer", server.answer(request(keys)) == [] and
      "held" in logged[-1][1]["note"])
check("then answers come again", len(server.answer(request(keys))) == 1)
ba.control(server, "BLOCKPARTIAL", b"BLOCKPARTIAL 10\n", out.append)
(a,) = server.answer(request(keys[:2]))
check("BLOCKPARTIAL 10: the length counts two records and 10 bytes more",
      struct.unpack_from("<I", a, 24)[0] == 58 and len(a) == 28 + 58)
ba.control(server, "BLOCKPARTIAL", b"BLOCKPARTIAL 0\n", out.append)
ba.control(server, "BLOCKCLAIM", b"BLOCKCLAIM 3\n", out.append)
(a,) = server.answer(request(keys[:2]))
check("BLOCKCLAIM 3: five records stated, two carried",
      struct.unpack_from("<I", a, 24)[0] == 120 and len(a) == 28 + 48)
seen = []
ba.control(server, "BLOCKSEEN", b"BLOCKSEEN\n", seen.append)
check("BLOCKSEEN: the count and the newest request", seen[0].split()[2] == request(keys[:2]).hex())
ba.control(server, "BLOCKRESET", b"BLOCKRESET\n", out.append)
(a,) = server.answer(request(keys[:1]))
check("BLOCKRESET: the model's quote and whole answers again",
      records(a)[0][3] == model.quote(model.security((0x1101, "990001")))["last"] and
      struct.unpack_from("<I", a, 24)[0] == 24)
for bad in (b"BLOCKQUOTE 0x1101 990001\n", b"BLOCKHOLD x\n"):
    try:
        ba.control(server, bad.split()[0].decode(), bad, out.append)
        check("bad control line refused: %r" % bad, False)
    except ValueError:
        check("bad control line refused: %r" % bad, True)
import os, tempfile
folder = tempfile.mkdtemp()
os.makedirs(os.path.join(folder, "Block"))
with open(os.path.join(folder, "Block", "block.def"), "wb") as f:
    f.write("[自定义板块]\r\n自选板块=\r\n".encode("gbk"))
ba.write_blocks(folder, model)
text = open(os.path.join(folder, "Block", "block.def"), "rb").read().decode("gbk")
check("write_blocks: block.def keeps its sections and gets the system blocks'",
      text.startswith("[自定义板块]\r\n自选板块=\r\n[行业板块]\r\n模拟沪市A股=") and "[概念板块]" in text)
blob = open(os.path.join(folder, "Block", "小盘股.blk"), "rb").read()
small = [s for s in model.listed(lambda s: not s.is_index and (s.mtype & 0xF000) == 0x1000)
         if s.float_shares < 100000000]
check("write_blocks: a block file is 888 and the keys of its shares",
      struct.unpack_from("<i", blob)[0] == 888 and len(blob) == 4 + 8 * len(small) and
      blob[4:12] == struct.pack("<H", small[0].mtype) + small[0].code.encode().ljust(6, b"\0"))
ba.write_blocks(folder, model)
check("write_blocks: a second call leaves block.def as it is",
      open(os.path.join(folder, "Block", "block.def"), "rb").read().decode("gbk") == text)

# The large and the small shares: apart, by their tradable shares, the large
# ones a minority of the market as the tools/run market has it.
blocks = dict((name, keys) for _s, name, keys in ba.system_block_keys(model))
shares = model.listed(lambda s: not s.is_index and (s.mtype & 0xF000) == 0x1000)
def keys_of(test):
    return [struct.pack("<H", s.mtype) + s.code.encode().ljust(6, b"\0") for s in shares if test(s)]
check("大盘股 holds the shares of 500 million tradable shares or more, 小盘股 those below 100 million",
      blocks["大盘股"] == keys_of(lambda s: s.float_shares >= 500000000) and
      blocks["小盘股"] == keys_of(lambda s: s.float_shares < 100000000) and
      not set(blocks["大盘股"]) & set(blocks["小盘股"]) and blocks["大盘股"])
large = market_model.MarketModel(750)
large_keys = [keys for _s, name, keys in ba.system_block_keys(large) if name == "大盘股"][0]
check("大盘股 is a minority of the tools/run market (%d of %d)" % (len(large_keys), 2 * 750),
      0 < len(large_keys) < 2 * 750 // 3)

# The pushed system block package: the same blocks as ranges of one table.
import configparser
package = ba.sysblock_files(model)
ini_text = package["sysblock.ini"].decode("gbk")
dat = package["sysblock.dat"]
table = [dat[i:i + 8] for i in range(0, len(dat), 12)]
check("sysblock.dat: 12-byte entries, the last 4 bytes unused",
      len(dat) % 12 == 0 and all(dat[i + 8:i + 12] == b"\0" * 4 for i in range(0, len(dat), 12)))
lines = ini_text.split("\r\n")
def value(name):
    return [l.split("=", 1)[1] for l in lines if l.startswith(name + "=")][0]
ranges_match = True
for section, name, keys in ba.system_block_keys(model):
    start, count = (int(x) for x in value(name).split(","))
    ranges_match = ranges_match and table[start:start + count] == keys and ("[%s]" % section) in lines
check("sysblock.ini: each system block is start,count of its shares in the table, under its category",
      ranges_match)
start, count = (int(x) for x in value(ba.QUOTED_BLOCK).split(","))
best = [keys for _s, n, keys in ba.system_block_keys(model) if n == "绩优股"][0]
check("sysblock.ini: a name with a double quote names the first shares of 绩优股",
      '"' in ba.QUOTED_BLOCK and count == ba.QUOTED_BLOCK_SIZE and table[start:start + count] == best[:count])
check("sysblock.ini: a value without a comma", value("待定板块") == "0")
start, count = (int(x) for x in value("末尾板块").split(","))
check("sysblock.ini: a range past the end of the table",
      start + ba.PAST_END_KEPT == len(table) and count == ba.PAST_END_KEPT + ba.PAST_END_MISSING)
pusher = qs.QuoteServer(qs.market_blocks(model), True, model=model)
pusher.log = lambda *args, **kw: None
pusher.files = dict(pusher.files, **package)
blocks_request = struct.pack("<HBBi", 0x0806, 3, 0, 0) + b"\0" * 8 + struct.pack("<hhi", 1, 0, 0)
check("0x0806 without --push-blocks: no answer", not pusher.answer(blocks_request))
pusher.push_blocks = True
answers = pusher.answer(blocks_request)
check("0x0806 with --push-blocks: sysblock.ini and sysblock.dat as pushed 0x0505 files",
      [(a[:2], a[224:236].rstrip(b"\0"), a[420:]) for a in answers] ==
      [(b"\x05\x05", b"sysblock.ini", package["sysblock.ini"]), (b"\x05\x05", b"sysblock.dat", dat)]
      and all(struct.unpack_from("<i", a, 416)[0] == len(a) - 420 for a in answers))
raise SystemExit(1 if failures else 0)
PY
