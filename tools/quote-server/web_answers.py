"""A loopback HTTP responder for the program's web views (the status bar's
hypertext strip, the title bar's web panel, the information pages).

Every page is old-style hand-written HTML in GBK:
  /info?msgid=N   the strip's page: one line of news with the message number,
                  a plain link and a program link ("&资讯&url&<address>",
                  magenta) that opens /page.htm in the information page
  /f10?code=C     a security's web page (the model's name, code, previous
                  close and earnings per share; 404 for a code the model
                  does not list)
  /page.htm       tables, a picture, links and a form
  /logo.bmp       a small picture (24-bit BMP)
  /form?...       the fields a form sent, shown back
  /moved          302 to /page.htm
  /missing        404
  /slow           the page after 20 s (a load the program can stop)
  /controls.htm   a text field, a text area and drop-down lists to type and choose in
  /frames.htm     a frame set of /page.htm and /controls.htm, with an iframe page
  /iframe.htm     a page with an iframe of /controls.htm
  /map.htm        a picture with a client-side map: each area a link
  /huge           a header claiming 2 GB, a few bytes, then the end
  /featured.htm   the featured-information panel's page: 工具条, page, URL and
                  column links (the columns' titles: info_answers.py, 0x0502)
  /opener.htm     a link that opens its page in a new window
  /title21.htm    a page whose title has 21 characters
  /kqurl.htm      a link to /news.txt for the browser's download ("KQINFOKQURL")
  /news.txt       a plain text (GBK) that such a link fetches
  /info/Info.dll?PimInfoCommand..., /setup/Setup.EXE: the information site
                  (info_site.py), each query logged
  /YCPJ/YJBGByCodes.aspx?codes=C,..&topcount=N   research reports of the
                  listed shares among the codes (research_answers.py); a
                  list of only its header when none is listed
  /YCPJ/GSGGBycodes.aspx?codes=..&topcount=N      their announcements
  /YCPJ/YCPJYW.aspx?wjs=ID, /YCPJ/GetContentWithHeader.aspx?...wj=ID: one
                  report or announcement as text
  /YCPJ/Moved.aspx  302 to the research list
  /version/.../UpdateConfig.txt: the update check's descriptions
                  (update_answers.py), each request logged
"""
import http.server
import os
import struct
import threading
import time
import urllib.parse

import info_site
import research_answers
import trading_day
import update_answers


def gbk(text):
    return text.encode("gbk")


def logo_bmp(width=24, height=16):
    """A bottom-up 24-bit BMP: red left half, yellow right half."""
    stride = (width * 3 + 3) & ~3
    rows = []
    for _ in range(height):
        row = bytearray()
        for x in range(width):
            row += bytes((0, 0, 255)) if x < width // 2 else bytes((0, 255, 255))
        row += bytes(stride - width * 3)
        rows.append(bytes(row))
    pixels = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def index_move(model):
    """The model's first index as (name, "上涨"/"下跌"/"平盘", percent), from its
    last price against the previous close; a fixed line without a model."""
    indexes = [x for x in model.listed() if x.is_index] if model is not None else []
    # the composite index, which the status bar shows, when the market has it
    indexes.sort(key=lambda x: x.code != "1A0001")
    if not indexes:
        return ("模拟指数", "平盘", 0.0)
    q = model.quote(indexes[0])
    prev = q["prev_close"] or 1
    pct = (q["last"] - q["prev_close"]) * 100.0 / prev
    return (indexes[0].name, "上涨" if pct > 0 else "下跌" if pct < 0 else "平盘", abs(pct))


def market_phase(model):
    """What the news says of the market at the model's clock: before the open, the
    morning, the noon break, the afternoon, after the close (the day's end without a
    model)."""
    t = model.t if model is not None else trading_day.DAY_SECONDS
    if t < 0:
        return "模拟市场今日开盘前"
    if t < trading_day.MORNING:
        return "模拟市场早盘行情"
    if t == trading_day.MORNING:
        return "模拟市场午间收盘"
    if t < trading_day.DAY_SECONDS:
        return "模拟市场午后行情"
    return "模拟市场今日收盘"


