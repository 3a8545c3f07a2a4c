"""After-hours information index answers of the test quote server (Python 3
standard library only).

The K-line page of a day chart asks once per security for the index of its
after-hours items with a 0x0502 request (420 bytes: type, index, routing
byte, requester, key at 8, the source text at 36, 128 bytes, whose key
format is "%s盘后资讯路径"). The server answers the security 990001 of the
Shanghai market (0x1101): the request's head echoed (type, index, routing
byte, requester, key), the source text at 32, int32 data length at 416 and
from 420 two index records of 256 bytes {3 bytes, int32 date, int32 id,
title 64, file 80, int32 offset, int32 length, 91 bytes, int16 link}, dated
the second newest and the tenth newest of its day bars. Other securities get
the same answer with no record (the page then marks no bar); other key
formats are left to the information answers (info_answers.py).
"""

import struct

from quote_records import key_of

PACKET_INFO_INDEX = 0x0502
REQUEST_SIZE = 420
SOURCE_OFFSET = 36
SOURCE_SIZE = 128
ANSWER_SOURCE_OFFSET = 32
ANSWER_LENGTH_OFFSET = 416
RECORD_SIZE = 256
AFTER_HOURS_FORMAT = "%s盘后资讯路径".encode("gbk")
ITEM_SECURITY = (0x1101, "990001")
DAY_KIND = 0x10
# The day bars (counted from the newest, 1 = newest) that carry an item.
ITEM_BARS = (2, 10)


def index_record(date, number, title, path):
    record = bytearray(RECORD_SIZE)
    struct.pack_into("<ii", record, 3, date, number)
    title_bytes = title.encode("gbk")[:63]
    record[11:11 + len(title_bytes)] = title_bytes
    path_bytes = path.encode("gbk")[:79]
    record[75:75 + len(path_bytes)] = path_bytes
    struct.pack_into("<h", record, RECORD_SIZE - 2, 267)
    return bytes(record)


def item_dates(model):
    """The dates (yyyymmdd) of the day bars of 990001 that carry an item."""
    bars = model.kline_bars(model.security(ITEM_SECURITY), DAY_KIND, 0, max(ITEM_BARS))
    return [bars[-n][0] for n in ITEM_BARS if n <= len(bars)]


def answer(server, packet):
    """The answer of an after-hours index request, or None when the packet is none of ours."""
    (ptype,) = struct.unpack_from("<H", packet)
    if ptype != PACKET_INFO_INDEX or len(packet) < REQUEST_SIZE:
        return None
    source = packet[SOURCE_OFFSET:SOURCE_OFFSET + SOURCE_SIZE]
    if AFTER_HOURS_FORMAT not in source:
        return None
    data = b""
    if key_of(packet[8:16]) == ITEM_SECURITY:
        data = b"".join(index_record(date, i + 1, "模拟盘后资讯%d" % (i + 1), "info\\%d.txt" % date)
                        for i, date in enumerate(item_dates(server.model)))
    head = bytearray(ANSWER_LENGTH_OFFSET + 4)
    head[0:16] = packet[0:16]
    head[ANSWER_SOURCE_OFFSET:ANSWER_SOURCE_OFFSET + SOURCE_SIZE] = source
    struct.pack_into("<i", head, ANSWER_LENGTH_OFFSET, len(data))
    return [bytes(head) + data]
