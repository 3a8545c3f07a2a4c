"""Frame-level answers of the test quote server (Python 3 standard library only).

The client's start-up batch asks the settings server for the finance records
(0x0801) and the ex-rights sections (0x0803), each with the date of its local
copy as an int32 at offset 20. The server notes the dates and answers:

0x0801  int16 count at 16; from 20, 168-byte records: stock key (8), int32
        flag, 39 float32 values: the market model's finance figures of every
        listed share (share capital in 10,000 shares, earnings per share ...;
        some negative).
0x0803  int32 byte budget at 16; from 20, sections: a 16-byte head that starts
        with the stock key, 20-byte events {int32 date yyyymmdd; r1..r4 as
        float32}, an int32 -1; an int32 -1 ends the body.

0x0408  the stock-pool request (requester 0x6A36, the pool's name in 32 bytes
        at 24): the block "系统股票池" answers with requester 0x6A36, the
        name at 16, the data length at 48 and from 52 a block file (int32
        888, then the 8-byte keys) of the model's first twenty shares; the
        request is logged as "stockpool" with the name. Other names have no
        answer.

0x0806  the system blocks: when the server pushes blocks (--push-blocks), the
        package of block_answers.sysblock_files as two pushed files (0x0505,
        sysblock.ini and sysblock.dat), which the client converts into its
        block files; logged as "sysblock". Otherwise no answer.

FRAMEPUSH sends the frame's other data answers to a site's live links:
0x0105 stock status values, 0x0408 block files (requester 0x6A36), 0x0708
formula and data files, 0x0811 / 0x0813 finance and ex-rights archives (the
pushed-file layout: name at 224, length at 416, data from 420).
"""

import struct

import file_answers
import finance_answers

PACKET_FINANCE = 0x0801
PACKET_EX_RIGHTS = 0x0803
PACKET_STATUS = 0x0105
PACKET_BLOCK = 0x0408
PACKET_SYSTEM_BLOCKS = 0x0806
PACKET_FORMULA = 0x0708
PACKET_FINANCE_FILE = 0x0811
PACKET_EX_RIGHTS_FILE = 0x0813
BLOCK_REQUESTER = 0x6A36
BLOCK_FILE_MAGIC = 888
STOCK_POOL_NAME = "系统股票池".encode("gbk")
STOCK_POOL_SIZE = 20
POOL_REQUEST_SIZE = 56   # up to the end of the name
HEAD_SIZE = 20

CONTROL_HELP = """\
FRAMEDATES                the dates of the last 0x0801 and 0x0803 requests;
                          -> OK finance exrights (-1 when none came)
FRAMEPUSH site status market code a b
                          push a 0x0105 stock status record; -> OK links
FRAMEPUSH site block name codes [requester]
                          push a 0x0408 block file (codes joined by ",",
                          written one a line; requester 0x6A36 by default)
FRAMEPUSH site file name text
                          push a 0x0708 formula or data file with the text
FRAMEPUSH site finance | exright
                          push the 0x0811 / 0x0813 archive of the synthetic files
"""
CONTROL_COMMANDS = ("FRAMEDATES", "FRAMEPUSH")

# Keys of the synthetic market (see market_model.py).
EX_RIGHTS_EVENTS = {
    (0x1101, b"990001"): [(20230612, 0.3, 0.0, 0.0, 0.25), (20240610, 0.0, 0.1, 4.5, 0.2)],
    (0x1201, b"390001"): [(20240520, -1.0, 0.0, 0.0, 0.0)],
}


def stock_key(market, code):
    return struct.pack("<H", market) + code[:6].ljust(6, b"\0")


def head(ptype, index=0, requester=0, count=0):
    return struct.pack("<HBBi8shh", ptype, index, 0, requester, b"\0" * 8, count, 0)


def finance_records(model):
    """{stock key, int32 1, 39 float32} of every listed share."""
    return [stock_key(sec.mtype, sec.code.encode("ascii")) + struct.pack("<i39f", 1, *model.finance(sec))
            for sec in model.listed(lambda sec: not sec.is_index)]


