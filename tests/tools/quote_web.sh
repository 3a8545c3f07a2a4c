#!/usr/bin/env bash
# The test quote server's web pages (tools/quote-server/web_answers.py):
# the strip's page with its program link, a security's page, the redirect, the 404, the picture, the form, and the
# FilterMenu.cfg it writes beside the settings, keeping what the file held.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
exec python3 - "$root/tools/quote-server" <<'PY'
import os, shutil, sys, tempfile, urllib.error, urllib.request
sys.path.insert(0, sys.argv[1])
import web_answers

failures = []
def check(cond, what):
    if not cond:
        failures.append(what)

folder = tempfile.mkdtemp(prefix="quote_web_")
try:
    os.makedirs(os.path.join(folder, "Setting"))
    with open(os.path.join(folder, "Setting", "FilterMenu.cfg"), "wb") as f:
        f.write("[主菜单]\r\n外汇市场=0\r\n[选项]\r\n是否使用超文本状态条_资讯浏览=0\r\n其他=5\r\n".encode("gbk"))
    import market_model
    model = market_model.MarketModel(5)
    server = web_answers.make(0, model)
    web_answers.serve(server)
    port = server.server_address[1]
    web_answers.write_filter_menu(folder, port)
    text = open(os.path.join(folder, "Setting", "FilterMenu.cfg"), "rb").read().decode("gbk")
    check("外汇市场=0" in text and "其他=5" in text, "FilterMenu.cfg keeps its other keys: " + text)
    check("是否使用超文本状态条_资讯浏览=40" in text, "strip height 40: " + text)
    check(text.count("是否使用超文本状态条_资讯浏览=") == 1, "one height key: " + text)
    check("是否使用超文本状态条_资讯浏览_URL=http://127.0.0.1:%d/info?msgid=%%msgid%%" % port in text, "strip URL: " + text)
    base = "http://127.0.0.1:%d" % port
    page = urllib.request.urlopen(base + "/info?msgid=12", timeout=20).read().decode("gbk")
    check("第12号消息" in page, "the message number on the strip's page")
    check('href="?x&资讯&url&%s/page.htm"' % base in page, "the strip's program link to /page.htm")
    share = [s for s in model.listed() if not s.is_index][0]
    f10 = urllib.request.urlopen(base + "/f10?code=" + share.code, timeout=20).read().decode("gbk")
    check("%s（%s）" % (share.name, share.code) in f10 and "%.2f" % (share.prev_close / 100.0) in f10,
          "a security's page names it with its previous close: " + f10)
    try:
        urllib.request.urlopen(base + "/f10?code=123456", timeout=20)
        check(False, "404 for a code the model does not list")
    except urllib.error.HTTPError as e:
        check(e.code == 404, "404 for a code the model does not list")
    moved = urllib.request.urlopen(base + "/moved", timeout=20)
    check(moved.geturl().endswith("/page.htm"), "302 followed to /page.htm")
    check("<table" in moved.read().decode("gbk"), "the page's table")
    bmp = urllib.request.urlopen(base + "/logo.bmp", timeout=20).read()
    check(bmp[:2] == b"BM" and len(bmp) > 54, "the picture")
    form = urllib.request.urlopen(base + "/form?user=%D5%C5&pwd=1", timeout=20).read().decode("gbk")
    check("user = 张" in form and "pwd = 1" in form, "the form's fields shown back: " + form)
    featured = urllib.request.urlopen(base + "/featured.htm", timeout=20).read().decode("gbk")
    for link in ("?x&工具条&-101", "?x&menu&page&webmenu.htm", "?x&web&URL&%s/page.htm" % base,
                 "?x&资讯&今日焦点&12&2", "?x&资讯&公告&13"):
        check(link in featured, "the featured page's link " + link)
    opener = urllib.request.urlopen(base + "/opener.htm", timeout=20).read().decode("gbk")
    check('target="_blank"' in opener, "a link to a new window")
    title = urllib.request.urlopen(base + "/title21.htm", timeout=20).read().decode("gbk")
    check(len(title.split("<title>")[1].split("</title>")[0]) == 21, "a title of 21 characters")
    kqurl = urllib.request.urlopen(base + "/kqurl.htm", timeout=20).read().decode("gbk")
    check("/news.txt?KQINFOKQURL&" in kqurl, "the KQINFOKQURL link")
    news = urllib.request.urlopen(base + "/news.txt", timeout=20)
    index = sorted([s for s in model.listed() if s.is_index], key=lambda s: s.code != "1A0001")[0]
    check(index.code == "1A0001", "the composite index leads the strip's line")
    iq = model.quote(index)
    move = "%.2f%%" % (abs(iq["last"] - iq["prev_close"]) * 100.0 / iq["prev_close"])
    news_text = news.read().decode("gbk")
    check(news.headers.get("Content-Length") is not None and index.name + ("上涨" if iq["last"] > iq["prev_close"]
          else "下跌" if iq["last"] < iq["prev_close"] else "平盘") + move in news_text,
          "the text with its length names the model's index and its move: " + news_text)
    check("%s %s" % (index.name, "上涨" if iq["last"] > iq["prev_close"] else "下跌" if iq["last"] < iq["prev_close"]
          else "平盘") in page and move in page, "the strip's page tells the index's move: " + page)
    amount = "成交金额%.2f亿元" % (iq["value"] / 1e10)
    check(amount in news_text, "the text names the index's amount so far (%s): %s" % (amount, news_text))
    # The news follows the model's clock: the strip says what the market is
    # doing at that hour.
    import trading_day
    for t, said in ((-1, "模拟市场今日开盘前"), (0, "模拟市场早盘行情"), (4500, "模拟市场早盘行情"),
                    (trading_day.MORNING, "模拟市场午间收盘"), (trading_day.MORNING + 60, "模拟市场午后行情"),
                    (trading_day.DAY_SECONDS, "模拟市场今日收盘")):
        model.set_time(t)
        strip = urllib.request.urlopen(base + "/info?msgid=3", timeout=20).read().decode("gbk")
        text = urllib.request.urlopen(base + "/news.txt", timeout=20).read().decode("gbk")
        others = [w for w in ("今日开盘前", "早盘行情", "午间收盘", "午后行情", "今日收盘") if w not in said]
        check(said + "，" in strip and text.startswith(said + "：") and not any(w in strip for w in others),
              "at trading second %d the strip and the news say %s: %s | %s" % (t, said, strip, text))
        # The strip keeps its page until it asks again: its index line says
        # at what time the index stood so, in the colour of its move.
        iq = model.quote(index)
        colour = "#FF0000" if iq["last"] > iq["prev_close"] else "#00FF00" if iq["last"] < iq["prev_close"] else "#FFFFFF"
        stamp = trading_day.clock_text(t)[:5] + " " if t >= 0 else ""
        check("<font color=%s>%s%s " % (colour, stamp, index.name) in strip,
              "at trading second %d the strip's index line is stamped %r in %s: %s" % (t, stamp, colour, strip))
    listing = urllib.request.urlopen(base + "/page.htm", timeout=20).read().decode("gbk")
    sq = model.quote(share)
    check("<td>%s</td><td>%s</td>" % (share.code, share.name) in listing and
          "%+.2f%%" % ((sq["last"] - sq["prev_close"]) * 100.0 / sq["prev_close"]) in listing,
          "the page lists the model's shares with their change: " + listing)
    try:
        urllib.request.urlopen(base + "/missing", timeout=20)
        check(False, "404 for a missing page")
    except urllib.error.HTTPError as e:
        check(e.code == 404, "404 for a missing page")
    server.shutdown()
finally:
    shutil.rmtree(folder, ignore_errors=True)
for f in failures:
    print("FAILED:", f)
sys.exit(1 if failures else 0)
PY
