"""Server screening answers of the test quote server (Python 3 standard
library only): the conditions that the client's 系统选股 window asks for.

A condition request is 64 bytes of type 0x0408: serial at 2, requester at 4
(the asking window; 0x6A36, the stock pool, is frame_answers.py's), 64 as
int16 at 16, the condition's name (GBK, NUL-padded, 32 bytes) at 24. It is
logged as "condition" with the note "serial size name". A known condition
is answered with the request's head echoed (type, serial, routing byte,
requester, key), the name at 16 (32 bytes), an int32 byte length L at 48 and
from 52 the block: int32 888, then the 8-byte stock keys of the hits, so
that L = 4 + 8 x hits. A name that is no condition (nor one given hits by
CONDITIONHITS) is logged and has no answer, like the stock pool's other names.

The conditions and their hits come from the market model at the clock:

  技术选股  放量上涨   shares up on the day whose volume is at least their
                      five-day average
            均线多头   shares whose last close is above the mean of their
                      last five closes, which is above the mean of ten
  基本面选股 低市盈率   shares earning, priced below 20 times the earnings
            小盘股     shares with fewer than 100 million tradable shares

condition_ini() is the text of those groups with a "说明" section;
write_ini puts it into a client folder as Setting\\condition.ini (tools/run).
"""

import os
import struct

PACKET_CONDITION = 0x0408
REQUEST_SIZE = 64
NAME_OFFSET = 24
NAME_SIZE = 32
LENGTH_OFFSET = 48
BLOCK_FILE_MAGIC = 888
STOCK_POOL_REQUESTER = 0x6A36

CONTROL_HELP = """\
CONDITIONHITS name codes  the condition's hits become these codes (joined by ","; "-": none;
                          "model": the model's own hits again); -> OK
CONDITIONCLAIM n          the next answers claim n keys more than they hold (L too big);
                          0 ends it; -> OK
CONDITIONLAST             -> CONDITIONLAST n hex: condition requests seen and the newest one
"""
CONTROL_COMMANDS = ("CONDITIONHITS", "CONDITIONCLAIM", "CONDITIONLAST")


def _up_on_volume(model, sec):
    q = model.quote(sec)
    return q["last"] > sec.prev_close and q["volume"] // 100 >= model.average_volume(sec)


def _rising_averages(model, sec):
    closes = [bar[4] for bar in model.history(sec).bars(10)]
    if len(closes) < 10:
        return False
    return closes[-1] > sum(closes[-5:]) / 5.0 > sum(closes) / 10.0


def _low_earnings_ratio(model, sec):
    last = model.quote(sec)["last"] or sec.prev_close
    return sec.eps > 0 and last / 100.0 < 20 * sec.eps


def _small(model, sec):
    return sec.float_shares < 100000000


CONDITIONS = (
    ("技术选股", "放量上涨", "当日上涨且成交量不低于5日均量的股票", _up_on_volume),
    ("技术选股", "均线多头", "收盘价在5日均价之上、5日均价在10日均价之上的股票", _rising_averages),
    ("基本面选股", "低市盈率", "每股收益为正、市盈率低于20倍的股票", _low_earnings_ratio),
    ("基本面选股", "小盘股", "流通股本少于1亿股的股票", _small),
)


def condition_ini():
    """Setting\\condition.ini: the groups in order, then "说明"."""
    lines = []
    for group in dict.fromkeys(c[0] for c in CONDITIONS):
        lines.append("[%s]" % group)
        lines += ["%s=%s" % (name, text) for g, name, text, _ in CONDITIONS if g == group]
        lines.append("")
    lines += ["[说明]", "内容=条件由行情服务器计算，选中条件即向服务器请求符合条件的股票", ""]
    return "\r\n".join(lines).encode("gbk")


def write_ini(client_dir):
    """Writes Setting\\condition.ini into the client folder unless it has one; its path."""
    folder = os.path.join(client_dir, "Setting")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "condition.ini")
    if not os.path.exists(path):
        with open(path, "wb") as f:
            f.write(condition_ini())
    return path


def state_of(server):
    state = getattr(server, "condition_state", None)
    if state is None:
        state = server.condition_state = {"hits": {}, "claim": 0, "requests": 0, "last": b""}
    return state


def hits(server, name):
    """The stock keys (8 bytes each) a condition's answer carries; None for no condition."""
    state = state_of(server)
    model = server.model
    if name in state["hits"]:
        keys = []
        for code in state["hits"][name]:
            found = [s for s in model.listed() if s.code.encode("ascii") == code]
            keys += [struct.pack("<H", s.mtype) + code[:6].ljust(6, b"\0") for s in found[:1]]
        return keys
    for _, known, _, test in CONDITIONS:
        if known.encode("gbk") == name:
            with model.lock:
                return [struct.pack("<H", s.mtype) + s.code.encode("ascii").ljust(6, b"\0")
                        for s in model.listed(lambda s: not s.is_index) if test(model, s)]
    return None


def answer(server, packet):
    """The answer of a condition request; None for other packets (and the stock pool's)."""
    if len(packet) < 8 or struct.unpack_from("<H", packet)[0] != PACKET_CONDITION:
        return None
    (requester,) = struct.unpack_from("<i", packet, 4)
    if requester == STOCK_POOL_REQUESTER or len(packet) < NAME_OFFSET + NAME_SIZE:
        return None
    name = bytes(packet[NAME_OFFSET:NAME_OFFSET + NAME_SIZE]).split(b"\0", 1)[0]
    (size,) = struct.unpack_from("<h", packet, 16)
    state = state_of(server)
    with server.lock:
        state["requests"] += 1
        state["last"] = bytes(packet)
    server.log("-", 0, "condition", PACKET_CONDITION, len(packet), requester,
               note="%d %d %s" % (packet[2], size, name.decode("gbk", "replace")))
    keys = hits(server, name)
    if keys is None:
        return []
    length = 4 + 8 * (len(keys) + state["claim"])
    head = bytes(packet[:16]) + name.ljust(NAME_SIZE, b"\0") + struct.pack("<ii", length, BLOCK_FILE_MAGIC)
    return [head + b"".join(keys)]


def control(server, command, raw, send):
    words = raw.rstrip(b"\r\n").split(b" ")
    state = state_of(server)
    if command == "CONDITIONLAST":
        send("CONDITIONLAST %d %s\n" % (state["requests"], state["last"].hex()))
        return
    if command == "CONDITIONCLAIM" and len(words) >= 2:
        state["claim"] = max(0, int(words[1]))
    elif command == "CONDITIONHITS" and len(words) >= 3:
        if words[2] == b"model":
            state["hits"].pop(words[1], None)
        else:
            state["hits"][words[1]] = [] if words[2] == b"-" else [c for c in words[2].split(b",") if c]
    else:
        raise ValueError("CONDITIONHITS name codes | CONDITIONCLAIM n | CONDITIONLAST")
    send("OK\n")
