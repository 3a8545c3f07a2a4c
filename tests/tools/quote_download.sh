#!/usr/bin/env bash
# The test quote server's data download road: the market list (0x0403 kind
# 128), the bars of checked securities or whole exchanges between dates as
# replace or merge answers, the end answer, a notice among the answers, the
# log of each request, and the 4-byte end-of-batch answer 0x1905.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import os, shutil, struct, tempfile
import quote_server as qs
import download_answers as da
import market_model
import day_files

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

def key(mtype, code=b""):
    return struct.pack("<H6s", mtype, code)

def request(kind, period=16, start=-1, end=-1, keys=(), password=0, requester=0x4321):
    head = struct.pack("<HBBi8shh", 0x0403, 0, 0, requester, b"\0" * 8, len(keys) + 5, 0)
    body = struct.pack("<HiiiiB3xi", kind, period, start, end, password, 3, len(keys)) + b"".join(keys)
    return head + body + b"\0" * 16

class ListingServer(qs.QuoteServer):
    """The answers as a list (the server sends them as they are made)."""
    def answer(self, packet, depth=0):
        return list(qs.QuoteServer.answer(self, packet, depth))

server = ListingServer([], open_login=True, model=market_model.MarketModel(40))
server.model.set_date(20080520)
said = []
def command(line):
    del said[:]
    da.control(server, line.split(" ")[0], line.encode() + b"\n", said.append)
    return said[0].strip()

(markets,) = server.answer(request(128))
count = struct.unpack_from("<I", markets, 22)[0]
names = [markets[26 + 66 * i + 2:26 + 66 * i + 66].split(b"\0")[0].decode("gbk") for i in range(count)]
types = [struct.unpack_from("<H", markets, 26 + 66 * i)[0] for i in range(count)]
check("the market list names the model's exchanges", struct.unpack_from("<h", markets, 16)[0] == 128
      and names == [e[0] for e in server.model.exchanges] and types == [e[1] for e in server.model.exchanges]
      and len(markets) == 26 + 66 * count)
check("the answer echoes the requester", struct.unpack_from("<i", markets, 4)[0] == 0x4321)

