"""Account answers of the test quote server (Python 3 standard library only).

Password change (type 268, 228 bytes): the 20-byte packet header, the user
field (64 bytes), the old-password field and the new-password field (64
bytes each), 16 reserved bytes. The passwords travel sealed:
  N = the first 16 bytes of the old field, U = the user field,
  K = HMAC-SHA256(old password, "password change" | N | U),
  new field = new password (zero-padded) XOR HMAC(K, 1) | HMAC(K, 2),
  old field = N | HMAC(K, 3 | new field) | 16 zero bytes.
The server checks the tag in constant time against the password it stores,
refuses a user other than the link's login user and a nonce seen before,
stores the new password, and answers 268 with a zero-terminated text at 24.
It logs password-changed or password-change-refused.

Information-service tables (type 0x0C0A): the 24-byte packet head, then the
19-byte service header (function at 4, caller word at 6, text length at 11)
and the request text. The answer is a 20-byte packet header followed by the
16-byte header with its check word, the 19-byte body header (the request's
function and caller word) and the table text (fields ended by 0x01).
Function 20012 lists the grades (RANKS) with their fees and agreements;
20111 answers the grade that the request's en_index earns. The server logs
"rank-index" with a 20111 request's en_index and "rank-apply" with the grade
fields of a 20030 application.
ACCOUNTSERVICE chooses what the next answers are: a table, an error answer
(error_no -5) or a text length that runs past the bytes, or ("tree") the
information services of the left information page for function 20054: group
rows (a one-character position code in vc_service_site) and entry rows (the
group's code and a digit), an entry without its group, a red and an
unreadable colour, an empty link, and the version TREE_VERSION in l_crc_zx;
a request whose l_crc_zx field already names that version gets the same
table with "-1" (unchanged) in l_crc_zx.

Function 20087 changes an information-service user's password: the
request's vc_user_no names the user (one the server knows with USER),
vc_oldpassword and vc_newpassword carry the old and the new field of the
password change above as hexadecimal text (the user field is vc_user_no
zero-padded). The server opens them with the stored password and answers
error_no "0" (the new password stored) or "-1" with its reason; it logs
"service-password" with "changed" or "refused", never a password. In
"bare" mode the answer table has no error_no column.

A reservation (20100) or a column feedback (20098) is logged as
"service-request" with the function in the requester column and the
request's fields joined by "|".

Function 20094 (the container login's server-list checksum) answers one row
per server of the market: the quote server (c_server_type 2), the
information server (3) and the push server (4), each at 127.0.0.1 and the
port of the first open site, c_server_pt "1", and l_crc_server
SERVER_LIST_VERSION; a request whose l_crc_server already names that
version gets one row with only l_crc_server "-1". SERVERLIST noquote
leaves the quote row out (full puts it back). The server logs
"server-list" with the request's l_crc_server.

AUTHANSWER site full|empty pushes the information service's
authentication answer (type 3332, the 0x0C0A answer layout) to the site's
links: the full one names the user "tester" of department 10000 with grade
"x|3|高级", two reminders (0x02 between them, CR between lines; the second
asks about the grade state) and the rank configuration items 703401 to
703602 (0x02 between items); the empty one is a table without columns.

User feedback (type 0x0C14): the 20-byte packet header with the text's
length (zero included) in the requester field and the number of 8-byte
units in the count field, then the units. The server logs "feedback" with
the text (GBK, up to its zero, within the units sent; line ends shown as
\\r and \\n) and answers nothing.
"""

import hashlib
import hmac
import struct

PACKET_PASSWORD = 268
PACKET_SERVICE = 0x0C0A
PACKET_FEEDBACK = 0x0C14
HEAD_SIZE = 20
FIELD = 64
NONCE = 16
PASSWORD_SIZE = 228
SERVICE_HEAD = 24
BODY_HEAD = 19
SEP = b"\x01"

CHANGED = "密码修改成功"
REFUSED = "原密码错误,密码未修改"
OTHER_USER = "用户名不符,密码未修改"
REPLAYED = "请求重复,密码未修改"

CONTROL_HELP = """\
ACCOUNTSERVICE table|error|overrun|tree|bare
                          what the next 0x0C0A answers carry (a synthetic table,
                          an error answer with error_no -5, a text length past
                          the bytes, or the information services' groups and
                          entries for 20054, "-1" when the request's l_crc_zx
                          is current; "bare": 20087 answers a table without
                          error_no)
"""
CONTROL_HELP += """\
SERVERLIST full|noquote   the 20094 answers name the quote server (full) or not
AUTHANSWER site full|empty   push the authentication answer (type 3332) to the
                          site's links; -> OK links
"""
CONTROL_COMMANDS = ("ACCOUNTSERVICE", "SERVERLIST", "AUTHANSWER")