def finance_answer(model, index, requester):
    records = finance_records(model)
    return head(PACKET_FINANCE, index, requester, len(records)) + b"".join(records)


STATEMENT_TYPE = 20040401
STATEMENT_VERSION = 2
STATEMENTS_PER_SHARE = 8
STATEMENT_VALUES = 118


def statement_quarters(model, count=STATEMENTS_PER_SHARE):
    """(report date, publication date) of the last `count` quarters before the model's date, oldest
    first: a quarter's statement is published 25 days after its end."""
    import datetime
    ends = []
    year, month = model.date.year, model.date.month
    quarter = (month - 1) // 3          # the running quarter is not reported yet
    while len(ends) < count:
        quarter -= 1
        if quarter < 0:
            quarter, year = 3, year - 1
        end_month = quarter * 3 + 3
        end = datetime.date(year, end_month, 30 if end_month in (6, 9) else 31)
        ends.append(end)
    out = []
    for end in reversed(ends):
        published = end + datetime.timedelta(days=25)
        out.append((end.year * 10000 + end.month * 100 + end.day,
                    published.year * 10000 + published.month * 100 + published.day))
    return out


def statements_file(model):
    """hisfinance.dat of the model, the finance statement package: a 16-byte header {20040401, 0, 2,
    0}, then for every listed share its statements of the last 8 quarters (486 bytes: 6 code
    characters, report date, publication date, 118 float32: the model's 39 finance figures, the
    flows scaled to the quarter's share of the year and the amounts to the year as the 0x0802 finance
    history has them (finance_answers.report_values), then zeros)."""
    # Grown in place: adding to a bytes object copies all of it each time, which
    # made a market of 750 shares take minutes to start.
    out = bytearray(struct.pack("<4i", STATEMENT_TYPE, 0, STATEMENT_VERSION, 0))
    quarters = statement_quarters(model)
    for sec in model.listed(lambda sec: not sec.is_index):
        for report, published in quarters:
            # The figures the 0x0802 finance history gives for the same report.
            values = finance_answers.report_values(model, sec, report)
            values += [0.0] * (STATEMENT_VALUES - len(values))
            out += sec.code.encode("ascii")[:6].ljust(6, b"\0") + struct.pack("<ii118f", report, published, *values)
    return bytes(out)


def finance_file(model):
    """curfinance.fin of the model: a 16-byte header, then the 168-byte records."""
    return b"\0" * 16 + b"".join(finance_records(model))


def ex_rights_answer(index, requester):
    body = b""
    for (market, code), events in EX_RIGHTS_EVENTS.items():
        body += stock_key(market, code) + b"\0" * 8
        for event in events:
            body += struct.pack("<i4f", *event)
        body += struct.pack("<i", -1)
    body += struct.pack("<i", -1)
    packet = bytearray(head(PACKET_EX_RIGHTS, index, requester))
    struct.pack_into("<i", packet, 16, len(body))
    return bytes(packet) + body


def dates_of(server):
    dates = getattr(server, "frame_dates", None)
    if dates is None:
        dates = server.frame_dates = {}
    return dates


def stock_pool_answer(server, packet, index, requester):
    """The block file of the stock pool the request names; None for another name."""
    if len(packet) < POOL_REQUEST_SIZE:
        return None
    name = packet[24:56].split(b"\0", 1)[0]
    server.log("-", 0, "stockpool", PACKET_BLOCK, len(packet), requester, note=name.decode("gbk", "replace"))
    if name != STOCK_POOL_NAME:
        return None
    shares = server.model.listed(lambda sec: not sec.is_index)[:STOCK_POOL_SIZE]
    data = struct.pack("<i", BLOCK_FILE_MAGIC) + b"".join(
        stock_key(sec.mtype, sec.code.encode("ascii")) for sec in shares)
    packet = bytearray(block_packet(name, data, requester))
    packet[2] = index
    return [bytes(packet)]