def info_page(msgid, port, model=None):
    # Before the program names a message the address still holds "%msgid%":
    # the line then carries no number.
    number = "第%s号消息：" % msgid if msgid.isdigit() else ""
    return gbk(
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
        "<title>资讯条</title></head>"
        "<body bgcolor=#003366 text=#FFFF00 link=#FFFFFF leftmargin=4 topmargin=2 marginheight=2>"
        "<table cellspacing=0 cellpadding=1 border=0 width=100%%><tr>"
        "<td nowrap><img src=/logo.bmp width=24 height=16 align=absmiddle> "
        "<b>资讯</b> %s%s，<a href=/page.htm>详细内容</a> "
        "<a href=\"?x&资讯&url&http://127.0.0.1:%d/page.htm\"><font color=#FF00FF>资讯网页</font></a></td>"
        "<td align=right nowrap><font color=%s>%s%s %s %.2f%%</font></td>"
        "</tr></table></body></html>" % ((number, market_phase(model), port) + index_line(model)))


def index_line(model):
    """The strip's index text: the colour of the move, the clock time it holds
    for ("hh:mm ", none before the open or without a model), then the index's
    name, word and percent. The strip keeps a page until it is asked for
    another one, so the line says when the market stood so."""
    name, word, pct = index_move(model)
    colour = {"上涨": "#FF0000", "下跌": "#00FF00"}.get(word, "#FFFFFF")
    t = model.t if model is not None else -1
    stamp = trading_day.clock_text(t)[:5] + " " if t >= 0 else ""
    return (colour, stamp, name, word, pct)


def f10_page(model, code):
    """A security's web page from the model, or None for a code it does not list."""
    found = [s for s in model.listed() if s.code == code and not s.is_index] if model is not None else []
    if not found:
        return None
    security = found[0]
    return gbk(
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
        "<title>%s 个股资料</title></head><body bgcolor=#FFFFFF>"
        "<h2 align=center>%s（%s）</h2>"
        "<table align=center border=1 cellspacing=0 cellpadding=4>"
        "<tr><td>昨收</td><td align=right>%.2f</td></tr>"
        "<tr><td>每股收益</td><td align=right>%.3f</td></tr>"
        "</table><p align=center><a href=/page.htm>模拟市场资讯</a></p></body></html>"
        % (security.name, security.name, security.code, security.prev_close / 100.0, security.eps))


PAGE = (
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
    "<title>模拟资讯</title></head><body bgcolor=#FFFFFF>"
    "<h2 align=center>模拟市场资讯</h2>"
    "<p>这是测试服务器的网页：表格、图片、链接和表单。</p>"
    "<table border=1 cellspacing=0 cellpadding=3 width=90%% align=center>"
    "<tr bgcolor=#CCCCFF><th>代码</th><th>名称</th><th>涨幅</th></tr>"
    "%s</table>"
    "<p><img src=logo.bmp width=48 height=32 alt=标志> <a href=/info?msgid=7>资讯条</a> "
    "<a href=/missing>不存在的网页</a></p>"
    "<form action=/form method=get>用户 <input name=user size=8> 密码 <input type=password name=pwd size=6> "
    "<input type=submit value=提交></form>"
    "<p>更多测试网页：<a href=/controls.htm>表单控件</a> <a href=/frames.htm>框架网页</a> "
    "<a href=/map.htm>图像映射</a> <a href=/slow>很慢的网页</a></p>"
    "<!--NewsEnd--></body></html>")

CONTROLS = (
    "<html><head><title>表单控件</title></head><body bgcolor=#FFFFFF>"
    "<h3>表单控件</h3><p>用鼠标拖动选择这一段文字，再复制到剪贴板。</p>"
    "<form action=/form method=get>"
    "<p>股票代码 <input name=code size=12 value=600000></p>"
    "<p>市场 <select name=market><option value=sh>上海市场<option value=sz selected>深圳市场"
    "<option value=hk>香港市场</select> "
    "周期 <select name=period><option>日线<option>周线<option>月线</select></p>"
    "<p>备注<br><textarea name=note rows=3 cols=30>第一行\r\n第二行</textarea></p>"
    "<p><input type=submit value=提交></p></form></body></html>")

FRAMES = (
    "<html><head><title>框架网页</title></head>"
    "<frameset cols=\"40%,*\"><frame src=/page.htm name=left><frame src=/iframe.htm name=right></frameset>"
    "</html>")

