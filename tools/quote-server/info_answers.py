"""Information answers of the test quote server (Python 3 standard library only).

Every answer is derived from the market model: one synthetic set of
information titles per security (and one for requests without a security,
those of the information tree's list nodes).

0x0501 / 0x0502  index answers: the 420-byte request echoed (its 16-byte head,
        then its body from 20: the source text at 32), the data length
        as an int32 at 416, from 420 an information file: the 16-byte header
        ("kqinfo", 127, 1, int16 and int32 count) and 256-byte records.
        The set holds full items (kind 127) with author, source, service,
        grade and attachment slots; plain titles; one plain title in BIG5
        (marked by a non-zero first byte at 199). The prior day's titles
        come first (the annual report first of all), the two titles of the
        model's date last, the newest of the set last: a list's newest
        title is its last. Every record names its text with the content
        offset (number x 4096) at 155 and the length at 159.
        The intraday index (source "%s分时资讯路径") holds the day's
        items instead: two at 10:00 (trend point 30) and three at 11:05
        (point 95) of the model's date, time hhmmss at 7, each once the
        market clock has reached its time.
        A column of the featured-information panel (source
        "%s特色资讯路径;_系统信息_;<column>;InfoTree.ini", the address
        "<service>\\<service>") lists the column's own titles: one per
        listed share of the model's first three, "<column>：<name>（<code>）",
        of the model's date at 09:00, 09:10 and 09:20, the service number
        from the address at 199; their texts are the general set's forms.
        The report-information index (source "%s报表资讯路径") is a text
        instead: the codes of the listed shares that lose money (a negative
        earnings per share in the model), one a line ("\r\n"); the quote
        board marks them in its column 雷.
0x1103  pushed information index (INFOPUSH, and to every link when the
        clock moves past an intraday item's time): the 20-byte head of the
        last trend request (0x0301: its request index, requester and key
        echoed, int16 count at 16), then count 256-byte records: the
        intraday index's items and one more at the clock's minute.
0x0503  item text: the request echoed, the length at 416, the text from 420.
        The record's number (offset / 4096) chooses the form: "<P>" text,
        plain lines, or plain lines ending in two 82-byte attachment records
        (the file name in the first 80 bytes).
        The annual report (number 1) carries its attachments too: in the
        general set through its slots 11 and 12, in a security's set as a
        numbered item (index number at 247: 1000 + the security's place in
        the model) whose first slot is its attachment count.
0x0504  user-defined item: the request echoed, a text naming the address.
0x0507  attachment: the request echoed, the length at 416, the attachment's
        bytes from 420. The file part of the address at 228 (after its
        last "/" or "\\") names it: a numbered item's index number followed
        by the attachment's number in three digits ("%d%03d"), or a slot
        item's slot. A list node's items come with the node's type word
        before it ("list/11"), as the client names every item of an address
        without "%s". Attachment 1 (slot 11) is "附件<n>甲.txt" (a short
        text), attachment 2 (slot 12) "附件<n>乙.pdf" (a small PDF). An
        address naming none (the bare "list" too) gets no answer.
0x0506  stock selection (the text request of the stock-selection tree, on
        the quote link): a 20-byte head (type, index, requester echoed), a
        256-byte name (empty) at 20, the text length at 276 and from 280 the
        text with its NUL: lines "type,exchange,code[,extra]" naming shares
        of the model and one unknown security.

Information maintenance: see MAINT_DOC below.

Each request is logged as "info" with its type, length and requester, and a
note: the key "mtype.code" (or "-") and the source text (0x0501-0x0504) or
the request text (0x0506).
"""

import struct

import quote_records
import trading_day

PACKET_SECRET_LIST = 0x0501
PACKET_LIST = 0x0502
PACKET_TEXT = 0x0503
PACKET_USER_ITEM = 0x0504
PACKET_SELECTION = 0x0506
PACKET_ATTACHMENT = 0x0507
INFO_TYPES = (PACKET_SECRET_LIST, PACKET_LIST, PACKET_TEXT, PACKET_USER_ITEM, PACKET_ATTACHMENT)
REQUEST_SIZE = 420
LENGTH_AT = 416
SOURCE_AT, SOURCE_SIZE = 36, 128
ADDRESS_AT, ADDRESS_SIZE = 228, 192
RANGE_AT = 24
RECORD_SIZE = 256
CONTENT_STEP = 4096
ATTACHMENT_SIZE = 82
SELECTION_TEXT_AT = 280

