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
        (point 95) of the model's date, time hhmmss at 7.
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
0x1103  pushed information index (INFOPUSH): the 20-byte head of the last
        trend request (0x0301: its request index, requester and key echoed,
        int16 count at 16), then count 256-byte records: the intraday
        index's items and one more at the clock's last trend point.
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
"""
CONTROL_COMMANDS = ("INFOOVERCLAIM", "INFOPUSH", "REPORTINDEX", "PUSHEXPRESS")
PACKET_EXPRESS = 0x0906
EXPRESS_SIZE = 340
PACKET_PUSH = 0x1103


def gbk(text):
    return text.encode("gbk")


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
        (4, prior, 100000, "%s 公司新聞" % name.replace("模拟", "模擬"), dict(kind=0, service=1)),
        (5, prior, 0, gbk("%s 股东大会通知" % name), dict(kind=127, author=gbk("董事会"),
                                                      source=gbk("公告"), service=7, state=1)),
        (2, date, 93000, gbk("%s 早间提示" % name), dict(kind=0)),
        (3, date, 143000, gbk(notice), dict(kind=0)),
    ]
    out = []
    for number, day, time, title, extra in items:
        if isinstance(title, str):
            title = title.encode("big5", "replace")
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


def intraday_titles(server, key):
    """The day's items of the intraday index: (number, record), two at 10:00, three at 11:05."""
    date = server.model.date_number() if hasattr(server.model, "date_number") else 20240105
    name = name_of(server, key)
    items = [(11, 100000, "%s 开盘异动" % name), (12, 100000, "%s 大单买入" % name),
             (13, 110500, "%s 临时公告" % name), (14, 110500, "%s 机构调研" % name),
             (15, 110500, "%s 盘中快讯" % name)]
    return [(number, record(0, date, time, gbk(title), number, len(content(server, key, number))))
            for number, time, title in items]


def pushed_titles(server, key):
    """The pushed index's items: the intraday ones and one at the clock's last trend point."""
    date = server.model.date_number() if hasattr(server.model, "date_number") else 20240105
    security = server.model.security(key, make=False) if key else None
    point = max(0, len(server.model.points(security)) - 1) if security is not None else 0
    hour, minute = trading_day.point_time(point)
    number = 16
    title = gbk("%s 盘中推送" % name_of(server, key))
    return intraday_titles(server, key) + [
        (number, record(0, date, hour * 10000 + minute * 100, title, number, len(content(server, key, number))))]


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
# list node and a web-link node).
LOGIN_SETTINGS = ("[资讯路径-模拟资讯]\r\n"
                  "上证F10资讯路径=/f10/$jys/$code/index;/f10/$jys/$code/%s;html\r\n"
                  "深证F10资讯路径=/f10/$jys/$code/index;/f10/$jys/$code/%s;html\r\n"
                  + REPORT_LINE +
                  "[资讯路径-备用资讯]\r\n"
                  "上证F10资讯路径=/spare/$code/index;/spare/$code/%s;html\r\n"
                  "深证F10资讯路径=/spare/$code/index;/spare/$code/%s;html\r\n"
                  "[模拟资讯-特色]\r\n"
                  "今日焦点=焦点类;list\r\n"
                  "模拟网站=http://127.0.0.1/info?code=%s;url\r\n")


# The intraday information paths of the first provider (--intraday-info): the
# trend page of a security of either synthetic market asks for the day's
# items (0x0502, "%s分时资讯路径").
INTRADAY_LINES = ("上证分时资讯路径=/trend/$jys/$code/index;/trend/$jys/$code/%s;txt\r\n"
                  "深证分时资讯路径=/trend/$jys/$code/index;/trend/$jys/$code/%s;txt\r\n")


def login_settings(intraday=False):
    """The information part of a login's settings text, with the intraday paths when asked."""
    if not intraday:
        return LOGIN_SETTINGS
    head = "[资讯路径-模拟资讯]\r\n"
    return LOGIN_SETTINGS.replace(head, head + INTRADAY_LINES, 1)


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