PACKET_AUTH = 3332
SERVER_LIST_FUNCTION = 20094
SERVER_LIST_VERSION = "20094001"
SERVER_LIST_COLUMNS = ["c_server_type", "c_server_pt", "vc_server_address", "l_crc_server"]
AUTH_COLUMNS = ["vc_rank_no", "l_hq_depart", "l_depart_no", "vc_user_no", "l_date_zx", "vc_remind_info",
                "vc_getrankconfig", "l_zb_appliction", "l_vip_appliction", "l_open_star", "vc_user_name"]
AUTH_REMINDERS = ("您的资讯服务即将到期\rl_service_date = 20261231",
                  "c_rank_status = 是否继续使用高级服务?\rl_cancel_date = 20270131")
AUTH_RANK_CONFIG = ("3|1|703401|5", "3|1|703402|20", "3|1|703403|http://127.0.0.1/search",
                    "3|1|703501|30", "3|1|703502|10", "3|1|703503|http://127.0.0.1/report",
                    "3|1|703601|40", "3|1|703602|15", "2|1|703401|99")

# The grades of the information service (function 20012), lowest first: the
# number, name, daily average assets (10 000 yuan) from and below, the fees
# of a month, a quarter, half a year and a year (en_rank_fee, en_rank_fee1 to
# en_rank_fee3), the agreement and the commission (per mille). An index value
# (function 20111) earns the highest grade whose lower bound it reaches; a
# negative value (the user's assets unknown) earns the lowest one.
DEPART_NO = 10000
RANK_COLUMNS = ["l_depart_no", "l_rank_no", "c_index_type", "l_rank_type", "vc_rank_name", "en_index_max",
                "en_index_min", "en_rank_fee", "en_rank_fee1", "en_rank_fee2", "en_rank_fee3", "l_rank_ts",
                "vc_agreement", "en_commision", "l_level"]
RANKS = [
    ("1", "普通", "0", "10", ["10", "30", "55", "100"], "普通会员协议：本等级可浏览公开资讯的标题。", "3.0", "0"),
    ("2", "中级", "10", "50", ["20", "60", "110", "200"], "中级会员协议：本等级可浏览要闻与公告的内容。", "2.5", "1"),
    ("3", "高级", "50", "100", ["50", "150", "280", "500"], "高级会员协议：本等级可浏览研究报告的内容。", "2.0", "2"),
    ("4", "贵宾", "100", "100000", ["100", "300", "550", "1000"], "贵宾会员协议：本等级可浏览全部资讯的内容。", "1.5", "3"),
]


def rank_of_index(text):
    """The 20111 row of an en_index text: (vc_answer, vc_applicate_rank)."""
    try:
        value = float(text)
    except (TypeError, ValueError):
        return ["0", RANKS[0][1]]
    if value < 0:
        return ["0", RANKS[0][1]]
    earned = RANKS[0][1]
    for rank in RANKS:
        if value >= float(rank[2]):
            earned = rank[1]
    return ["1", earned]


# Small synthetic tables of the functions: column names, then rows.
TABLES = {
    20012: (RANK_COLUMNS, [[str(DEPART_NO), no, "1", "1", name, hi, lo] + fees + ["0", agreement, commission, level]
                           for no, name, lo, hi, fees, agreement, commission, level in RANKS]),
    20054: (["l_service_no", "vc_service_site", "vc_service_name", "vc_service_type", "vc_service_content",
             "l_color", "l_crc_zx", "l_title"],
            [["1", "01", "资讯", "0", "", "255", "0", "1"],
             ["2", "011", "公告", "1", "http://127.0.0.1/a", "255", "0", "0"],
             ["3", "012", "研报", "1", "http://127.0.0.1/b", "0", "0", "0"]]),
    20105: (["l_reservation_no", "vc_reservation_name", "vc_comments"],
            [["1", "早盘", "每日"], ["2", "午评", ""]]),
    20111: (["vc_answer", "vc_applicate_rank"], [["1", "高级"]]),
}
# The information services of the left information page (function 20054 in
# "tree" mode): groups "A" and "B", entries A1, A2, B1, and C1 whose group is
# missing.
TREE_VERSION = 3
TREE_COLUMNS = ["l_service_no", "vc_service_site", "vc_service_name", "l_color", "l_title", "c_view_type",
                "vc_link", "l_reservation_no", "l_crc_zx"]
