#!/usr/bin/env bash
# The test quote server's frame-level answers: 0x0801 finance records of the
# market model's shares (some values negative) and 0x0803 ex-rights sections
# in the layouts the client reads,
# the request dates noted, and the 0x0105 / 0x0408 / 0x0708 / 0x0811 / 0x0813
# pushes sent on command to a logged-in link.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import socket, struct, sys, time
import frame_answers as fa
import market_model
import quote_server as qs

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

model = market_model.MarketModel(5)
server = qs.QuoteServer([], open_login=True, model=model)
request = struct.pack("<HBBi8shh", 0x0801, 7, 0, 0x55, b"\0" * 8, 0, 0) + struct.pack("<i", 0)
(finance,) = server.answer(request)
count = struct.unpack_from("<h", finance, 16)[0]
check("0x0801 echoes index and requester", finance[2] == 7 and struct.unpack_from("<i", finance, 4)[0] == 0x55)
check("0x0801 holds a 168-byte record of each of the market's ten shares",
      count == 10 and len(finance) == 20 + 168 * count)
first = model.security((0x1101, "990001"))
check("a record holds the model's share capital (10,000 shares) and earnings",
      finance[20:28] == struct.pack("<H6s", 0x1101, b"990001") and
      abs(struct.unpack_from("<f", finance, 20 + 12 + 8 * 4)[0] - first.float_shares / 10000.0) < 1 and
      abs(struct.unpack_from("<f", finance, 20 + 12 + 34 * 4)[0] - first.eps) < 1e-4)
values = [struct.unpack_from("<39f", finance, 20 + 168 * i + 12) for i in range(count)]
check("some finance values are negative", any(v < 0 for rec in values for v in rec))
request = struct.pack("<HBBi8shh", 0x0803, 1, 0, 0, b"\0" * 8, 0, 0) + struct.pack("<i", 20240101)
(exrights,) = server.answer(request)
budget = struct.unpack_from("<i", exrights, 16)[0]
check("0x0803's budget covers its body", budget == len(exrights) - 20)
check("the body ends with -1 after a section's -1", exrights[-8:] == struct.pack("<ii", -1, -1))
said = []
fa.control(server, "FRAMEDATES", b"FRAMEDATES\n", said.append)
check("the request dates are noted", said == ["OK 0 20240101\n"])

def pool_request(name, requester=0x6A36):
    return (struct.pack("<HBBi8shh", 0x0408, 9, 0, requester, b"\0" * 8, 64, 0) + b"\0" * 4 +
            name.encode("gbk").ljust(32, b"\0") + b"\0" * 8)
(pool,) = server.answer(pool_request("系统股票池"))
shares = [s for s in model.listed() if not s.is_index][:20]
check("the stock pool answers 0x0408 with requester 0x6A36, the index and the name at 16",
      struct.unpack_from("<Hb", pool)[0] == 0x0408 and pool[2] == 9 and
      struct.unpack_from("<i", pool, 4)[0] == 0x6A36 and pool[16:48] == "系统股票池".encode("gbk").ljust(32, b"\0"))
keys = [pool[56 + 8 * i:64 + 8 * i] for i in range((len(pool) - 56) // 8)]
check("its block file holds the model's first shares after the magic 888",
      struct.unpack_from("<ii", pool, 48) == (len(pool) - 52, 888) and
      keys == [struct.pack("<H6s", s.mtype, s.code.encode("ascii")) for s in shares] and len(keys) == len(shares))
check("the request is logged with the pool's name",
      any(line.split()[3] == "stockpool" and line.endswith("系统股票池") for line in server.log_lines))
check("another name and another requester have no pool",
      not server.answer(pool_request("别的池")) and not server.answer(pool_request("系统股票池", 0x55)))

site = server.open_site("frame")
client = socket.create_connection(("127.0.0.1", site.port), timeout=60)
qs.send_frame(client, qs.HELLO, struct.pack("<Hi", 1, 0x0102) + bytes([5]) + b"guest")
qs.read_frame(client)
qs.send_frame(client, qs.AUTH, b"\0" * 32)
kind, _ = qs.read_frame(client)
check("the test client logs in", kind == qs.LOGIN_OK)
deadline = time.monotonic() + 60   # bounds a hang only
while not server.live_links("frame") and time.monotonic() < deadline:
    time.sleep(0.05)
check("the server holds the live link", bool(server.live_links("frame")))
for line, ptype, test in (
        (b"FRAMEPUSH frame status 0x1101 990001 5 6\n", 0x0105,
         lambda b: len(b) == 52 and b[38:44] == b"990001" and struct.unpack_from("<ii", b, 44) == (5, 6)),
        (b"FRAMEPUSH frame block " + "新板块".encode("gbk") + b" 990001,990002\n", 0x0408,
         lambda b: struct.unpack_from("<i", b, 4)[0] == 0x6A36 and b[16:22] == "新板块".encode("gbk")
         and b[52:] == b"990001\r\n990002\r\n" and struct.unpack_from("<i", b, 48)[0] == 16),
        (b"FRAMEPUSH frame file x.fun abc\n", 0x0708,
         lambda b: b[24:29] == b"x.fun" and struct.unpack_from("<i", b, 280)[0] == 3 and b[284:] == b"abc"),
        (b"FRAMEPUSH frame finance\n", 0x0811,
         lambda b: b[224:238] == b"curfinance.fin" and struct.unpack_from("<i", b, 416)[0] == len(b) - 420),
        (b"FRAMEPUSH frame exright\n", 0x0813,
         lambda b: b[224:235] == b"exright.dat" and struct.unpack_from("<i", b, 416)[0] == len(b) - 420)):
    said = []
    fa.control(server, "FRAMEPUSH", line, said.append)
    kind, body = qs.read_frame(client)
    check("%04X reaches the link" % ptype, said == ["OK 1\n"] and kind == qs.PACKET
          and struct.unpack_from("<H", body)[0] == ptype and test(body))
client.close()

# hisfinance.dat: the finance statement package of the model.
package = fa.statements_file(model)
shares = model.listed(lambda sec: not sec.is_index)
check("hisfinance.dat: header 20040401, version 2, then 486-byte statements, 8 per share",
      struct.unpack_from("<4i", package) == (20040401, 0, 2, 0) and (len(package) - 16) % 486 == 0
      and (len(package) - 16) // 486 == 8 * len(shares))
first = package[16:16 + 486]
report, published = struct.unpack_from("<ii", first, 6)
values = struct.unpack_from("<118f", first, 14)
quarters = fa.statement_quarters(model)
check("hisfinance.dat: the first share's oldest quarter, published 25 days after its end, with the model's "
      "share capital and earnings per share",
      first[:6] == shares[0].code.encode() and (report, published) == quarters[0] and report < model.date_number()
      and abs(values[2] - model.finance(shares[0])[2]) < 1e-3 and abs(values[34] - shares[0].eps) < 1e-4
      and values[39:] == (0.0,) * 79)
check("hisfinance.dat: quarters ascending, the newest before the model's date",
      [q[0] for q in quarters] == sorted(q[0] for q in quarters) and quarters[-1][0] < model.date_number())
sys.exit(1 if failures else 0)
PY