CONTROL_HELP = """\
INFOOVERCLAIM [n]         the next information answer claims n (default 100) more bytes at
                          416 than it holds; -> OK
REPORTINDEX               the codes of the report-information index; -> OK code...
INFOPUSH site [cut n]      push the 0x1103 information index of the last trend request's
                          security to the site's links (cut: n bytes fewer); -> OK links
PUSHEXPRESS site group service [index [title-hex]]
                          push a 0x0906 express record (340 bytes) for that user group and
                          service number; the title defaults to "[信息速递]<name> 盘中快讯" of
                          the model's first listed share; -> OK links
INFOMAINTCOUNT n          the first record of the next maintenance title list claims n attachments
                          (its switch at 247 set, n at 211); -> OK
INFOMAINT                 the maintenance store's items, "|"-separated: id column flags grade
                          department operator reviewer attachments title; -> OK count items
"""
CONTROL_COMMANDS = ("INFOOVERCLAIM", "INFOPUSH", "REPORTINDEX", "PUSHEXPRESS", "INFOMAINTCOUNT", "INFOMAINT")
PACKET_EXPRESS = 0x0906
EXPRESS_SIZE = 340
PACKET_PUSH = 0x1103


def gbk(text):
    return text.encode("gbk")


# The simplified characters of the model's names and titles in their
# traditional form: a BIG5 title is written the way a BIG5 source writes it
# (BIG5 has no simplified forms; an unmapped one would arrive as "?").
TRADITIONAL = str.maketrans("业产净国应总拟损数杂窝综营认证调购资轮项讯闻",
                            "業產淨國應總擬損數雜窩綜營認證調購資輪項訊聞")


def big5(text):
    """A title in BIG5, in traditional characters."""
    return text.translate(TRADITIONAL).encode("big5")


def field(data, size):
    return data[:size].ljust(size, b"\0")


def text_of(data):
    return data.split(b"\0", 1)[0]


def record(kind, date, time, title, number, length, service=0, author=b"", source=b"", slots=(),
           grade=0, state=0, status=0, group=-1, index_number=0):
    """One 256-byte information record."""
    out = bytearray(RECORD_SIZE)
    out[0] = kind
    struct.pack_into("<ii", out, 3, date, time)
    out[11:75] = field(title, 64)
    out[75:155] = field(b"info/%d.txt" % number, 80)
    struct.pack_into("<ii", out, 155, number * CONTENT_STEP, length)
    out[163:171] = field(author, 8)
    out[171:183] = field(source, 12)
    slots = (list(slots) + [0] * 5)[:5]
    struct.pack_into("<iii5ii", out, 199, service, status, grade, *slots, group)
    struct.pack_into("<i", out, 247, index_number)
    out[255] = state
    return bytes(out)


def name_of(server, key):
    security = server.model.security(key, make=False) if key else None
    return security.name if security is not None else "模拟资讯"


ATTACHMENT_SLOTS = (11, 12)


def report_number(server, key):
    """The index number of a security's annual report: 1000 + its place in the model (0: none)."""
    security = server.model.security(key, make=False) if key else None
    if security is None or security not in server.model.securities:
        return 0
    return 1000 + server.model.securities.index(security)


def titles(server, key):
    """The set of (number, record) of a security (key None: the general set), oldest first."""
    date = server.model.date_number() if hasattr(server.model, "date_number") else 20240105
    name = name_of(server, key)
    prior = date - 1 if date % 100 > 1 else date
    numbered = report_number(server, key)
    report = dict(slots=(len(ATTACHMENT_SLOTS),), index_number=numbered) if numbered else dict(
        slots=ATTACHMENT_SLOTS)
    # A security's announcement names its code.
    notice = "%s %s 盘中公告" % (name, key[1]) if key else "%s 盘中公告" % name
    items = [
        (1, prior, 150000, gbk("%s 年度报告摘要" % name), dict(kind=127, author=gbk("模拟作者"),
                                                            source=gbk("模拟资讯社"), service=7,
                                                            grade=0x2000000, **report)),
        (4, prior, 100000, big5("%s 公司新聞" % name), dict(kind=0, service=1)),
        (5, prior, 0, gbk("%s 股东大会通知" % name), dict(kind=127, author=gbk("董事会"),
                                                      source=gbk("公告"), service=7, state=1)),
        (2, date, 93000, gbk("%s 早间提示" % name), dict(kind=0)),
        (3, date, 143000, gbk(notice), dict(kind=0)),
    ]
    # Today's items are there once the market clock has reached them: before
    # the open none; the announcement comes at 14:30, or at the clock's
    # minute while it is earlier.
    now = market_clock(server)
    if now < 0:
        items = [item for item in items if item[1] != date]
    else:
        minute = now - now % 100
        items = [item if item[0] != 3 else item[:2] + (min(item[2], minute),) + item[3:] for item in items]
    out = []
    for number, day, time, title, extra in items:
        kind = extra.pop("kind")
        body = content(server, key, number)
        out.append((number, record(kind, day, time, title, number, len(body), **extra)))
    return out


COLUMN_SECTION = "_系统信息_"
COLUMN_NUMBERS = (6, 7, 10)


def column_of(source):
    """The column a featured-panel title request names, or None."""
    parts = source.split(";")
    return parts[2] if len(parts) > 2 and parts[1] == COLUMN_SECTION and parts[2] else None