TREE_ROWS = [
    ["1", "A", "模拟资讯", "0", "1", "1", "", "0"],
    ["12", "A1", "模拟要闻", "255", "1", "1", "", "0"],
    ["13", "A2", "模拟公告", "x", "0", "2", "http://127.0.0.1/notice.htm", "5"],
    ["2", "B", "模拟研究", "0", "1", "1", "", "0"],
    ["21", "B1", "模拟研报", "65280", "1", "1", "", "0"],
    ["31", "C1", "无组条目", "0", "1", "1", "", "0"],
]
for _function in (20030, 20096, 20098, 20100):
    TABLES[_function] = (["error_no", "error_info"], [["0", "ok"]])
TABLES[20030] = (["error_no", "error_info"], [["0", "申请已提交，请等待审核"]])


def gbk(text):
    return text.encode("gbk")


# ---------------------------------------------------------------- password change

def change_key(old, nonce, user_field):
    return hmac.new(old, b"password change" + nonce + user_field, hashlib.sha256).digest()


def open_change(fields, old):
    """The new password of the 192 field bytes sealed with the old one; None when the tag fails."""
    user_field, old_field, new_field = fields[0:FIELD], fields[FIELD:2 * FIELD], fields[2 * FIELD:3 * FIELD]
    key = change_key(old, old_field[:NONCE], user_field)
    tag = hmac.new(key, b"\x03" + new_field, hashlib.sha256).digest()
    if not hmac.compare_digest(tag + bytes(16), old_field[NONCE:]):
        return None
    pad = hmac.new(key, b"\x01", hashlib.sha256).digest() + hmac.new(key, b"\x02", hashlib.sha256).digest()
    clear = bytes(a ^ b for a, b in zip(new_field, pad))
    return clear.split(b"\0", 1)[0]


def note_login(server, conn, user):
    """Keeps the login user of a link (its connection number)."""
    with server.lock:
        if not hasattr(server, "login_users"):
            server.login_users = {}
        server.login_users[conn] = bytes(user)


def text_answer(packet, text):
    head = bytearray(packet[:HEAD_SIZE])
    struct.pack_into("<H", head, 0, PACKET_PASSWORD)
    body = gbk(text) + b"\0"
    return bytes(head) + bytes(4) + body


def password_answer(server, packet):
    state = server.link_state()
    site, conn = (state["site"], state["conn"]) if state else ("?", 0)
    fields = bytes(packet[HEAD_SIZE:HEAD_SIZE + 3 * FIELD])
    user = fields[:FIELD].split(b"\0", 1)[0]
    nonce = fields[FIELD:FIELD + NONCE]
    with server.lock:
        seen = getattr(server, "change_nonces", None)
        if seen is None:
            seen = server.change_nonces = set()
        login_user = getattr(server, "login_users", {}).get(conn)
        stored = server.users.get(user)
    text = CHANGED
    if login_user is None or user != login_user:
        text = OTHER_USER
    elif nonce in seen:
        text = REPLAYED
    else:
        new = open_change(fields, stored if stored is not None else b"")
        if stored is None or new is None:
            text = REFUSED
        else:
            with server.lock:
                seen.add(nonce)
                server.users[user] = new
    server.log(site, conn, "password-changed" if text == CHANGED else "password-change-refused",
               PACKET_PASSWORD, len(packet))
    return [text_answer(packet, text)]


# ---------------------------------------------------------------- information-service tables

def check_word(head16):
    def rotl(value, count):
        return ((value << count) | (value >> (32 - count))) & 0xFFFFFFFF
    w1, w2 = struct.unpack_from("<II", head16, 4)
    return rotl(w2, 25) ^ rotl(w1, 19)


def table_text(function):
    names, rows = TABLES[function]
    fields = [str(len(names)), str(len(rows))] + names + [value for row in rows for value in row]
    return SEP.join(gbk(f) for f in fields) + SEP


def request_field(packet, name):
    """The value of a column of the request's one-row text (None when it has none)."""
    fields = packet[SERVICE_HEAD + BODY_HEAD:].split(SEP)
    try:
        columns = int(fields[0])
        names = fields[2:2 + columns]
        values = fields[2 + columns:2 + 2 * columns]
        return values[names.index(name)].decode("gbk", "replace")
    except (ValueError, IndexError):
        return None


def tree_text(packet):
    version = "-1" if request_field(packet, b"l_crc_zx") == str(TREE_VERSION) else str(TREE_VERSION)
    fields = [str(len(TREE_COLUMNS)), str(len(TREE_ROWS))] + TREE_COLUMNS
    fields += [value for row in TREE_ROWS for value in row + [version]]
    return SEP.join(gbk(f) for f in fields) + SEP


