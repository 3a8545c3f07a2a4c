"""Answers of the test quote server to the web dialog's requests (Python 3 standard library only).

0x0B30  add account (190 bytes): logged as "add-account" with its fields
        (branch, user, limit, overtime, comment; the password only as
        "password=<n> bytes", never its text) and answered with the 20-byte
        head echoed and the status 1 (accepted) at 16. A request of another
        length is logged as "add-account-refused" and not answered.
type 9  express request: int32 part count at 16, 260-byte name slots from 20.
        The answer is a file answer of type 9 holding one record per named
        part, in order, each named as asked: the express text of that name
        for the model's date (its securities' count and the name).
type 8  download-index request (276 bytes): the index value from 16. The
        answer is a file answer of type 8 whose first record is the index
        page named as the value asked for, then "a:b" (a name no file may
        carry) and "..\\index.htm" (a name that leaves the folder): the
        client must store those two under a safe name of its own, or not at
        all.

File answer: 20-byte head (the type, the request serial at 2), int32 record
count at 16, then records {char name[260], int32 length, content, one byte}.
Every text is made up.
"""

import struct

PACKET_ADD_USER = 0x0B30
ADD_USER_SIZE = 190
TYPE_DOWNLOAD_INDEX = 8
TYPE_EXPRESS = 9
DOWNLOAD_INDEX_SIZE = 276
NAME_SLOT = 260
HEAD = 20
# Names the download-index answer adds after its page: the client must not
# write either of them as it stands.
HOSTILE_INDEX_NAMES = (b"a:b", b"..\\index.htm")
MAX_PARTS = 64


def text_field(packet, at, size):
    return packet[at:at + size].split(b"\0", 1)[0]


def file_record(name, content):
    return name[:NAME_SLOT - 1].ljust(NAME_SLOT, b"\0") + struct.pack("<i", len(content)) + content + b"\0"


def file_answer(ptype, serial, records):
    head = struct.pack("<HB13xi", ptype, serial, len(records))
    return head + b"".join(file_record(name, content) for name, content in records)


def model_line(server):
    model = server.model
    date = model.date_number() if model is not None else 0
    count = len(model.listed()) if model is not None else 0
    return date, count


def express_text(server, name):
    date, count = model_line(server)
    text = "模拟快讯 %d：%s（模拟市场共 %d 只证券）\r\n" % (date, name.decode("gbk", "replace"), count)
    return text.encode("gbk")


def index_page(server, value):
    date, count = model_line(server)
    page = ("<html><head><title>模拟下载索引</title></head><body><p>%s</p><p>%d 模拟市场 %d 只证券</p>"
            "</body></html>" % (value.decode("gbk", "replace"), date, count))
    return page.encode("gbk")


def log_add_user(server, packet):
    branch = packet[18]
    user = text_field(packet, 23, 16).decode("gbk", "replace")
    password_length = len(text_field(packet, 39, 16))
    limit, overtime = packet[56], packet[57]
    comment = text_field(packet, 62, 128).decode("gbk", "replace")
    note = "branch=%d user=%s password=%d bytes limit=%d overtime=%d comment=%s" % (
        branch, user, password_length, limit, overtime, comment)
    server.log("-", 0, "add-account", PACKET_ADD_USER, len(packet), 0, note=note)


def answer(server, packet):
    """Answers of a web-dialog request; None for other packets."""
    if len(packet) < HEAD:
        return None
    (ptype,) = struct.unpack_from("<H", packet)
    serial = packet[2]
    if ptype == PACKET_ADD_USER:
        if len(packet) != ADD_USER_SIZE:
            server.log("-", 0, "add-account-refused", ptype, len(packet))
            return []
        log_add_user(server, packet)
        return [packet[:16] + struct.pack("<i", 1)]
    if ptype == TYPE_EXPRESS:
        (count,) = struct.unpack_from("<i", packet, 16)
        names = []
        for i in range(max(0, min(count, MAX_PARTS))):
            at = HEAD + i * NAME_SLOT
            if at + NAME_SLOT > len(packet):
                break
            name = text_field(packet, at, NAME_SLOT)
            if name:
                names.append(name)
        server.log("-", 0, "express-request", ptype, len(packet), 0, note=str(len(names)))
        return [file_answer(TYPE_EXPRESS, serial, [(n, express_text(server, n)) for n in names])]
    if ptype == TYPE_DOWNLOAD_INDEX and len(packet) == DOWNLOAD_INDEX_SIZE:
        value = text_field(packet, 16, NAME_SLOT)
        server.log("-", 0, "download-index-request", ptype, len(packet), 0,
                   note=value.decode("gbk", "replace"))
        page = index_page(server, value)
        records = [(value, page)] + [(name, page) for name in HOSTILE_INDEX_NAMES]
        return [file_answer(TYPE_DOWNLOAD_INDEX, serial, records)]
    return None
