"""Answers of the test quote server to the client's data tools (Python 3
standard library only).

- 0x0403, the data download dialog's request (62 + 8 n bytes: kind word at
  20, int32 period at 22, start at 26, end at 30, password at 34, flags byte
  at 38, int32 n at 42, n 8-byte keys from 46):
  - kind 128: the market list: sub-kind 128 (int16 at 16), uint32 count at
    22, from 26 one 66-byte entry per exchange of the model {uint16 market
    type, GBK name of 64 bytes};
  - kind 1: for each key (a key without a code stands for every security of
    its exchange, indexes first) one answer of that security's bars of the
    period (16 day, 48 five-minute, 192 one-minute) between the dates (day
    yyyymmdd, minutes YYMMDDhhmm with YY = year - 1990; -1 and -1 for all it
    holds): StockKey at 8, sub-kind at 16, period at 18, uint32 byte length at
    22, 40-byte records from 26 (the client's local layout: the K-line
    answer's 32 bytes and 8 zero bytes). Sub-kind 1 (replace) when the
    client's folder (--day-files) holds no day file of the security, else 8
    (merge); DOWNLOADMODE overrides. Then the files DOWNLOADFILE named (sub-kind
    4: uint32 length at 22, name of 256 bytes at 26, the bytes from 282), then
    sub-kind 0x1000, the end. A DOWNLOADNOTICE text comes first as a 0x0104
    notice.
  Every 0x0403 is logged: event "download", its note "kind period start end
  password flags keys" with the keys as type.code joined by commas.
- 0x0403 whose word at 20 is a period flag (192, 48 or 16) instead of a kind:
  the day-record upload of the record editor 修改服务器数据 (StockKey at 8,
  record count at 16, flag at 20, uint32 byte length at 22, 40-byte records
  from 26: int32 date, open, high, low, close, amount / 1000, volume, 12
  zero bytes). Never answered; logged as event "dayupload", its note "flag
  key record;record..." with each record's seven numbers joined by commas
  (and "+tail" when its last 12 bytes are not zero); a packet whose count or
  length does not fit its bytes is logged as "dayupload-refused".
- 0x0406, a copy the distribution tool sends of each answer of a download
  (the send password at 4, a 16-bit value at 18, the answer from 20, 8 zero
  bytes after it): not answered; logged as event "copy", its note "password
  length value answer-type".
- 0x1905, the background link window's 4-byte end of a batch: answered with
  the same 4 bytes.
- Sites with load figures (SITELOAD), for the distribution tool's site test:
  their login answers carry status bit 0x800, no text (length 0 at 20) and
  the six int32 figures Cur, Max, Delay, Err, CPU, MEM from 24; right after
  such a login the link gets a 0x0C03 of the server's process figures: GBK
  host name of 32 bytes at 20, int32 number at 52, process name of 32 bytes
  at 56, uint32 length n at 88, n bytes of figure text from 92 (host: the
  site's name, number: its port, process "quoteserver"; SITEPROCESS
  replaces the names as given). Logged as event "process-info".
"""

import os
import struct

import day_files
import kline_answers
from quote_records import key_of

PACKET_DOWNLOAD = 0x0403
PACKET_NOTICE = 0x0104
PACKET_END_OF_BATCH = 0x1905
PACKET_COPY = 0x0406
END_OF_BATCH_LENGTH = 4
REQUEST_HEAD = 46
KIND_MARKETS = 128
KIND_KLINE = 1
SUB_REPLACE, SUB_MERGE, SUB_MARKETS, SUB_END = 1, 8, 128, 0x1000
PERIOD_KINDS = {16: 0x10, 48: 0x30, 192: 0xC0}
MAX_KEYS = 4096
RECORD_TAIL = b"\0" * 8

CONTROL_HELP = """\
DOWNLOADMODE auto|replace|merge   sub-kind of the bar answers (auto: 1 without a local day file, else 8); -> OK
DOWNLOADNOTICE [text-hex]         a 0x0104 notice before the next download's answers (none: no notice); -> OK
DOWNLOADFILE name-hex data-hex    a whole file (sub-kind 4) among the next download's answers, names as given; -> OK
SITELOAD site cur max delay err cpu mem   the site's logins carry these load figures (no figures: none); -> OK
SITEPROCESS site host-hex number name-hex  the names of the site's 0x0C03 answers, bytes as given; -> OK
"""
CONTROL_COMMANDS = ("DOWNLOADMODE", "DOWNLOADNOTICE", "DOWNLOADFILE", "SITELOAD", "SITEPROCESS")
PACKET_PROCESS_INFO = 0x0C03
STATUS_LOAD = 0x0800
PROCESS_NAME_SIZE = 32
SUB_FILE = 4
FILE_NAME_SIZE = 256


def head(request, sub_kind, key=b"\0" * 8):
    """An answer head echoing the request's index, routing and requester."""
    return struct.pack("<HBBi", PACKET_DOWNLOAD, request[2], request[3], struct.unpack_from("<i", request, 4)[0]) + \
        bytes(key) + struct.pack("<h", sub_kind)


