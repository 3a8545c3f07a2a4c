#!/usr/bin/env bash
# The test quote server's information answers: 0x0502 echoes the request and
# carries an information file of the security's synthetic titles (full items,
# plain titles, one in BIG5 written in traditional characters; the intraday index the day's items at two
# minutes; the report index the codes of the loss-making shares), 0x0503 the chosen title's text in its three
# forms, 0x0504 a user item's text, 0x0506 the stock-selection lines; each
# request is logged as "info" with its key and source; INFOOVERCLAIM makes
# one answer claim more than it holds; the settings run-default writes; a
# featured column's title request (section _系统信息_) lists the column's titles;
# the web-link node of the login's settings names the web responder's port.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import os, struct, sys, tempfile
import info_answers as ia
import market_model
import quote_server as qs

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

model = market_model.MarketModel(5)
server = qs.QuoteServer([], open_login=True, model=model)

def info_request(ptype, key=(0x1101, b"990001"), source="%sF10资讯路径", offset=0):
    p = bytearray(420)
    struct.pack_into("<HBBi", p, 0, ptype, 9, 0, 0x1234)
    if key:
        struct.pack_into("<H6s", p, 8, key[0], key[1])
    src = source.encode("gbk")
    p[36:36 + len(src)] = src
    struct.pack_into("<i", p, 24, offset)
    return bytes(p)

(index,) = server.answer(info_request(0x0502))
length = struct.unpack_from("<i", index, 416)[0]
request = info_request(0x0502)
check("0x0502 echoes the request: its head, then its body from 20 (source at 32)",
      index[:16] == request[:16] and index[16:412] == request[20:416] and
      index[32:32 + 13] == "%sF10资讯路径".encode("gbk"))
check("its length at 416 covers the information file", length == len(index) - 420 and
      index[420:426] == b"kqinfo" and index[428] == 127 and (length - 16) % 256 == 0)
