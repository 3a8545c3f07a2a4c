"""Quote snapshot answers of the test quote server (Python 3 standard library
only): the hot block report's one request for the quotes of every member of
every system block.

A snapshot request is of type 0x0202: serial at 2, requester at 4, the first
stock's key at 8, int16 n + 2 at 16 (the 8-byte units after the 32-byte
head), int32 57 at 20, int16 0x0800 at 28 (a list of stocks), int16 n at 30
and the n stock keys from 32 (36 + 8n bytes in all). It is logged as
"snapshot" with the note "units parameter kind n". Only the keys the packet
really carries are read.

The answer echoes the request's first 16 bytes, puts the count of records at
16, 0 at 20 (a word the client does not read), the byte length of the record
area at 24 and from 28 one 24-byte record per requested key the market lists,
in request order: the key, int32 open, int32 newest (price units), uint32 day
volume and float32 amount, as the market model's real-time records carry them
at the clock (a test can set a stock's open and newest with BLOCKQUOTE).

write_blocks puts system blocks made from the model into a client folder
(Block\\<name>.blk: int32 888 and the 8-byte keys; block.def gets their
sections), so that tools/run has blocks to report on: the shares of each
exchange, the large ones (大盘股: 500 million tradable shares or more, about
a quarter of the market) and the small ones (小盘股: fewer than 100 million,
as in condition_answers.py), those earning well and those losing.

sysblock_files makes the same blocks as the system block package that the
server pushes (sysblock.ini and sysblock.dat, answered as 0x0505 files to a
0x0806 request when the server pushes blocks): sysblock.dat is a table of
12-byte entries {stock key, 4 unused bytes}, every block's shares one after
the other; sysblock.ini has the categories as sections and one key per block,
"name=start,count" into that table. Three keys show the client's guards: a
name with a double quote (沪深"龙头", the first shares of 绩优股), a value
without a comma (待定板块, a block without stocks) and a range that runs
past the end of the table (末尾板块: its last three entries and 7 more).
"""

import struct

from quote_records import key_of

PACKET_SNAPSHOT = 0x0202
HEAD_SIZE = 32
KEY_SIZE = 8
ANSWER_HEAD = 28
RECORD_SIZE = 24
SNAPSHOT_PARAMETER = 57
SELECTION_LIST = 0x0800

CONTROL_HELP = """\
BLOCKQUOTE market code open newest  a stock's open and newest price in the snapshot answers
                          (market a number such as 0x1101; integer price units); -> OK
BLOCKRESET                forget every quote set and every answer fault; -> OK
BLOCKHOLD n               the next n snapshot requests get no answer; -> OK
BLOCKPARTIAL n            the next answers end with the first n bytes of one more record
                          (counted in the length); 0 ends it; -> OK
BLOCKCLAIM n              the next answers state n records more than they carry; 0 ends it; -> OK
BLOCKSEEN                 -> BLOCKSEEN n hex: snapshot requests seen and the newest one
"""
CONTROL_COMMANDS = ("BLOCKQUOTE", "BLOCKRESET", "BLOCKHOLD", "BLOCKPARTIAL", "BLOCKCLAIM", "BLOCKSEEN")


BLOCK_FILE_MAGIC = 888
LARGE_FLOAT = 500000000      # tradable shares of a 大盘股, at least
SMALL_FLOAT = 100000000      # of a 小盘股, fewer

# (section, block name, which shares)
SYSTEM_BLOCKS = (
    ("行业板块", "模拟沪市A股", lambda s: s.mtype == 0x1101),
    ("行业板块", "模拟深市A股", lambda s: s.mtype == 0x1201),
    ("概念板块", "大盘股", lambda s: s.float_shares >= LARGE_FLOAT),
    ("概念板块", "小盘股", lambda s: s.float_shares < SMALL_FLOAT),
    ("概念板块", "绩优股", lambda s: s.eps >= 0.5),
    ("概念板块", "亏损股", lambda s: s.eps < 0),
)


def system_block_keys(model):
    """(section, name, stock keys) of the model's system blocks, in SYSTEM_BLOCKS order."""
    shares = model.listed(lambda s: not s.is_index and (s.mtype & 0xF000) == 0x1000)
    return [(section, name, [struct.pack("<H", s.mtype) + s.code.encode("ascii").ljust(6, b"\0")
                             for s in shares if test(s)])
            for section, name, test in SYSTEM_BLOCKS]


QUOTED_BLOCK = '沪深"龙头"'
QUOTED_BLOCK_SIZE = 5
PAST_END_KEPT = 3           # entries of 末尾板块 that the table holds
PAST_END_MISSING = 7        # and those it claims past the table's end


def sysblock_files(model):
    """{"sysblock.ini": bytes, "sysblock.dat": bytes}: the pushed system block package."""
    entries = []
    sections = {}
    for section, name, keys in system_block_keys(model):
        sections.setdefault(section, []).append("%s=%d,%d" % (name, len(entries), len(keys)))
        entries += keys
    # 绩优股's first shares again, under a name with a double quote.
    best = [keys for _s, name, keys in system_block_keys(model) if name == "绩优股"][0][:QUOTED_BLOCK_SIZE]
    sections["概念板块"].append("%s=%d,%d" % (QUOTED_BLOCK, len(entries), len(best)))
    entries += best
    sections["概念板块"].append("待定板块=0")
    sections["概念板块"].append("末尾板块=%d,%d" % (len(entries) - PAST_END_KEPT, PAST_END_KEPT + PAST_END_MISSING))
    lines = []
    for section, keys in sections.items():
        lines.append("[%s]" % section)
        lines += keys
    ini = ("\r\n".join(lines) + "\r\n").encode("gbk")
    dat = b"".join(key + b"\0" * 4 for key in entries)
    return {"sysblock.ini": ini, "sysblock.dat": dat}