def end_answer(request):
    return head(request, SUB_END) + b"\0\0"


def market_list(server, request):
    entries = b""
    for name, mtype, _, _ in server.model.exchanges:
        entries += struct.pack("<H", mtype) + name.encode("gbk")[:64].ljust(64, b"\0")
    return head(request, SUB_MARKETS) + b"\0" * 4 + struct.pack("<I", len(server.model.exchanges)) + entries


def securities_of(server, raw_key):
    """The securities a key names: one, or every one of its exchange (indexes first)."""
    mtype = struct.unpack_from("<H", raw_key)[0]
    if raw_key[2:8].strip(b"\0 "):
        security = server.model.security(key_of(raw_key), make=False)
        return [security] if security is not None else []
    for _, exchange_type, indexes, stocks in server.model.exchanges:
        if exchange_type == (mtype & 0xFFF0):
            return list(indexes) + list(stocks)
    return []


def bars_between(server, security, period, start, end):
    """The security's bars of the period between the two numbers (inclusive; -1/-1: all), oldest first."""
    model = server.model
    kind = PERIOD_KINDS[period]
    if kind == 0x10:
        bars = day_files.past_bars(model, security, model.held_bars(0x10))
    else:
        bars = model.minute_bars(security, kind, model.held_bars(kind))
    if start == -1 and end == -1:
        return bars
    return [b for b in bars if start <= b[0] <= end]


def sub_kind_of(server, security):
    mode = getattr(server, "download_mode", "auto")
    if mode == "replace":
        return SUB_REPLACE
    if mode == "merge":
        return SUB_MERGE
    client_dir = getattr(server, "client_dir", None)
    path = day_files.day_file_path(client_dir, security) if client_dir else None
    return SUB_MERGE if path is not None and os.path.exists(path) else SUB_REPLACE


def note_request(server, request, kind, period, start, end, password, flags, keys):
    state = server.link_state()
    names = ",".join("%04X.%s" % (struct.unpack_from("<H", k)[0], k[2:8].split(b"\0", 1)[0].decode("ascii", "replace"))
                     for k in keys)
    note = "%d %d %d %d %d %d %s" % (kind, period, start, end, password, flags, names or "-")
    site, conn = (state["site"], state["conn"]) if state else ("-", 0)
    server.log(site, conn, "download", PACKET_DOWNLOAD, len(request), struct.unpack_from("<i", request, 4)[0],
               note=note)


UPLOAD_FLAGS = (192, 48, 16)
UPLOAD_RECORD = 40


def day_upload(server, packet):
    """Logs a day-record upload; nothing is answered."""
    state = server.link_state()
    site, conn = (state["site"], state["conn"]) if state else ("-", 0)
    requester = struct.unpack_from("<i", packet, 4)[0]
    if len(packet) < 26:
        server.log(site, conn, "dayupload-refused", PACKET_DOWNLOAD, len(packet), requester, note="short")
        return []
    (count,) = struct.unpack_from("<h", packet, 16)
    flag, length = struct.unpack_from("<HI", packet, 20)
    if count < 0 or length != UPLOAD_RECORD * count or 26 + length > len(packet):
        server.log(site, conn, "dayupload-refused", PACKET_DOWNLOAD, len(packet), requester, note="length")
        return []
    key = packet[8:16]
    records = []
    for i in range(count):
        at = 26 + UPLOAD_RECORD * i
        values = struct.unpack_from("<iiiiiii", packet, at)
        tail = "" if not any(packet[at + 28:at + 40]) else "+tail"
        records.append(",".join(str(v) for v in values) + tail)
    note = "%d %04X.%s %s" % (flag, struct.unpack_from("<H", key)[0],
                              key[2:8].split(b"\0", 1)[0].decode("ascii", "replace"), ";".join(records) or "-")
    server.log(site, conn, "dayupload", PACKET_DOWNLOAD, len(packet), requester, note=note)
    return []