def column_titles(server, column, address):
    """A column's titles: (number, record) for the model's first three listed shares, oldest first."""
    date = server.model.date_number() if hasattr(server.model, "date_number") else 20240105
    service = address.split(b"\\", 1)[0]
    service = int(service) if service.isdigit() else 0
    shares = server.model.listed(lambda s: not s.is_index)[:len(COLUMN_NUMBERS)]
    out = []
    for i, (number, security) in enumerate(zip(COLUMN_NUMBERS, shares)):
        title = gbk("%s：%s（%s）" % (column, security.name, security.code))
        body = content(server, None, number)
        out.append((number, record(0, date, 90000 + i * 1000, title, number, len(body), service=service)))
    return out


# The day's intraday items: number, time (hhmmss), title ("%s": the security's name).
INTRADAY_ITEMS = ((11, 100000, "%s 开盘异动"), (12, 100000, "%s 大单买入"), (13, 110500, "%s 临时公告"),
                  (14, 110500, "%s 机构调研"), (15, 110500, "%s 盘中快讯"))


def market_clock(server):
    """The market clock as hhmmss; -1 before the open (a model without a clock: the close)."""
    t = getattr(server.model, "t", trading_day.DAY_SECONDS)
    if t < 0:
        return -1
    s = trading_day.clock_seconds(t)
    return s // 3600 * 10000 + s // 60 % 60 * 100 + s % 60


def intraday_titles(server, key):
    """The day's items of the intraday index that the market clock has reached: (number, record),
    two at 10:00, three at 11:05."""
    date = server.model.date_number() if hasattr(server.model, "date_number") else 20240105
    name = name_of(server, key)
    now = market_clock(server)
    return [(number, record(0, date, time, gbk(title % name), number, len(content(server, key, number))))
            for number, time, title in INTRADAY_ITEMS if time <= now]