def write_blocks(client_dir, model):
    """Block files of the model's system blocks and their block.def sections, unless the
    client folder has them; the Block folder's path."""
    import os
    folder = os.path.join(client_dir, "Block")
    os.makedirs(folder, exist_ok=True)
    definition = os.path.join(folder, "block.def")
    text = b""
    if os.path.exists(definition):
        with open(definition, "rb") as f:
            text = f.read()
    if "[行业板块]".encode("gbk") in text:
        return folder
    sections = {}
    for section, name, keys in system_block_keys(model):
        with open(os.path.join(folder, name.encode("gbk").decode("gbk") + ".blk"), "wb") as f:
            f.write(struct.pack("<i", BLOCK_FILE_MAGIC) + b"".join(keys))
        sections.setdefault(section, []).append(name)
    lines = []
    for section, names in sections.items():
        lines.append("[%s]" % section)
        lines += ["%s=" % n for n in names]
    if text and not text.endswith(b"\r\n"):
        text += b"\r\n"
    with open(definition, "wb") as f:
        f.write(text + ("\r\n".join(lines) + "\r\n").encode("gbk"))
    return folder


def state_of(server):
    state = getattr(server, "block_state", None)
    if state is None:
        state = server.block_state = {"quotes": {}, "hold": 0, "partial": 0, "claim": 0,
                                      "requests": 0, "last": b""}
    return state


def request_keys(packet):
    """The stock keys of a snapshot request, bounded by its bytes."""
    if len(packet) < HEAD_SIZE:
        return []
    (count,) = struct.unpack_from("<h", packet, 30)
    count = max(0, min(count, (len(packet) - HEAD_SIZE) // KEY_SIZE))
    return [bytes(packet[HEAD_SIZE + KEY_SIZE * i:HEAD_SIZE + KEY_SIZE * (i + 1)]) for i in range(count)]


def record(raw, quote, fixed=None):
    """A 24-byte snapshot record of a key from its quote (open and newest replaced when set)."""
    open_price, newest = fixed if fixed is not None else (quote["open"], quote["last"])
    return (raw + struct.pack("<iiIf", open_price, newest, quote["volume"] & 0xFFFFFFFF, quote["amount"]))


def records(server, keys):
    state = state_of(server)
    model = server.model
    out = []
    with model.lock:            # one moment for the whole list
        for raw in keys:
            security = model.security(key_of(raw), make=False)
            if security is not None:
                out.append(record(raw, model.quote(security), state["quotes"].get(key_of(raw))))
    return out


def answer(server, packet):
    """The answers of a snapshot request (a held one has none); None for other packets."""
    if len(packet) < 8 or struct.unpack_from("<H", packet)[0] != PACKET_SNAPSHOT:
        return None
    state = state_of(server)
    (requester,) = struct.unpack_from("<i", packet, 4)
    units = struct.unpack_from("<h", packet, 16)[0] if len(packet) >= 18 else 0
    parameter = struct.unpack_from("<i", packet, 20)[0] if len(packet) >= 24 else 0
    kind, count = struct.unpack_from("<hh", packet, 28) if len(packet) >= HEAD_SIZE else (0, 0)
    with server.lock:
        state["requests"] += 1
        state["last"] = bytes(packet)
        held = state["hold"] > 0
        if held:
            state["hold"] -= 1
    server.log("-", 0, "snapshot", PACKET_SNAPSHOT, len(packet), requester,
               note="%d %d 0x%04x %d%s" % (units, parameter, kind & 0xFFFF, count, " held" if held else ""))
    if held or len(packet) < HEAD_SIZE or (kind & 0xFFFF) != SELECTION_LIST:
        return []
    made = records(server, request_keys(packet))
    area = b"".join(made)
    if state["partial"] > 0 and made:
        area += made[0][:min(state["partial"], RECORD_SIZE - 1)]
    length = len(area) + RECORD_SIZE * state["claim"]
    head = bytes(packet[:16]) + struct.pack("<hhiI", len(made), 0, 0, length)
    return [head + area]


def control(server, command, raw, send):
    words = raw.rstrip(b"\r\n").split(b" ")
    state = state_of(server)
    if command == "BLOCKSEEN":
        send("BLOCKSEEN %d %s\n" % (state["requests"], state["last"].hex()))
        return
    if command == "BLOCKQUOTE" and len(words) >= 5:
        key = (int(words[1], 0), words[2].decode("ascii").upper())
        state["quotes"][key] = (int(words[3]), int(words[4]))
    elif command == "BLOCKRESET":
        state.update(quotes={}, hold=0, partial=0, claim=0)
    elif command in ("BLOCKHOLD", "BLOCKPARTIAL", "BLOCKCLAIM") and len(words) >= 2:
        state[command[5:].lower()] = max(0, int(words[1]))
    else:
        raise ValueError("BLOCKQUOTE market code open newest | BLOCKRESET | BLOCKHOLD n | BLOCKPARTIAL n | "
                         "BLOCKCLAIM n | BLOCKSEEN")
    send("OK\n")