IFRAME = (
    "<html><head><title>内嵌框架</title></head><body bgcolor=#FFFFF0>"
    "<p>下面是内嵌框架中的表单控件：</p>"
    "<iframe src=/controls.htm width=90% height=260></iframe></body></html>")

MAP = (
    "<html><head><title>图像映射</title></head><body bgcolor=#FFFFFF>"
    "<p>点击图片的左半边或右半边：</p>"
    "<p><img src=/logo.bmp width=192 height=128 usemap=#halves border=0></p>"
    "<map name=halves><area shape=rect coords=0,0,96,128 href=/page.htm alt=模拟资讯>"
    "<area shape=rect coords=96,0,192,128 href=/controls.htm alt=表单控件></map>"
    "</body></html>")


# The featured-information panel's page. Its links' "&"-parts: 工具条 and a
# main-window command; "page" and a page of SelfMenu\; "URL" and an address
# for the system browser; a column (name, service number, source kind 2: the
# titles without the content pane, "来源于" after the heading).
FEATURED = (
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
    "<title>特色资讯</title></head><body bgcolor=#F0F0F0>"
    "<p><a href=\"?x&工具条&-101\">最大化</a> <a href=\"?x&工具条&-102\">最小化</a></p>"
    "<p><a href=\"?x&menu&page&webmenu.htm\">主菜单</a></p>"
    "<p><a href=\"?x&web&URL&http://127.0.0.1:%d/page.htm\">模拟资讯网页</a></p>"
    "<p><a href=\"?x&资讯&今日焦点&12&2\">今日焦点</a> <a href=\"?x&资讯&公告&13\">公告</a></p>"
    "</body></html>")

OPENER = (
    "<html><head><title>新窗口</title></head><body>"
    "<p><a href=\"/page.htm\" target=\"_blank\">在新窗口打开模拟资讯</a></p></body></html>")

# 21 characters: a tab shows the first 20 and "...".
TITLE21 = "模拟资讯模拟资讯模拟资讯模拟资讯模拟资讯一"

def news_text(model):
    """The news of the market at the model's clock: the composite index's move and the
    day's amount so far."""
    name, word, pct = index_move(model)
    indexes = sorted([x for x in model.listed() if x.is_index], key=lambda x: x.code != "1A0001") if model else []
    # An index's value is its members' turnover in price units (fen) times shares.
    amount = model.quote(indexes[0])["value"] / 1e10 if indexes else 0.0
    return "%s：%s%s%.2f%%，成交金额%.2f亿元。\r\n" % (market_phase(model), name, word, pct, amount)