def unhex(text):
    try:
        return bytes.fromhex(text or "")
    except ValueError:
        return b""


def password_service_answer(server, packet, mode):
    """The table of a 20087 request: error_no "0" when the sealed fields open
    with the user's stored password (the new one is then stored), else "-1"."""
    user = (request_field(packet, b"vc_user_no") or "").encode("gbk", "replace")
    old_field = unhex(request_field(packet, b"vc_oldpassword"))
    new_field = unhex(request_field(packet, b"vc_newpassword"))
    with server.lock:
        stored = server.users.get(user)
    new = None
    if stored is not None and len(old_field) == FIELD and len(new_field) == FIELD and len(user) <= FIELD:
        new = open_change(user.ljust(FIELD, b"\0") + old_field + new_field, stored)
    if new is not None:
        with server.lock:
            server.users[user] = new
    server.log("-", 0, "service-password", PACKET_SERVICE, len(packet), note="changed" if new is not None else "refused")
    if mode == "bare":
        row = (["vc_result"], ["ok"])
    elif new is not None:
        row = (["error_no", "error_info"], ["0", "密码修改成功"])
    else:
        row = (["error_no", "error_info"], ["-1", REFUSED])
    return SEP.join(gbk(f) for f in [str(len(row[0])), "1"] + row[0] + row[1]) + SEP


def service_answer(packet, mode, server=None):
    """The 0x0C0A answer of a request; None when the packet is not one."""
    if len(packet) < SERVICE_HEAD + BODY_HEAD:
        return None
    (function,) = struct.unpack_from("<h", packet, SERVICE_HEAD + 4)
    (caller,) = struct.unpack_from("<I", packet, SERVICE_HEAD + 6)
    result = 0
    if function == 20087 and server is not None:
        text = password_service_answer(server, packet, mode)
    elif mode == "tree" and function == 20054:
        text = tree_text(packet)
    elif mode == "error":
        result = -5
        text = SEP.join([b"2", b"1", b"error_no", b"error_info", b"-5", gbk("服务暂停")]) + SEP
    elif function == SERVER_LIST_FUNCTION and server is not None:
        text = server_list_text(server, packet)
    elif function == 20111:
        names = TABLES[20111][0]
        row = rank_of_index(request_field(packet, b"en_index"))
        text = SEP.join(gbk(f) for f in [str(len(names)), "1"] + names + row) + SEP
    elif function in TABLES:
        text = table_text(function)
    else:
        result = -1
        text = SEP.join([b"2", b"1", b"error_no", b"error_info", b"-1", gbk("功能号错误")]) + SEP
    stated = len(text) + (64 if mode == "overrun" else 0)
    body = struct.pack("<BBHhIBIi", 1, 0, 1, function, caller, 0, stated, result) + text
    head = bytearray(16)
    struct.pack_into(">I", head, 4, len(body))
    struct.pack_into("<I", head, 8, 0x2A2A2A2A)
    struct.pack_into("<I", head, 12, check_word(head))
    index, requester = packet[2], struct.unpack_from("<i", packet, 4)[0]
    packet_head = struct.pack("<HBBi8shh", PACKET_SERVICE, index, 0, requester, b"\0" * 8, 1, 0)
    return [packet_head + bytes(head) + body]


def server_list_text(server, packet):
    """The 20094 table of the market's servers, or "-1" for a current checksum."""
    crc = request_field(packet, b"l_crc_server")
    server.log("-", 0, "server-list", PACKET_SERVICE, len(packet), SERVER_LIST_FUNCTION, note=str(crc))
    if crc == SERVER_LIST_VERSION:
        rows = [["", "", "", "-1"]]
    else:
        sites = sorted(server.sites.values(), key=lambda site: site.name)
        port = sites[0].port if sites else 0
        kinds = ["3", "4"] if getattr(server, "server_list_mode", "full") == "noquote" else ["2", "3", "4"]
        rows = [[kind, "1", "127.0.0.1:%d" % port, SERVER_LIST_VERSION] for kind in kinds]
    fields = [str(len(SERVER_LIST_COLUMNS)), str(len(rows))] + SERVER_LIST_COLUMNS + [v for row in rows for v in row]
    return SEP.join(gbk(f) for f in fields) + SEP