records = [index[436 + 256 * i:436 + 256 * (i + 1)] for i in range((length - 16) // 256)]
kinds = [r[0] for r in records]
check("full items and plain titles", 127 in kinds and 0 in kinds)
full = [r for r in records if r[0] == 127]
check("a full item has author, source and slots",
      full[0][163:171].rstrip(b"\0") and full[0][171:183].rstrip(b"\0") and struct.unpack_from("<i", full[0], 211)[0])
big5 = [r for r in records if r[0] != 127 and r[199]]
check("one plain title is marked BIG5", len(big5) == 1)
check("the BIG5 title is the security's name in traditional characters",
      big5[0][11:75].split(b"\0")[0].decode("big5") == "模擬股份001 公司新聞")
def big5_title(key):
    source = "%s特色资讯路径" if key is None else "%sF10资讯路径"
    (answer,) = server.answer(info_request(0x0502, key=key, source=source))
    count = (struct.unpack_from("<i", answer, 416)[0] - 16) // 256
    marked = [answer[436 + 256 * i:436 + 256 * (i + 1)] for i in range(count)]
    marked = [r for r in marked if r[0] != 127 and r[199]]
    return marked[0][11:75].split(b"\0")[0].decode("big5") if len(marked) == 1 else None
check("the general set's BIG5 title loses no character", big5_title(None) == "模擬資訊 公司新聞")
whole = [big5_title(key) for key in [(0x1100, b"1A0001"), (0x1100, b"1C0001"), (0x2001, b"00001"), (0x2003, b"18001")]]
check("every BIG5 title of an index or a Hong Kong security is whole (no '?'): %s" % whole,
      all(t is not None and "?" not in t and "模擬" in t for t in whole))
check("titles name the security", any("模拟股份001" in r[11:75].split(b"\0")[0].decode("gbk") for r in records if not r[199]))
dates = [struct.unpack_from("<i", r, 3)[0] for r in records]
check("two titles share the model's date", dates.count(model.date_number()) == 2)
texts = []
for r in records:
    offset = struct.unpack_from("<i", r, 155)[0]
    (text,) = server.answer(info_request(0x0503, offset=offset))
    n = struct.unpack_from("<i", text, 416)[0]
    check("0x0503 length %d = bytes after 420 and = the record's length" % n,
          n == len(text) - 420 and n == struct.unpack_from("<i", r, 159)[0])
    texts.append(text[420:])
check("one text starts with <P>", any(t.startswith(b"<P") for t in texts))
check("one text is plain", any(not t.startswith(b"<P") and t.endswith(b"\r\n") for t in texts))
check("one text ends in two 82-byte attachment records",
      any(t[-82:-2].rstrip(b"\0").endswith(b".pdf") and t[-164:-84].rstrip(b"\0").endswith(b".txt") for t in texts))
(intraday,) = server.answer(info_request(0x0502, source="%s分时资讯路径;P1;990001;infopath.ini"))
n = (struct.unpack_from("<i", intraday, 416)[0] - 16) // 256
stamps = [struct.unpack_from("<ii", intraday, 436 + 256 * i + 3) for i in range(n)]
check("the intraday index: two items at 10:00 and three at 11:05 of the model's date",
      stamps == [(model.date_number(), 100000)] * 2 + [(model.date_number(), 110500)] * 3)
# An intraday item is listed once the market clock has reached its time.
import trading_day
def intraday_times():
    (answer,) = server.answer(info_request(0x0502, source="%s分时资讯路径;P1;990001;infopath.ini"))
    count = (struct.unpack_from("<i", answer, 416)[0] - 16) // 256
    return [struct.unpack_from("<i", answer, 436 + 256 * i + 7)[0] for i in range(count)]
clock = model.t
for t, expected in ((-1, []), (trading_day.trading_second(9, 59, 59), []),
                    (trading_day.trading_second(10, 0), [100000] * 2),
                    (trading_day.trading_second(11, 4, 59), [100000] * 2),
                    (trading_day.trading_second(11, 5), [100000] * 2 + [110500] * 3)):
    model.set_time(t)
    got = intraday_times()
    check("at %s the intraday index lists %s: %s" % (trading_day.clock_text(t) if t >= 0 else "the open's eve",
                                                      expected, got), got == expected)
model.set_time(clock)
column_request = bytearray(info_request(0x0502, key=None, source="%s特色资讯路径;_系统信息_;今日焦点;InfoTree.ini"))
address = b"12\\12"
column_request[228:228 + len(address)] = address
(column,) = server.answer(bytes(column_request))
n = (struct.unpack_from("<i", column, 416)[0] - 16) // 256
rows = [column[436 + 256 * i:436 + 256 * (i + 1)] for i in range(n)]
shares = [s for s in model.listed() if not s.is_index][:3]
check("a featured column's titles: its name and one of the model's first shares each, its service, the model's date",
      column[420:426] == b"kqinfo" and
      [r[11:75].split(b"\0")[0].decode("gbk") for r in rows] == ["今日焦点：%s（%s）" % (s.name, s.code) for s in shares] and
      all(struct.unpack_from("<i", r, 199)[0] == 12 and struct.unpack_from("<i", r, 3)[0] == model.date_number()
          for r in rows))
offset, size = struct.unpack_from("<ii", rows[0], 155)
(text,) = server.answer(info_request(0x0503, key=None, source="%s特色资讯路径;_系统信息_;今日焦点;InfoTree.ini",
                                     offset=offset))
check("a column title's text has the record's length", struct.unpack_from("<i", text, 416)[0] == size == len(text) - 420)
(report,) = server.answer(info_request(0x0502, key=None, source="%s报表资讯路径"))
n = struct.unpack_from("<i", report, 416)[0]
codes = report[420:420 + n].decode("gbk").split("\r\n")
losing = sorted(s.code for s in model.listed() if not s.is_index and s.eps < 0)
check("the report index: the codes of the loss-making shares, one a line (%d)" % len(losing),
      n == len(report) - 420 and codes[-1] == "" and sorted(codes[:-1]) == losing and 0 < len(losing) < len(model.listed()))
said = []
ia.control(server, "REPORTINDEX", b"REPORTINDEX\n", said.append)
check("REPORTINDEX names the same codes", said == ["OK %s\n" % " ".join(codes[:-1])])
check("the first provider's login settings carry the report index's path",
      ia.LOGIN_SETTINGS.split("[资讯路径-备用资讯]")[0].count("%s报表资讯路径=") == 1)
p = bytearray(info_request(0x0504, key=None, source=""))
p[228:236] = b"/my/item"
(user,) = server.answer(bytes(p))
check("0x0504 names the item's address", b"/my/item" in user[420:])

text = b"strong"
n = (len(text) + 9 + 7) // 8
sel = bytearray(20 + 8 * n)
struct.pack_into("<HBBi", sel, 0, 0x0506, 5, 0, 0x4321)
struct.pack_into("<ii", sel, 20, 0, len(text))
sel[28:28 + len(text)] = text
(answer,) = server.answer(bytes(sel))
size = struct.unpack_from("<i", answer, 276)[0]
lines = answer[280:280 + size].split(b"\0")[0].decode("gbk").split("\r\n")
check("0x0506 echoes index and requester", answer[2] == 5 and struct.unpack_from("<i", answer, 4)[0] == 0x4321)
check("0x0506's text ends with its NUL inside its length", answer[280 + size - 1] == 0 and len(answer) == 280 + size)
check("lines type,exchange,code name the model's shares and one unknown security",
      "1,SH,990001,涨幅居前" in lines and "1,SH,999999" in lines and all(len(l.split(",")) >= 3 for l in lines))
log = [l for l in server.log_lines if " info " in l]
check("requests are logged with key and source",
      any("0502 420 4660 1101.990001 %sF10资讯路径" in l for l in log) and any("0506 %d 17185 strong" % len(sel) in l for l in log))
said = []
ia.control(server, "INFOOVERCLAIM", b"INFOOVERCLAIM 50\n", said.append)
(over,) = server.answer(info_request(0x0502))
(again,) = server.answer(info_request(0x0502))
check("INFOOVERCLAIM: one answer claims 50 more bytes than it holds",
      said == ["OK\n"] and struct.unpack_from("<i", over, 416)[0] == len(over) - 420 + 50 and
      struct.unpack_from("<i", again, 416)[0] == len(again) - 420)

# 0x0507: the file part of the address names the attachment. A security's
# annual report is a numbered item ("%d%03d" of its index number and the
# attachment), the general set's a slot item (slots 11 and 12); the text
# names both attachments of each.
def attachment_request(key, address):
    p = bytearray(info_request(0x0507, key=key, source="%s特色资讯路径;模拟资讯-特色;今日焦点;InfoTree.ini"))
    p[228:228 + len(address)] = address
    return bytes(p)

report = [r for r in records if "年度报告摘要" in r[11:75].split(b"\0")[0].decode("gbk", "replace")][0]
number = struct.unpack_from("<i", report, 247)[0]
first_slot = struct.unpack_from("<i", report, 211)[0]
(report_text,) = server.answer(info_request(0x0503, offset=struct.unpack_from("<i", report, 155)[0]))
names = [report_text[-164:-84].rstrip(b"\0").decode("gbk"), report_text[-82:-2].rstrip(b"\0").decode("gbk")]
check("a security's annual report is numbered, its first slot the count of the two attachments its text names",
      number > 0 and first_slot == 2 and names == ["附件1甲.txt", "附件1乙.pdf"])
general = server.answer(info_request(0x0502, key=None, source="%s特色资讯路径"))[0]
g_count = (struct.unpack_from("<i", general, 416)[0] - 16) // 256
g_report = [general[436 + 256 * i:436 + 256 * (i + 1)] for i in range(g_count)
            if "年度报告摘要" in general[436 + 256 * i + 11:436 + 256 * i + 75].split(b"\0")[0].decode("gbk", "replace")][0]
check("the general set's annual report is a slot item (11, 12) without number",
      struct.unpack_from("<i", g_report, 247)[0] == 0 and struct.unpack_from("<5i", g_report, 211)[:3] == (11, 12, 0))
cases = [
    ((0x1101, b"990001"), b"/f10/sh/990001/%d001" % number, b"\xb8\xbd", "附件1甲.txt", False),
    ((0x1101, b"990001"), b"%d002" % number, b"%PDF-", "附件1乙.pdf", True),
    (None, b"/info/11", b"\xb8\xbd", "附件1甲.txt", False),
    (None, b"info/12", b"%PDF-", "附件1乙.pdf", True),
    # A list node's item: its type word, then the item's own name.
    (None, b"list/11", b"\xb8\xbd", "附件1甲.txt", False),
    (None, b"list/12", b"%PDF-", "附件1乙.pdf", True),
]
for key, address, start, name, pdf in cases:
    answers = server.answer(attachment_request(key, address))
    ok = len(answers) == 1
    if ok:
        data = answers[0][420:]
        ok = (struct.unpack_from("<i", answers[0], 416)[0] == len(data) and answers[0][:16] == attachment_request(key, address)[:16]
              and data.startswith(b"%PDF-") == pdf and data.endswith(b"%%EOF\n") == pdf)
    check("0x0507 %s answers %s" % (address.decode(), name), ok and any(name in l for l in server.log_lines))
def ranged(address, offset):
    p = bytearray(attachment_request(None, address))
    struct.pack_into("<i", p, 24, offset)
    return bytes(p)
check("0x0507 of an address naming no attachment gets no answer (a bare type word too, whatever item the range names)",
      server.answer(attachment_request(None, b"info/13")) == [] and server.answer(ranged(b"list", 4096)) == [] and
      server.answer(attachment_request(None, b"list/13")) == [] and
      server.answer(attachment_request((0x1101, b"990001"), b"%d003" % number)) == [])
check("a security's announcement names its code, the general set's does not",
      any("990001 盘中公告" in r[11:75].split(b"\0")[0].decode("gbk", "replace") for r in records) and
      all("盘中公告" not in general[436 + 256 * i + 11:436 + 256 * i + 75].split(b"\0")[0].decode("gbk", "replace")
          or "990001" not in general[436 + 256 * i + 11:436 + 256 * i + 75].decode("gbk", "replace") for i in range(g_count)))

folder = tempfile.mkdtemp()
ia.write_settings(folder)
check("SelectStockType.ini names the exchanges",
      "SH=1101" in open(os.path.join(folder, "Setting", "SelectStockType.ini"), "rb").read().decode("gbk"))
check("the login's settings carry two providers with the F10 keys of both markets",
      ia.LOGIN_SETTINGS.count("[资讯路径-") == 2 and ia.LOGIN_SETTINGS.count("上证F10资讯路径=") == 2 and
      ia.LOGIN_SETTINGS.count("深证F10资讯路径=") == 2)
intraday = ia.login_settings(True)
first = intraday.split("[资讯路径-备用资讯]")[0]
check("--intraday-info: the first provider also has the intraday keys of both markets, nothing else changes",
      ia.login_settings(False) == ia.LOGIN_SETTINGS and "上证分时资讯路径=" in first and "深证分时资讯路径=" in first and
      intraday.replace(ia.INTRADAY_LINES, "") == ia.LOGIN_SETTINGS)
with_port = ia.login_settings(True, 4321)
check("with a web responder the web-link node of InfoTree.ini names its port, nothing else changes",
      "模拟网站=http://127.0.0.1:4321/info?code=%s;url\r\n" in with_port and
      with_port.replace(":4321", "") == intraday and "127.0.0.1/info" not in with_port)

# Today's items follow the market clock: none before the open, the
# announcement never later than the clock.
import trading_day
def today_stamps():
    (answer,) = server.answer(info_request(0x0502))
    count = (struct.unpack_from("<i", answer, 416)[0] - 16) // 256
    stamps = [struct.unpack_from("<ii", answer, 436 + 256 * i + 3) for i in range(count)]
    titles = [answer[436 + 256 * i + 11:436 + 256 * i + 75].split(b"\0")[0].decode("gbk", "replace")
              for i in range(count)]
    return [(time, title) for (date, time), title in zip(stamps, titles) if date == model.date_number()]
for t, expected in ((-1, []), (0, [(93000, "早间提示"), (93000, "盘中公告")]),
                    (trading_day.trading_second(10, 45, 20), [(93000, "早间提示"), (104500, "盘中公告")]),
                    (trading_day.DAY_SECONDS, [(93000, "早间提示"), (143000, "盘中公告")])):
    model.set_time(t)
    got = sorted((time, title.split()[-1]) for time, title in today_stamps())
    check("at trading second %d today's items are %s: %s" % (t, expected, got), got == sorted(expected))
sys.exit(1 if failures else 0)
PY