def page_html(model=None):
    """The first eight shares of the model: code, name and change against
    the previous close (rises red, falls green)."""
    shares = [x for x in model.listed() if not x.is_index][:8] if model is not None else []
    rows = []
    for share in shares:
        q = model.quote(share)
        pct = (q["last"] - q["prev_close"]) * 100.0 / (q["prev_close"] or 1)
        colour = "red" if pct > 0 else "green" if pct < 0 else "black"
        rows.append("<tr><td>%s</td><td>%s</td><td align=right><font color=%s>%+.2f%%</font></td></tr>"
                    % (share.code, share.name, colour, pct))
    return gbk(PAGE % "".join(rows))


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "TorquTestWeb/1"
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def send(self, status, body, kind="text/html; charset=gbk", extra=()):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def do_GET(self):
        path, _, query = self.path.partition("?")
        if info_site.handles(path):
            info_site.answer(self, path, query)
        elif update_answers.handles(path):
            update_answers.answer(self, path, query)
        elif research_answers.handles(path):
            research_answers.answer(self, path, query)
        elif path in ("/", "/info"):
            fields = dict(part.partition("=")[::2] for part in query.split("&") if part)
            msgid = "".join(c for c in fields.get("msgid", "0") if c.isalnum() or c in "%_-")[:16]
            self.send(200, info_page(msgid, self.server.server_address[1], getattr(self.server, "model", None)))
        elif path == "/f10":
            fields = dict(part.partition("=")[::2] for part in query.split("&") if part)
            page = f10_page(getattr(self.server, "model", None), fields.get("code", "")[:16])
            if page is None:
                self.send(404, gbk("<title>404</title>没有这个网页"))
            else:
                self.send(200, page)
        elif path == "/page.htm":
            self.send(200, page_html(getattr(self.server, "model", None)))
        elif path == "/logo.bmp":
            self.send(200, logo_bmp(), "image/bmp")
        elif path == "/form":
            fields = urllib.parse.parse_qsl(query, encoding="gbk", errors="replace")
            items = "".join("<li>%s = %s</li>" % (n, v) for n, v in fields)
            self.send(200, gbk("<title>表单</title><ul>%s</ul>" % items.replace("<li><", "<li>&lt;")))
        elif path == "/controls.htm":
            self.send(200, gbk(CONTROLS))
        elif path == "/frames.htm":
            self.send(200, gbk(FRAMES))
        elif path == "/iframe.htm":
            self.send(200, gbk(IFRAME))
        elif path == "/map.htm":
            self.send(200, gbk(MAP))
        elif path == "/featured.htm":
            self.send(200, gbk(FEATURED % self.server.server_address[1]))
        elif path == "/opener.htm":
            self.send(200, gbk(OPENER))
        elif path == "/title21.htm":
            self.send(200, gbk("<title>%s</title><p>%s</p>" % (TITLE21, TITLE21)))
        elif path == "/kqurl.htm":
            self.send(200, gbk("<title>下载</title><p><a href=\"/news.txt?KQINFOKQURL&今日收盘\">"
                               "今日收盘</a></p>"))
        elif path == "/news.txt":
            self.send(200, gbk(news_text(getattr(self.server, "model", None))), "text/plain; charset=gbk")
        elif path == "/moved":
            self.send(302, b"moved", extra=(("Location", "/page.htm"),))
        elif path == "/slow":
            for _ in range(200):
                time.sleep(0.1)
            self.send(200, gbk("<title>慢</title>终于到了"))
        elif path == "/huge":
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(2 ** 31))
            self.end_headers()
            self.wfile.write(gbk("<p>声称很长的网页</p>"))
        else:
            self.send(404, gbk("<title>404</title>没有这个网页"))

    do_HEAD = do_GET

    def do_POST(self):
        length = min(int(self.headers.get("Content-Length", "0") or 0), 65536)
        body = self.rfile.read(length)
        self.send(200, gbk("<title>POST</title>") + body.replace(b"<", b"&lt;"))


def make(port=0, model=None):
    """The responder bound on 127.0.0.1 (its port: server_address[1]), not
    serving yet: bound before a fork, served after it. The model answers
    the securities' pages."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    server.daemon_threads = True
    server.model = model
    return server


def serve(server):
    threading.Thread(target=server.serve_forever, daemon=True).start()


def write_filter_menu(client_dir, port, height=40):
    """Setting\\FilterMenu.cfg [选项]: the hypertext strip of the status bar,
    height pixels high, showing this responder's page with "%msgid%". Other
    sections and keys of the file are kept."""
    folder = os.path.join(client_dir, "Setting")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "FilterMenu.cfg")
    wanted = {
        "是否使用超文本状态条_资讯浏览": str(height),
        "是否使用超文本状态条_资讯浏览_URL": "http://127.0.0.1:%d/info?msgid=%%msgid%%" % port,
        "是否使用超文本状态条_资讯浏览_MAX": "1",
    }
    lines = []
    if os.path.exists(path):
        with open(path, "rb") as f:
            lines = f.read().decode("gbk", errors="replace").splitlines()
    out, section, done = [], None, set()
    for line in lines:
        stripped = line.strip()
        if stripped.startswith("[") and stripped.endswith("]"):
            if section == "选项":
                out.extend("%s=%s" % (k, v) for k, v in wanted.items() if k not in done)
                done.update(wanted)
            section = stripped[1:-1]
        elif section == "选项" and "=" in line and line.split("=", 1)[0].strip() in wanted:
            key = line.split("=", 1)[0].strip()
            out.append("%s=%s" % (key, wanted[key]))
            done.add(key)
            continue
        out.append(line)
    if section == "选项":
        out.extend("%s=%s" % (k, v) for k, v in wanted.items() if k not in done)
        done.update(wanted)
    if len(done) < len(wanted):
        out.append("[选项]")
        out.extend("%s=%s" % (k, v) for k, v in wanted.items())
    with open(path, "wb") as f:
        f.write(gbk("\r\n".join(out) + "\r\n"))
    return path
