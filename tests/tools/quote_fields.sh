#!/usr/bin/env bash
# The test quote server's column-value answers (0x0202) for the star field:
# list, block and market selections with the two field masks, answered
# with field-masked records of the market model at the clock; the hot block
# report's snapshot request of the same type keeps its own answer.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import struct
import market_model
import quote_server as qs
import block_answers as ba
import field_answers as fa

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
def head(code, mask1, mask2, kind, count):
    return (struct.pack("<HBBi", 0x0202, 7, 0, 0x1234) + key(0x1101, "990001") +
            struct.pack("<hhIIHh", code, 0, mask1, mask2, kind, count))
def list_request(keys, mask1=0x8, mask2=0):
    return head(1, mask1, mask2, 0x0800, len(keys)) + b"".join(keys) + b"\0" * 12
def block_request(name, mask1=0x8, mask2=0):
    return (head(56, mask1, mask2, 0x0400, 44) + b"\0" * 4 + name.encode("gbk").ljust(32, b"\0")).ljust(468, b"\0")
def market_request(kind, mask1=0x8, mask2=0):
    return head(3, mask1, mask2, kind, 0) + key(kind, "") + b"\0" * 4
def walk(a):
    """(masks, [(key, first values, second values)]) of an answer, bounded by its length."""
    mask1, mask2, length = struct.unpack_from("<IIi", a, 16)
    n1, n2 = bin(mask1).count("1"), bin(mask2).count("1")
    size = 8 + 4 * (n1 + n2)
    out = []
    at = 28
    while at + size <= min(len(a), 28 + length):
        k = bytes(a[at:at + 8])
        vals = struct.unpack_from("<%dI" % (n1 + n2), a, at + 8)
        out.append((k, vals[:n1], vals[n1:]))
        at += size
    return (mask1, mask2), out

keys = [key(0x1101, "990002"), key(0x1201, "390003"), key(0x1101, "999999"), key(0x1101, "990001")]
req = list_request(keys, mask1=0x6AAAA80 | 0x8 | 0x10, mask2=0xE)
check("the list request is 44 + 8 x count bytes", len(req) == 44 + 32 and fa.is_field_request(req))
(a,) = server.answer(req)
masks, got = walk(a)
check("list: head echoed, masks at 16 and 20", a[:16] == req[:16] and masks == (0x6AAAA98, 0xE))
check("list: a record per listed key in request order, the unlisted one left out",
      [g[0] for g in got] == [keys[0], keys[1], keys[3]])
check("list: the length at 24 is the record area's", struct.unpack_from("<i", a, 24)[0] == len(a) - 28)
s = model.security((0x1101, "990002"))
q = model.quote(s)
first, second = got[0][1], got[0][2]
bits = [k for k in range(28) if 0x6AAAA98 & (1 << k)]
values = dict(zip(bits, first))
check("list: newest, volume, the bid and ask volumes and the lot are the model's",
      values[3] == q["last"] and values[4] == q["volume"] and values[7] == q["bids"][0][1] and
      values[25] == q["asks"][4][1] and values[26] == q.get("lot", 100))
check("list: current, outer and inner volume from the second mask",
      second == (q["current"], q["outer"], q["inner"]))
args, kw = logged[-1]
check("logged as fields with code, masks, kind, count and records",
      args[2] == "fields" and kw["note"] == "1 0x6aaaa98 0xe 0x0800 4 3")

blocks = {name: ks for _sec, name, ks in ba.system_block_keys(model)}
(a,) = server.answer(block_request("大盘股"))
masks, got = walk(a)
check("block: a 468-byte request answers every member of the model's block",
      len(block_request("大盘股")) == 468 and [g[0] for g in got] == blocks["大盘股"] and len(got) > 0)
(a,) = server.answer(block_request("没有这个板块"))
check("block: an unknown block gives an empty answer", struct.unpack_from("<i", a, 24)[0] == 0 and len(a) == 28)

(a,) = server.answer(market_request(0x1101))
masks, got = walk(a)
shares = model.listed(lambda s: s.mtype == 0x1101)
check("market: a 44-byte request answers every security of the market type",
      len(got) == len(shares) > 0 and all(struct.unpack_from("<H", g[0])[0] == 0x1101 for g in got))
(a,) = server.answer(market_request(0x1301))
masks, got = walk(a)
both = model.listed(lambda s: (s.mtype & 0xF000) == 0x1000 and not s.is_index and (s.mtype & 0xFF) == 1)
check("market 0x1301: the shares of kind 1 of both exchanges",
      len(got) == len(both) and {struct.unpack_from("<H", g[0])[0] for g in got} >= {0x1101, 0x1201})

(a,) = server.answer(market_request(0x1101, mask1=0xF0000008, mask2=0xFFFFFFFF))
masks, got = walk(a)
check("mask bits past the fields are dropped from the echoed masks", masks == (0x8, 0x3F) and
      struct.unpack_from("<i", a, 24)[0] == len(got) * (8 + 4 * 7))

snapshot = (struct.pack("<HBBi", 0x0202, 9, 4, 0x4321) + keys[0] + struct.pack("<hhii", 4, 0, 57, 0) +
            struct.pack("<hh", 0x0800, 2) + b"".join(keys[:2]))
check("the hot block's snapshot request is not a field request", not fa.is_field_request(snapshot))
(a,) = server.answer(snapshot)
check("and keeps its 24-byte records", struct.unpack_from("<h", a, 16)[0] == 2 and len(a) == 28 + 48)
check("a field request cut short is none", not fa.is_field_request(req[:-8]))
raise SystemExit(1 if failures else 0)
PY