def answer(server, packet):
    """Answers of 0x0801, 0x0803 and the stock pool (0x0408); None for other packets."""
    if len(packet) < HEAD_SIZE:
        return None
    ptype, index, _routing, requester = struct.unpack_from("<HBBi", packet)
    if ptype == PACKET_BLOCK and requester == BLOCK_REQUESTER:
        return stock_pool_answer(server, packet, index, requester)
    if ptype == PACKET_SYSTEM_BLOCKS:
        return system_block_answers(server)
    if ptype not in (PACKET_FINANCE, PACKET_EX_RIGHTS):
        return None
    date = struct.unpack_from("<i", packet, HEAD_SIZE)[0] if len(packet) >= HEAD_SIZE + 4 else 0
    dates_of(server)[ptype] = date
    if ptype == PACKET_FINANCE:
        return [finance_answer(server.model, index, requester)]
    return [ex_rights_answer(index, requester)]


def system_block_answers(server):
    """The system block package as two pushed files (0x0505, sysblock.ini then sysblock.dat)
    when the server pushes blocks; none otherwise."""
    if not getattr(server, "push_blocks", False):
        return []
    server.log("-", 0, "sysblock", PACKET_SYSTEM_BLOCKS, 0, 0)
    return [file_answers.file_answer(b"\0" * 16, name, server.files.get(name.decode("ascii"), b""))
            for name in (b"sysblock.ini", b"sysblock.dat")]


def status_packet(market, code, a, b):
    record = b"\0" * 16 + stock_key(market, code) + struct.pack("<ii", a, b)
    return head(PACKET_STATUS, count=1) + record


def block_packet(name, data, requester=BLOCK_REQUESTER):
    # The name takes the place of the head's count fields (offset 16).
    packet = bytearray(head(PACKET_BLOCK, requester=requester)[:16])
    packet += name[:32].ljust(32, b"\0") + struct.pack("<i", len(data))
    return bytes(packet) + data


def formula_packet(name, data):
    packet = bytearray(head(PACKET_FORMULA)) + b"\0" * 4
    packet += name[:256].ljust(256, b"\0") + struct.pack("<i", len(data))
    return bytes(packet) + data


def archive_packet(ptype, name, data):
    packet = bytearray(head(ptype)) + b"\0" * (224 - HEAD_SIZE)
    packet += name[:192].ljust(192, b"\0") + struct.pack("<i", len(data))
    return bytes(packet) + data


def control(server, command, raw, send):
    """Runs one of CONTROL_COMMANDS; raw is the command line's bytes (GBK names)."""
    words = raw.rstrip(b"\r\n").split(b" ")
    if command == "FRAMEDATES":
        dates = dates_of(server)
        send("OK %d %d\n" % (dates.get(PACKET_FINANCE, -1), dates.get(PACKET_EX_RIGHTS, -1)))
        return
    if len(words) < 3:
        raise ValueError("FRAMEPUSH site status|block|file|finance|exright ...")
    site = words[1].decode("ascii", "replace")
    kind = words[2].decode("ascii", "replace").lower()
    if kind == "status" and len(words) >= 7:
        packet = status_packet(int(words[3], 0), words[4], int(words[5]), int(words[6]))
    elif kind == "block" and len(words) >= 5:
        data = b"".join(code + b"\r\n" for code in words[4].split(b",") if code)
        requester = int(words[5], 0) if len(words) > 5 else BLOCK_REQUESTER
        packet = block_packet(words[3], data, requester)
    elif kind == "file" and len(words) >= 5:
        packet = formula_packet(words[3], b" ".join(words[4:]))
    elif kind == "finance":
        packet = archive_packet(PACKET_FINANCE_FILE, b"curfinance.fin", finance_file(server.model))
    elif kind == "exright":
        packet = archive_packet(PACKET_EX_RIGHTS_FILE, b"exright.dat", file_answers.exright_file())
    else:
        raise ValueError("FRAMEPUSH site status|block|file|finance|exright ...")
    send("OK %d\n" % server.push_to_site(site, packet))