answers = server.answer(request(1, 16, 20080305, 20080320, [key(0x1101, b"990001")]))
check("one stock: its bars, then the end", len(answers) == 2 and struct.unpack_from("<h", answers[1], 16)[0] == 0x1000)
bars = answers[0]
length = struct.unpack_from("<I", bars, 22)[0]
dates = [struct.unpack_from("<I", bars, 26 + 40 * i)[0] for i in range(length // 40)]
check("bars between the dates, 40 bytes each", length == len(bars) - 26 and length % 40 == 0 and dates
      and min(dates) >= 20080305 and max(dates) <= 20080320 and dates == sorted(dates))
check("the key and the period of the answer", bars[8:16] == key(0x1101, b"990001")
      and struct.unpack_from("<i", bars, 18)[0] == 16)
security = server.model.listed(lambda s: s.code == "990001")[0]
model_dates = [b[0] for b in day_files.past_bars(server.model, security, server.model.held_bars(0x10))
               if 20080305 <= b[0] <= 20080320]
check("the bars are the model's own", dates == model_dates)
check("no local folder: sub-kind 1", struct.unpack_from("<h", bars, 16)[0] == 1)

whole = server.answer(request(1, 16, -1, -1, [key(0x1100)]))
exchange = [e for e in server.model.exchanges if e[1] == 0x1100][0]
check("a market key: one answer per security of the exchange, then the end",
      len(whole) == len(exchange[2]) + len(exchange[3]) + 1)
check("whole history: every day bar held", struct.unpack_from("<I", whole[-2], 22)[0] // 40 >= 1000)

client = tempfile.mkdtemp()
server.client_dir = client
security = server.model.listed(lambda s: s.code == "990001")[0]
path = day_files.day_file_path(client, security)
os.makedirs(os.path.dirname(path))
open(path, "wb").close()
answers = server.answer(request(1, 16, 20080305, 20080320, [key(0x1101, b"990001"), key(0x1101, b"990002")]))
check("a local day file: sub-kind 8; none: 1", [struct.unpack_from("<h", a, 16)[0] for a in answers] == [8, 1, 0x1000])
check("DOWNLOADMODE replace", command("DOWNLOADMODE replace") == "OK"
      and struct.unpack_from("<h", server.answer(request(1, 16, -1, -1, [key(0x1101, b"990001")]))[0], 16)[0] == 1)
check("DOWNLOADMODE merge", command("DOWNLOADMODE merge") == "OK"
      and struct.unpack_from("<h", server.answer(request(1, 16, -1, -1, [key(0x1101, b"990002")]))[0], 16)[0] == 8)
command("DOWNLOADMODE auto")

check("DOWNLOADNOTICE", command("DOWNLOADNOTICE " + "注意".encode("gbk").hex()) == "OK")
answers = server.answer(request(1, 16, 20080305, 20080306, [key(0x1101, b"990001")]))
notice = answers[0]
check("the notice comes first as 0x0104 with its length", struct.unpack_from("<H", notice)[0] == 0x0104
      and struct.unpack_from("<i", notice, 16)[0] == 4 and notice[20:] == "注意".encode("gbk"))
check("the notice comes once", struct.unpack_from("<H", server.answer(request(1, 16, 20080305, 20080306,
      [key(0x1101, b"990001")]))[0])[0] == 0x0403)

check("DOWNLOADFILE", command("DOWNLOADFILE " + b"x.dat".hex() + " " + b"abc".hex()) == "OK")
answers = server.answer(request(1, 16, 20080305, 20080306, [key(0x1101, b"990001")]))
f = answers[-2]
check("the file comes before the end as sub-kind 4", struct.unpack_from("<h", f, 16)[0] == 4
      and struct.unpack_from("<I", f, 22)[0] == 3 and f[26:31] == b"x.dat" and f[282:] == b"abc" and len(f) == 285
      and struct.unpack_from("<h", answers[-1], 16)[0] == 0x1000)
check("the file comes once", len(server.answer(request(1, 16, 20080305, 20080306, [key(0x1101, b"990001")]))) == 2)

server.model.set_points(241)
answers = server.answer(request(1, 192, -1, -1, [key(0x1101, b"990001")]))
stamps = [struct.unpack_from("<I", answers[0], 26 + 40 * i)[0] for i in range(struct.unpack_from("<I", answers[0], 22)[0] // 40)]
check("1-minute bars in minute stamps", stamps and all(1000000000 < s < 2200000000 for s in stamps)
      and stamps == sorted(stamps))

logged = [l for l in server.log_lines if " download " in l]
check("every 0x0403 is logged with kind, period, dates, password, flags and keys",
      any(l.endswith("1 16 20080305 20080320 0 3 1101.990001,1101.990002") for l in logged)
      and any(l.endswith("128 16 -1 -1 0 3 -") for l in logged))

answer = bytes(range(40))
copy = struct.pack("<HBBi8shh", 0x0406, 0, 0, 777, b"\0" * 8, 0, 1) + answer + b"\0" * 8
check("a 0x0406 copy is not answered", server.answer(copy) == [])
check("and is logged with its password and length", any(l.endswith("copy 0406 %d 777 777 %d 1 0100" % (len(copy), len(copy)))
      for l in server.log_lines))

end = struct.pack("<HH", 0x1905, 0x7777)
check("0x1905 of 4 bytes is answered with itself", server.answer(end) == [end])
check("a longer 0x1905 is not the marker", server.answer(end + b"\0" * 20) == [])
check("a short 0x0403 gets nothing", server.answer(request(1)[:30]) == [])

# Sites with load figures (the distribution tool's site test).
class FakeSite:
    name, port = "ld", 4711
site = FakeSite()
check("no figures: a plain login", da.login_tail(site) == (0, b""))
server.sites = {"ld": site}
check("SITELOAD", command("SITELOAD ld 3000 0 5 1 35 60") == "OK")
bits, tail = da.login_tail(site)
login = qs.login_answer(0x0102, 1, 0x01 | bits, 0) + tail
check("the login answer: bit 0x800, no text, the six figures at 24",
      bits == 0x0800 and struct.unpack_from("<H", login, 10)[0] == 0x0801
      and struct.unpack_from("<i", login, 20)[0] == 0 and len(login) == 48
      and struct.unpack_from("<6i", login, 24) == (3000, 0, 5, 1, 35, 60))
info = da.process_info(site)
text_length = struct.unpack_from("<I", info, 88)[0]
check("0x0C03: host, number, process and the figures' text",
      struct.unpack_from("<H", info)[0] == 0x0C03 and info[20:52].rstrip(b"\0") == b"ld"
      and struct.unpack_from("<i", info, 52)[0] == 4711 and info[56:88].rstrip(b"\0") == b"quoteserver"
      and info[92:] == b"Cur:3000 Max:0 Delay:5 Err:1 CPU:35 MEM:60\r\n" and len(info) == 92 + text_length)
check("SITEPROCESS names as given", command("SITEPROCESS ld " + b"..\\x".hex() + " 7 " + b"ss".hex()) == "OK"
      and da.process_info(site)[20:52].rstrip(b"\0") == b"..\\x" and struct.unpack_from("<i", da.process_info(site), 52)[0] == 7)
sent = []
da.after_login(server, site, None, 3, lambda sock, packet: sent.append(packet))
check("after a login the link gets the 0x0C03, logged", len(sent) == 1 and struct.unpack_from("<H", sent[0])[0] == 0x0C03
      and any(" process-info 0C03 " in l for l in server.log_lines))
check("SITELOAD without figures: none", command("SITELOAD ld") == "OK" and da.login_tail(site) == (0, b""))

shutil.rmtree(client, ignore_errors=True)
raise SystemExit(1 if failures else 0)
PY