def intraday_due(t0, t1):
    """Whether an intraday item's time comes after trading second t0, up to t1."""
    return any(t0 < trading_day.trading_second(time // 10000, time // 100 % 100) <= t1
               for _, time, _ in INTRADAY_ITEMS)


def pushed_titles(server, key):
    """The pushed index's items: the intraday ones and one at the clock's minute (09:30 before the
    open; the minute has begun, where the clock's last trend point ends later)."""
    date = server.model.date_number() if hasattr(server.model, "date_number") else 20240105
    now = max(93000, market_clock(server))
    number = 16
    title = gbk("%s 盘中推送" % name_of(server, key))
    return intraday_titles(server, key) + [
        (number, record(0, date, now - now % 100, title, number, len(content(server, key, number))))]


def push_packet(server, cut=0):
    """The 0x1103 push of the last trend request (None without one)."""
    request = getattr(server, "trend_request", None)
    if request is None:
        return None
    index, requester, raw_key = request
    records = [r for _, r in pushed_titles(server, quote_records.key_of(raw_key))]
    packet = struct.pack("<HBBi8shh", PACKET_PUSH, index, 0, requester, raw_key, len(records), 0) + b"".join(records)
    return packet[:max(0, len(packet) - cut)]


def express_packet(server, group, service, index=0, title=None):
    """A 0x0906 express record: the 16-byte head, the express index at 16, the
    item's file path at 20 (64 bytes) and its 256-byte record at 84."""
    shares = server.model.listed(lambda s: not s.is_index)[:1]
    name = shares[0].name if shares else "模拟资讯"
    if title is None:
        title = gbk("[信息速递]%s 盘中快讯" % name)
    date = server.model.date_number() if hasattr(server.model, "date_number") else 20240105
    number = 17
    item = record(0, date, 103000, title, number, 0, service=service, group=group)
    packet = struct.pack("<H14si", PACKET_EXPRESS, b"", index) + field(b"express\\express%d.txt" % number, 64) + item
    assert len(packet) == EXPRESS_SIZE
    return packet


def content(server, key, number):
    """The text of a record: "<P>" text, plain lines, or lines and two attachment records."""
    name = name_of(server, key)
    code = key[1] if key else "-"
    if number % 3 == 0:
        return gbk("<P>%s（%s）第%d条资讯。</P><P>模拟正文。</P>" % (name, code, number))
    lines = gbk("%s（%s）第%d条资讯\r\n模拟正文第一行\r\n模拟正文第二行\r\n" % (name, code, number))
    if number % 3 == 1 and number != 1:
        return lines
    return lines + b"".join(field(gbk(n), 80) + b"\0\0" for n in attachment_names(number))


def attachment_names(number):
    """The file names of an item's attachments, in order."""
    return ["附件%d甲.txt" % number, "附件%d乙.pdf" % number]


def attachment_data(server, key, number, position):
    """The bytes of attachment position (0-based) of item number."""
    text = "%s（%s）第%d条资讯的附件%d" % (name_of(server, key), key[1] if key else "-", number, position + 1)
    if position == 0:
        return gbk(text + "\r\n")
    return b"%PDF-1.4\n% " + gbk(text) + b"\n%%EOF\n"


def attachment_of(server, key, address):
    """(number, position) of the attachment the file part of the address names, or None."""
    tail = address.replace(b"\\", b"/").rsplit(b"/", 1)[-1]
    digits = tail.decode("ascii", "replace")
    if not digits.isdigit():
        return None
    numbered = report_number(server, key)
    for position in range(len(ATTACHMENT_SLOTS)):
        if numbered and digits == "%d%03d" % (numbered, position + 1):
            return 1, position
        if not numbered and int(digits) == ATTACHMENT_SLOTS[position]:
            return 1, position
    return None


def key_of(packet):
    mtype, code = struct.unpack_from("<H6s", packet, 8)
    code = code.split(b"\0", 1)[0].decode("ascii", "replace")
    return (mtype, code) if mtype or code else None


def echo_answer(server, request, data):
    """The request echoed as answers carry it: its 16-byte head, then its body from 20
    (the source text lands at 32, the title at 160), the length at 416, the data."""
    claim = len(data) + getattr(server, "info_overclaim", 0)
    server.info_overclaim = 0
    request = field(request[:REQUEST_SIZE], REQUEST_SIZE)
    head = bytearray(request[:16] + request[20:LENGTH_AT] + b"\0" * 8)
    struct.pack_into("<i", head, LENGTH_AT, claim)
    return bytes(head) + data


def index_file(records):
    head = b"kqinfo\0\0" + struct.pack("<BBhi", 127, 1, len(records), len(records))
    return head + b"".join(records)


def report_codes(server):
    """The report-information index: the codes of the loss-making listed shares, one a line."""
    shares = server.model.listed(lambda s: not s.is_index and s.eps < 0)
    return gbk("".join("%s\r\n" % s.code for s in shares))


def selection_lines(server):
    """Lines "type,exchange,code[,extra]": the first shares of each exchange and an unknown one."""
    lines = []
    for name, mtype, _indexes, stocks in server.model.exchanges:
        exchange = "SH" if mtype == 0x1100 else "SZ"
        for i, security in enumerate(stocks[:2]):
            lines.append("1,%s,%s%s" % (exchange, security.code.lower(), ",涨幅居前" if i == 0 else ""))
    lines.append("1,SH,999999")
    return gbk("\r\n".join(lines))


def answer(server, packet):
    """Answers of an information request (None for other packets)."""
    (ptype,) = struct.unpack_from("<H", packet)
    if ptype not in INFO_TYPES and ptype != PACKET_SELECTION:
        return None
    requester = struct.unpack_from("<i", packet, 4)[0]
    key = key_of(packet)
    if ptype == PACKET_SELECTION:
        length = struct.unpack_from("<i", packet, 24)[0] if len(packet) >= 28 else 0
        text = packet[28:28 + max(0, length)]
        server.log("-", 0, "info", ptype, len(packet), requester, note=text.decode("gbk", "replace"))
        body = selection_lines(server) + b"\0"
        head = struct.pack("<HBBi8shh", ptype, packet[2], 0, requester, packet[8:16], 0, 0)
        claim = len(body) + getattr(server, "info_overclaim", 0)
        server.info_overclaim = 0
        return [head + b"\0" * 256 + struct.pack("<i", claim) + body]
    if len(packet) < REQUEST_SIZE:
        return []
    source = text_of(packet[SOURCE_AT:SOURCE_AT + SOURCE_SIZE]).decode("gbk", "replace")
    note = "%s %s" % ("%04X.%s" % key if key else "-", source)
    server.log("-", 0, "info", ptype, len(packet), requester, note=note)
    if ptype in (PACKET_SECRET_LIST, PACKET_LIST):
        if source.split(";", 1)[0].lower() == "%s报表资讯路径":
            return [echo_answer(server, packet, report_codes(server))]
        column = column_of(source)
        if column is not None:
            address = text_of(packet[ADDRESS_AT:ADDRESS_AT + ADDRESS_SIZE])
            return [echo_answer(server, packet, index_file([r for _, r in column_titles(server, column, address)]))]
        chosen = intraday_titles if "分时资讯路径" in source else titles
        return [echo_answer(server, packet, index_file([r for _, r in chosen(server, key)]))]
    if ptype == PACKET_TEXT:
        (offset,) = struct.unpack_from("<i", packet, RANGE_AT)
        return [echo_answer(server, packet, content(server, key, offset // CONTENT_STEP))]
    address = text_of(packet[ADDRESS_AT:ADDRESS_AT + ADDRESS_SIZE])
    if ptype == PACKET_ATTACHMENT:
        named = attachment_of(server, key, address)
        if named is None:
            server.log("-", 0, "info-attachment-unknown", ptype, len(packet), requester,
                       note=address.decode("gbk", "replace"))
            return []
        number, position = named
        server.log("-", 0, "info-attachment", ptype, len(packet), requester,
                   note=attachment_names(number)[position])
        return [echo_answer(server, packet, attachment_data(server, key, number, position))]
    return [echo_answer(server, packet, gbk("自定义资讯：") + address + b"\r\n")]


def control(server, command, raw, send):
    words = raw.rstrip(b"\r\n").split(b" ")
    if command == "INFOOVERCLAIM":
        server.info_overclaim = int(words[1]) if len(words) > 1 else 100
        send("OK\n")
    elif command == "REPORTINDEX":
        codes = report_codes(server).decode("gbk").split("\r\n")
        send("OK %s\n" % " ".join(c for c in codes if c))
    elif command == "INFOPUSH":
        if len(words) < 2:
            raise ValueError("INFOPUSH site [cut n]")
        cut = int(words[3]) if len(words) > 3 and words[2] == b"cut" else 0
        packet = push_packet(server, cut)
        if packet is None:
            send("OK 0\n")
            return
        send("OK %d\n" % server.push_to_site(words[1].decode("ascii", "replace"), packet))
    elif command == "INFOMAINTCOUNT":
        server.maint_count = int(words[1]) if len(words) > 1 else 0x7FFFFFFF
        send("OK\n")
    elif command == "INFOMAINT":
        store = maint_store(server)
        with server.lock:
            lines = ["%d %d %d %08X %d %d %d %d %s" % (i["id"], i["column"], i["flags"], i["grade"] & 0xFFFFFFFF,
                                                      i["department"], i["operator"], i["reviewer"],
                                                      len(i["attachments"]), i["title"].decode("gbk", "replace"))
                     for i in store["items"]]
        send("OK %d %s\n" % (len(lines), " | ".join(lines)))
    elif command == "PUSHEXPRESS":
        if len(words) < 4:
            raise ValueError("PUSHEXPRESS site group service [index [title-hex]]")
        index = int(words[4]) if len(words) > 4 else 0
        title = bytes.fromhex(words[5].decode("ascii")) if len(words) > 5 else None
        packet = express_packet(server, int(words[2]), int(words[3]), index, title)
        send("OK %d\n" % server.push_to_site(words[1].decode("ascii", "replace"), packet))


# The report-information index of the first provider: asked for at login,
# it marks the quote board's loss-making shares.
REPORT_LINE = "%s报表资讯路径=/report/index;/report/%s;txt\r\n"


# The information part of the login's settings text: the client builds
# infopath.ini from the "资讯路径-<provider>" sections (two providers whose F10
# sources cover both synthetic markets, the first with the report index) and InfoTree.ini from the others (a
# list node and a web-link node; the custom menu's section, whose list entry the main menu's 定制 shows; and the
# 网上F10 pop-up's section, whose entry opens the security's web page of the model).
LOGIN_SETTINGS = ("[资讯路径-模拟资讯]\r\n"
                  "上证F10资讯路径=/f10/$jys/$code/index;/f10/$jys/$code/%s;html\r\n"
                  "深证F10资讯路径=/f10/$jys/$code/index;/f10/$jys/$code/%s;html\r\n"
                  + REPORT_LINE +
                  "[资讯路径-备用资讯]\r\n"
                  "上证F10资讯路径=/spare/$code/index;/spare/$code/%s;html\r\n"
                  "深证F10资讯路径=/spare/$code/index;/spare/$code/%s;html\r\n"
                  "[模拟资讯-特色]\r\n"
                  "今日焦点=焦点类;list\r\n"
                  "模拟网站=http://127.0.0.1/info?code=%s;url\r\n"
                  "[添加主菜单-模拟定制]\r\n"
                  "今日焦点=焦点类;list\r\n"
                  "[网上个股资料]\r\n"
                  "公司概况=http://127.0.0.1/f10?code=%s;url\r\n")


# The intraday information paths of the first provider (--intraday-info): the
# trend page of a security of either synthetic market asks for the day's
# items (0x0502, "%s分时资讯路径").
INTRADAY_LINES = ("上证分时资讯路径=/trend/$jys/$code/index;/trend/$jys/$code/%s;txt\r\n"
                  "深证分时资讯路径=/trend/$jys/$code/index;/trend/$jys/$code/%s;txt\r\n")


def login_settings(intraday=False, web_port=0):
    """The information part of a login's settings text, with the intraday paths when asked;
    with a web responder the web links name its port."""
    text = LOGIN_SETTINGS
    if web_port:
        text = text.replace("http://127.0.0.1/", "http://127.0.0.1:%d/" % web_port)
    if not intraday:
        return text
    head = "[资讯路径-模拟资讯]\r\n"
    return text.replace(head, head + INTRADAY_LINES, 1)


def write_settings(client_dir):
    """Setting\\SelectStockType.ini and SelectStockTree.ini of a client folder (infopath.ini
    and InfoTree.ini come with the login, LOGIN_SETTINGS)."""
    import os
    folder = os.path.join(client_dir, "Setting")
    os.makedirs(folder, exist_ok=True)
    files = {
        "SelectStockType.ini": "[交易所代码]\r\nSH=1101\r\nSZ=1201\r\n[类型代号]\r\n1=A股\r\n",
        "SelectStockTree.ini": "[模拟选股]\r\n今日强势股=strong;select\r\n",
    }
    for name, text in files.items():
        with open(os.path.join(folder, name), "wb") as handle:
            handle.write(gbk(text))
    return folder


# ---------------------------------------------------------------- information maintenance

MAINT_DOC = """
Information maintenance (the publishing dialog's server; columns of the
provider "资讯类别", resolved through the client's ServiceTree.ini):

0x0502  the titles of one column (source ";资讯类别;<column>;ServiceTree.ini",
        also as parts of a 0x8FFE composite): the request echoed, the length at
        416, an information file of the column's kind-127 items (id at 199,
        flags at 203, grade at 207, attachment ids at 211, department at 231,
        entry operator at 235, reviewer at 243, path "maint\\<column>\\<id>.htm").
0x0503  the content block of an item (its id in the source's third part): the
        text, a kind-1 credit header ("作者" and the author), CR LF and one
        82-byte name entry per attachment.
0x0507  the data of an attachment named by the file part of the address (the
        attachment id).
3078    a publish: the item is stored (a new id, the column named by the title's
        "[<column>] " prefix, else the first) with its attachments, logged as
        "info-publish" (title, attachment names and sizes, ids, flags, grade,
        department, operator); 3078 goes to every link.
3080    a state change {value, answer index, record}: the flags, grade and
        reviewer of the record are applied to the item at that index of the
        column that holds the record's id there; logged "info-state".
0x0C0A  a request whose text at 20 starts with "Action=" (getservicedetail,
        getdepartment, getrankinfo, getoperator): answered in the text form,
        the text length at 16 and from 20 "Action=<verb>", "errorno=1",
        "count=<n>" and the table line "<verb>=<entries split by 0x02>".
"""

MAINT_PROVIDER = "资讯类别"
PACKET_PUBLISH = 3078
PACKET_STATE = 3080
PACKET_SERVICE_TEXT = 0x0C0A
MAINT_COLUMNS = [(12, "公告"), (13, "研报")]
MAINT_DEPARTMENTS = [(1, "总部"), (2, "分部")]
# The test users of the information service: (login, operator, department,
# rights word): one publishes (three stars), one reviews, one has no right flag.
MAINT_USERS = [("publisher", 101, 1, 0x42000000), ("reviewer", 102, 1, 0x38000000), ("guest", 103, 1, 0)]
MAINT_OPERATORS = [(101, "发布员"), (102, "审核员"), (103, "访客")]
MAINT_RANKS = [(1, "普通|1|9|1|1|1|0.1|0||"), (2, "高级|10|99|2|2|2|0.2|0||")]
ATTACHMENT_BASE = 1704412800   # 2024-01-05 00:00:00 UTC
CREDIT_TAG = b"MQHLT\x01\x02KQ"


def credit_header(kind, text1, text2):
    return CREDIT_TAG + bytes([kind]) + gbk(text1)[:20].ljust(20, b" ") + gbk(text2)[:40].ljust(40, b" ")


def maint_record(item):
    data = bytearray(RECORD_SIZE)
    data[0] = 127
    struct.pack_into("<ii", data, 3, item["date"], item["time"])
    data[11:75] = field(item["title"], 64)
    data[75:155] = field(b"maint\\%d\\%d.htm" % (item["column"], item["id"]), 80)
    struct.pack_into("<ii", data, 155, 0, len(maint_content(item)))
    slots = [a[1] for a in item["attachments"]][:5]
    struct.pack_into("<iii5I", data, 199, item["id"], item["flags"], item["grade"], *(slots + [0] * (5 - len(slots))))
    struct.pack_into("<iiii", data, 231, item["department"], item["operator"], 0, item["reviewer"])
    return bytes(data)


def maint_content(item):
    names = b"".join(field(name, 80) + b"\r\n" for name, _id, _data in item["attachments"])
    return item["text"] + b"\r\n" + names


def maint_store(server):
    """The store: {"items": [...], "next": id}; made once from the model's date."""
    store = getattr(server, "maint", None)
    if store is not None:
        return store
    date = server.model.date_number() if hasattr(server.model, "date_number") else 20240105
    rows = [  # column, title, operator, department, flags, attachments
        (12, "模拟公告一", 101, 1, 0, ["公告附件.txt", "公告数据.pdf"]),
        (12, "模拟公告二", 101, 1, 1, []),
        (12, "退回的公告", 101, 1, 8, ["资讯退回信息.TXT"]),
        (12, "作废的公告", 101, 1, 5, []),
        (12, "分部的公告", 101, 2, 0, []),
        (12, "他人的公告", 102, 1, 0, []),
        (13, "模拟研报一", 101, 1, 0, []),
        (13, "退回的研报", 101, 1, 8, []),
    ]
    items = []
    for n, (column, title, operator, department, flags, names) in enumerate(rows):
        column_name = dict(MAINT_COLUMNS)[column]
        attachments = []
        for i, name in enumerate(names):
            if name == "资讯退回信息.TXT":
                data = gbk("信息被[102][审核员]退回：请补充数据来源")
            elif name.endswith(".pdf"):
                data = b"%PDF-1.4\n% " + gbk(title) + b"\n%%EOF\n"
            else:
                data = gbk("%s的附件%d\r\n" % (title, i + 1))
            attachments.append((gbk(name), ATTACHMENT_BASE + n * 10 + i, data))
        items.append({"id": 1001 + n, "column": column, "date": date, "time": 90000 + n * 100,
                      "title": gbk("[%s] %s" % (column_name, title)), "operator": operator,
                      "department": department, "flags": flags, "grade": 0x02000000, "reviewer": 0,
                      "text": gbk("<P>%s的正文。</P>" % title) + credit_header(1, "作者", "张三"),
                      "attachments": attachments})
    store = server.maint = {"items": items, "next": 2001}
    return store


def maint_column_items(store, column):
    return [item for item in store["items"] if item["column"] == column]


def maint_source_parts(packet):
    source = text_of(packet[SOURCE_AT:SOURCE_AT + SOURCE_SIZE]).decode("gbk", "replace")
    parts = source.split(";")
    return parts if len(parts) > 2 and parts[1] == MAINT_PROVIDER else None


def maint_request_answer(server, packet, ptype, parts):
    store = maint_store(server)
    requester = struct.unpack_from("<i", packet, 4)[0]
    server.log("-", 0, "info-maint", ptype, len(packet), requester, note=";".join(parts))
    key = int(parts[2]) if parts[2].isdigit() else -1
    with server.lock:
        if ptype in (PACKET_SECRET_LIST, PACKET_LIST):
            records = [maint_record(i) for i in maint_column_items(store, key)]
            huge = getattr(server, "maint_count", None)
            if huge is not None and records:
                server.maint_count = None
                first = bytearray(records[0])
                struct.pack_into("<I", first, 211, huge & 0xFFFFFFFF)
                struct.pack_into("<i", first, 247, 1)
                records[0] = bytes(first)
            return [echo_answer(server, packet, index_file(records))]
        if ptype == PACKET_TEXT:
            found = [i for i in store["items"] if i["id"] == key]
            return [echo_answer(server, packet, maint_content(found[0]))] if found else []
        if ptype == PACKET_ATTACHMENT:
            address = text_of(packet[ADDRESS_AT:ADDRESS_AT + ADDRESS_SIZE])
            tail = address.replace(b"\\", b"/").rsplit(b"/", 1)[-1]
            wanted = int(tail) if tail.isdigit() else -1
            for item in store["items"]:
                for name, ident, data in item["attachments"]:
                    if ident == wanted:
                        server.log("-", 0, "info-maint-attachment", ptype, len(packet), requester,
                                   note=name.decode("gbk", "replace"))
                        return [echo_answer(server, packet, data)]
    server.log("-", 0, "info-maint-unknown", ptype, len(packet), requester)
    return []


def maint_publish(server, packet):
    """Stores a published item; the 3078 answer for the requesting link (the others get it pushed)."""
    (length,) = struct.unpack_from("<i", packet, 4)
    payload = packet[HEAD_SIZE_MAINT:HEAD_SIZE_MAINT + max(0, length)]
    if length < 287 or len(payload) < length:
        server.log("-", 0, "info-publish-refused", PACKET_PUBLISH, len(packet), note="short")
        return []
    record = payload[4:260]
    (text_part,) = struct.unpack_from("<i", payload, 260)
    sizes = struct.unpack_from("<5I", payload, 264)
    slots = struct.unpack_from("<5I", record, 211)
    count = sum(1 for s in slots if s)
    text_len = text_part - 2 - 82 * count
    data_at = 284 + text_part
    if text_len < 0 or data_at + sum(sizes[:count]) > len(payload):
        server.log("-", 0, "info-publish-refused", PACKET_PUBLISH, len(packet), note="bounds")
        return []
    text = payload[284:284 + text_len]
    attachments = []
    at = data_at
    for i in range(count):
        entry = payload[284 + text_len + 2 + 82 * i:284 + text_len + 2 + 82 * (i + 1)]
        name = entry[:80].split(b"\0", 1)[0]
        attachments.append((name, slots[i], payload[at:at + sizes[i]]))
        at += sizes[i]
    title = record[11:75].split(b"\0", 1)[0]
    date, time_ = struct.unpack_from("<ii", record, 3)
    flags, grade = struct.unpack_from("<ii", record, 203)
    department, operator = struct.unpack_from("<ii", record, 231)
    store = maint_store(server)
    column = MAINT_COLUMNS[0][0]
    for number, name in MAINT_COLUMNS:
        if title.startswith(gbk("[%s] " % name)):
            column = number
    with server.lock:
        ident = store["next"]
        store["next"] += 1
        store["items"].append({"id": ident, "column": column, "date": date, "time": time_, "title": title,
                               "operator": operator, "department": department, "flags": flags, "grade": grade,
                               "reviewer": 0, "text": text, "attachments": attachments})
    note = "%d %s|%s|%s|%s|flags=%d|grade=%08X|dept=%d|op=%d|date=%d|time=%06d" % (
        ident, title.decode("gbk", "replace"),
        ",".join(a[0].decode("gbk", "replace") for a in attachments),
        ",".join(str(len(a[2])) for a in attachments), ",".join(str(a[1]) for a in attachments),
        flags, grade & 0xFFFFFFFF, department, operator, date, time_)
    server.log("-", 0, "info-publish", PACKET_PUBLISH, len(packet), note=note)
    answer = struct.pack("<HBBi8shh", PACKET_PUBLISH, 0, 0, 0, b"\0" * 8, 0, 0)
    # Every link of every site gets it, the publishing one too.
    sent = sum(server.push_to_site(site, answer) for site in list(getattr(server, "sites", {})))
    return [] if sent else [answer]


def maint_state(server, packet):
    (length,) = struct.unpack_from("<i", packet, 4)
    payload = packet[HEAD_SIZE_MAINT:HEAD_SIZE_MAINT + max(0, length)]
    if len(payload) < 264:
        server.log("-", 0, "info-state-refused", PACKET_STATE, len(packet))
        return []
    value, index = struct.unpack_from("<ii", payload, 0)
    record = payload[8:264]
    ident, flags, grade = struct.unpack_from("<iii", record, 199)
    (reviewer,) = struct.unpack_from("<i", record, 243)
    store = maint_store(server)
    applied = 0
    with server.lock:
        for number, _name in MAINT_COLUMNS:
            items = maint_column_items(store, number)
            if 0 <= index < len(items) and items[index]["id"] == ident:
                items[index].update(flags=flags, grade=grade, reviewer=reviewer)
                applied = 1
    server.log("-", 0, "info-state", PACKET_STATE, len(packet),
               note="%d index=%d flags=%d grade=%08X reviewer=%d value=%d applied=%d" % (
                   ident, index, flags, grade & 0xFFFFFFFF, reviewer, value, applied))
    return []


def maint_table(verb):
    if verb == "getservicedetail":
        entries = ["1|资讯|%d|%s|%s栏目" % (n, name, name) for n, name in MAINT_COLUMNS]
        entries = ["%s" % e for e in entries]
    elif verb == "getdepartment":
        entries = ["%d|%s" % d for d in MAINT_DEPARTMENTS]
    elif verb == "getrankinfo":
        entries = ["%d|%s" % r for r in MAINT_RANKS]
    elif verb == "getoperator":
        entries = ["%d|%s" % o for o in MAINT_OPERATORS]
    else:
        return None
    return "%s=%s" % (verb, "\x02".join(entries)), len(entries)


def maint_service_text(server, packet):
    """The text-form answer of a user-service text request; None when the packet is not one."""
    if len(packet) < 20 or struct.unpack_from("<H", packet)[0] != PACKET_SERVICE_TEXT:
        return None
    if packet[20:27] != b"Action=":
        return None
    (length,) = struct.unpack_from("<i", packet, 16)
    text = packet[20:20 + max(0, length)].split(b"\0", 1)[0].decode("gbk", "replace")
    verb = text.split("\r\n", 1)[0][len("Action="):].strip().lower()
    requester = struct.unpack_from("<i", packet, 4)[0]
    server.log("-", 0, "info-service-text", PACKET_SERVICE_TEXT, len(packet), requester, note=verb)
    table = maint_table(verb)
    if table is None:
        body = "Action=%s\r\nerrorno=-1\r\n" % verb
    else:
        body = "Action=%s\r\nerrorno=1\r\ncount=%d\r\n%s\r\n" % (verb, table[1], table[0])
    data = gbk(body)
    claim = len(data) + getattr(server, "info_overclaim", 0)
    server.info_overclaim = 0
    return [struct.pack("<HBBi8si", PACKET_SERVICE_TEXT, packet[2], 0, requester, b"\0" * 8, claim) + data]


HEAD_SIZE_MAINT = 20


def maint_answer(server, packet):
    """Answers of the information-maintenance store; None for other packets."""
    if len(packet) < HEAD_SIZE_MAINT:
        return None
    (ptype,) = struct.unpack_from("<H", packet)
    if ptype == PACKET_PUBLISH:
        return maint_publish(server, packet)
    if ptype == PACKET_STATE:
        return maint_state(server, packet)
    if ptype == PACKET_SERVICE_TEXT:
        return maint_service_text(server, packet)
    if ptype in (PACKET_SECRET_LIST, PACKET_LIST, PACKET_TEXT, PACKET_ATTACHMENT) and len(packet) >= REQUEST_SIZE:
        parts = maint_source_parts(packet)
        if parts is not None:
            return maint_request_answer(server, packet, ptype, parts)
    return None