def auth_packet(mode):
    """The 3332 authentication answer (the 0x0C0A answer layout)."""
    if mode == "empty":
        text = SEP.join([b"0", b"0"]) + SEP
    else:
        row = ["x|3|高级", "10000", "10000", "tester", "20261215", "\x02".join(AUTH_REMINDERS),
               "\x02".join(AUTH_RANK_CONFIG), "1", "0", "1", "测试用户"]
        fields = [str(len(AUTH_COLUMNS)), "1"] + AUTH_COLUMNS + row
        text = SEP.join(gbk(f) for f in fields) + SEP
    body = struct.pack("<BBHhIBIi", 1, 0, 1, 0, 0, 0, len(text), 0) + text
    head = bytearray(16)
    struct.pack_into(">I", head, 4, len(body))
    struct.pack_into("<I", head, 8, 0x2A2A2A2A)
    struct.pack_into("<I", head, 12, check_word(head))
    whole = bytes(head) + body
    return struct.pack("<HBBi8si", PACKET_AUTH, 0, 0, 0, b"\0" * 8, len(whole)) + whole


def answer(server, packet):
    """Answers of a 268 or 0x0C0A request; None for other packets."""
    if len(packet) < HEAD_SIZE:
        return None
    (ptype,) = struct.unpack_from("<H", packet)
    if ptype == PACKET_PASSWORD and len(packet) >= PASSWORD_SIZE:
        return password_answer(server, packet)
    if ptype == PACKET_SERVICE:
        log_submission(server, packet)
        log_grade_request(server, packet)
        return service_answer(packet, getattr(server, "service_mode", "table"), server)
    if ptype == PACKET_FEEDBACK:
        log_feedback(server, packet)
        return []
    return None


def log_submission(server, packet):
    """Logs a reservation's (20100) or a column feedback's (20098) request
    text as "service-request", its fields joined by "|"."""
    if len(packet) < SERVICE_HEAD + BODY_HEAD:
        return
    (function,) = struct.unpack_from("<h", packet, SERVICE_HEAD + 4)
    if function not in (20098, 20100):
        return
    text = packet[SERVICE_HEAD + BODY_HEAD:].rstrip(SEP).replace(SEP, b"|").decode("gbk", "replace")
    server.log("-", 0, "service-request", PACKET_SERVICE, len(packet), function, note=text)


def log_grade_request(server, packet):
    """Logs the index value of a 20111 request ("rank-index") and the grade
    fields of a 20030 application ("rank-apply")."""
    if len(packet) < SERVICE_HEAD + BODY_HEAD:
        return
    (function,) = struct.unpack_from("<h", packet, SERVICE_HEAD + 4)
    if function == 20111:
        server.log("-", 0, "rank-index", PACKET_SERVICE, len(packet), note=str(request_field(packet, b"en_index")))
    elif function == 20030:
        names = (b"vc_user_no", b"c_fee_type", b"en_rank_fee", b"vc_origin_rank", b"vc_rank_no", b"c_service_type")
        note = " ".join("%s=%s" % (n.decode(), request_field(packet, n)) for n in names)
        server.log("-", 0, "rank-apply", PACKET_SERVICE, len(packet), note=note)


def log_feedback(server, packet):
    """Logs a feedback request's text; nothing is answered."""
    (length,) = struct.unpack_from("<i", packet, 4)
    (count,) = struct.unpack_from("<h", packet, 16)
    units = packet[HEAD_SIZE:HEAD_SIZE + max(0, count) * 8]
    text = units[:max(0, length)].split(b"\0", 1)[0]
    note = text.decode("gbk", "replace").replace("\r", "\\r").replace("\n", "\\n")
    server.log("-", 0, "feedback", PACKET_FEEDBACK, len(packet), length, note=note)


def control(server, command, raw, send):
    """Runs one of CONTROL_COMMANDS; raw is the command line's bytes."""
    words = raw.rstrip(b"\r\n").split(b" ")
    if command == "SERVERLIST":
        mode = words[1].decode("ascii", "replace").lower() if len(words) > 1 else ""
        if mode not in ("full", "noquote"):
            raise ValueError("SERVERLIST full|noquote")
        server.server_list_mode = mode
        send("OK\n")
        return
    if command == "AUTHANSWER":
        mode = words[2].decode("ascii", "replace").lower() if len(words) > 2 else ""
        if len(words) < 3 or mode not in ("full", "empty"):
            raise ValueError("AUTHANSWER site full|empty")
        send("OK %d\n" % server.push_to_site(words[1].decode("ascii", "replace"), auth_packet(mode)))
        return
    mode = words[1].decode("ascii", "replace").lower() if len(words) > 1 else ""
    if mode not in ("table", "error", "overrun", "tree", "bare"):
        raise ValueError("ACCOUNTSERVICE table|error|overrun|tree|bare")
    server.service_mode = mode
    send("OK\n")