def download(server, request):
    if len(request) >= 22 and struct.unpack_from("<H", request, 20)[0] in UPLOAD_FLAGS:
        return day_upload(server, request)
    if len(request) < REQUEST_HEAD:
        return []
    kind, period, start, end, password, flags, count = struct.unpack_from("<HiiiiB3xi", request, 20)
    count = max(0, min(count, MAX_KEYS, (len(request) - REQUEST_HEAD) // 8))
    keys = [bytes(request[REQUEST_HEAD + 8 * i:REQUEST_HEAD + 8 * i + 8]) for i in range(count)]
    note_request(server, request, kind, period, start, end, password, flags, keys)
    if kind == KIND_MARKETS:
        return [market_list(server, request)]
    if kind != KIND_KLINE or period not in PERIOD_KINDS:
        return [end_answer(request)]
    notice = getattr(server, "download_notice", None)
    server.download_notice = None
    files = getattr(server, "download_files", [])
    server.download_files = []
    return bar_answers(server, request, period, start, end, keys, notice, files)


def bar_answers(server, request, period, start, end, keys, notice, files):
    """The answers of a bar request one by one, each made when it is sent: a whole
    exchange is never held at once."""
    if notice:
        yield struct.pack("<HBBi8si", PACKET_NOTICE, 0, 0, 0, b"\0" * 8, len(notice)) + notice
    for raw_key in keys:
        for security in securities_of(server, raw_key):
            bars = bars_between(server, security, period, start, end)
            data = b"".join(kline_answers.bar_bytes(b) + RECORD_TAIL for b in bars)
            key = struct.pack("<H", security.mtype) + security.code.encode("ascii")[:6].ljust(6, b"\0")
            yield (head(request, sub_kind_of(server, security), key) + struct.pack("<iI", period, len(data)) + data)
    for name, data in files:
        yield (head(request, SUB_FILE) + b"\0" * 4 + struct.pack("<I", len(data)) +
               name[:FILE_NAME_SIZE].ljust(FILE_NAME_SIZE, b"\0") + data)
    yield end_answer(request)


def answer(server, packet):
    """The answers of a packet of the data tools, or None when it is not one."""
    if len(packet) < 2:
        return None
    (ptype,) = struct.unpack_from("<H", packet)
    if ptype == PACKET_END_OF_BATCH:
        # Only the 4-byte marker; a longer packet of the type is not one.
        return [bytes(packet)] if len(packet) == END_OF_BATCH_LENGTH else []
    if ptype == PACKET_DOWNLOAD and len(packet) >= 20:
        return download(server, packet)
    if ptype == PACKET_COPY and len(packet) >= 20:
        note_copy(server, packet)
        return []
    return None


def note_copy(server, packet):
    state = server.link_state()
    password = struct.unpack_from("<i", packet, 4)[0]
    value = struct.unpack_from("<H", packet, 18)[0]
    inner = struct.unpack_from("<H", packet, 20)[0] if len(packet) >= 22 else 0
    site, conn = (state["site"], state["conn"]) if state else ("-", 0)
    server.log(site, conn, "copy", PACKET_COPY, len(packet), password,
               note="%d %d %d %04X" % (password, len(packet), value, inner))


def load_figures(site):
    """The six load figures of a site's logins, or None."""
    return getattr(site, "load", None)


def login_tail(site):
    """(status bits to add, bytes after the login answer's empty text) of a site with load figures."""
    figures = load_figures(site)
    if figures is None:
        return 0, b""
    return STATUS_LOAD, struct.pack("<6i", *figures)


def process_info(site):
    """The 0x0C03 answer of a site with load figures."""
    figures = load_figures(site)
    host, number, name = getattr(site, "process", None) or (site.name.encode("ascii"), site.port, b"quoteserver")
    text = ("Cur:%d Max:%d Delay:%d Err:%d CPU:%d MEM:%d\r\n" % tuple(figures)).encode("ascii")
    return (struct.pack("<H", PACKET_PROCESS_INFO) + b"\0" * 18 + host[:PROCESS_NAME_SIZE].ljust(PROCESS_NAME_SIZE, b"\0") +
            struct.pack("<i", number) + name[:PROCESS_NAME_SIZE].ljust(PROCESS_NAME_SIZE, b"\0") +
            struct.pack("<I", len(text)) + text)


def after_login(server, site, sock, conn, send_packet):
    """A site with load figures tells the new link its process figures."""
    if load_figures(site) is None:
        return
    packet = process_info(site)
    send_packet(sock, packet)
    server.log(site.name, conn, "process-info", PACKET_PROCESS_INFO, len(packet))


def control(server, command, raw, send):
    words = raw.rstrip(b"\r\n").split(b" ")
    if command == "SITELOAD":
        site = server.sites[words[1].decode("ascii")]
        site.load = tuple(int(w) for w in words[2:8]) if len(words) >= 8 else None
        send("OK\n")
        return
    if command == "SITEPROCESS":
        if len(words) < 5:
            send("ERROR host, number and name\n")
            return
        site = server.sites[words[1].decode("ascii")]
        site.process = (bytes.fromhex(words[2].decode("ascii")), int(words[3]), bytes.fromhex(words[4].decode("ascii")))
        send("OK\n")
        return
    if command == "DOWNLOADMODE":
        mode = words[1].decode("ascii", "replace").lower() if len(words) > 1 else "auto"
        if mode not in ("auto", "replace", "merge"):
            send("ERROR mode\n")
            return
        server.download_mode = mode
        send("OK\n")
    elif command == "DOWNLOADNOTICE":
        server.download_notice = bytes.fromhex(words[1].decode("ascii")) if len(words) > 1 and words[1] else None
        send("OK\n")
    elif command == "DOWNLOADFILE":
        if len(words) < 3:
            send("ERROR name and data\n")
            return
        files = getattr(server, "download_files", [])
        files.append((bytes.fromhex(words[1].decode("ascii")), bytes.fromhex(words[2].decode("ascii"))))
        server.download_files = files
        send("OK\n")
    else:
        send("ERROR unknown command\n")
