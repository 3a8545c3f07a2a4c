"""File answers of the test quote server (Python 3 standard library only).

The client asks for a pushed file with a 0x0505 request (436 bytes: the
16-byte stamp of its copy at 20, the file name at 228, 192 bytes); the server
answers with the file from its set of synthetic files: the packet head, the
file's 16-byte stamp at 16, the source text at 32 (128 bytes), the name at 224
(192 bytes), the byte count at 416 and the bytes from 420. A name the set
does not hold gets no answer.

On command the server also pushes file answers under any name (hostile ones
too: the client must refuse them) and 0x0A08 commentary notices: notice id at
16, item count at 18, items {int32 first id, int32 second id, 64-byte title,
16-bit kind, 16-bit text length t, t bytes; 77 bytes when t is 0}.

Besides its set the server keeps two files that it only pushes (PUSHFILE
without content): Notice.cfg, the notice of the day (the model's date and its
securities' count), and InfoPrompt.txt, the information prompt ("key;text":
the key is "P" and the model's date, the text names an address). The client
asks for Notice.cfg at start-up; it gets no answer, so that the notice
window opens only when a test or a user pushes it.

Every file of the set is clearly made up.
"""

import hashlib
import os
import struct
import time

PACKET_FILE = 0x0505
PACKET_NOTICE = 0x0A08
FILE_NAME_AT = 228          # in the request
ANSWER_NAME_AT = 224        # in the answer
ANSWER_LENGTH_AT = 416
ANSWER_DATA_AT = 420
NAME_SIZE = 192

CONTROL_HELP = """\
PUSHFILE site name [hex]  push a 0x0505 file answer (name as given, any bytes; content
                          hex, else the synthetic or push-only file of that name:
                          Notice.cfg, InfoPrompt.txt) to the site's links; -> OK links
PUSHNOTICE site id first second kind title-hex text-hex
                          push a 0x0A08 notice of one item; -> OK links
FILES                     -> FILES names of the synthetic files, "|"-joined
TREEFILE name [hex]       the next 0x0505 request (the frame's periodic one) is answered,
                          besides its own answer, with a 0x0505 answer naming the tree
                          file (InfoTree.ini, SelectStockTree.ini; content hex, else
                          empty); "TREEFILE -" forgets it; -> OK
"""
CONTROL_COMMANDS = ("PUSHFILE", "PUSHNOTICE", "FILES", "TREEFILE")


def packed_date(year, month, day):
    return (year << 20) | (month << 16) | (day << 11)


def exright_file():
    """exright.dat as downloaded: per security a 16-byte head (stock key first),
    20-byte events {packed date, four floats}, the end mark -1; -1 ends the file."""
    blocks = [
        (0x1101, b"990001", [(packed_date(2007, 5, 12), 0.1, 0.0, 0.0, 0.2),
                             (packed_date(2010, 6, 30), 0.0, 0.3, 4.5, 0.0)]),
        (0x1201, b"390002", [(packed_date(2012, 7, 9), 0.5, 0.0, 0.0, 0.1)]),
    ]
    out = b""
    for mtype, code, events in blocks:
        out += struct.pack("<H6s8x", mtype, code)
        for date, a, b, c, d in events:
            out += struct.pack("<Iffff", date, a, b, c, d)
        out += struct.pack("<i", -1)
    return out + struct.pack("<i", -1)


def curfinance_file():
    """curfinance.fin as downloaded: a 16-byte header, then 168-byte records
    {stock key, 4 bytes, 39 floats}."""
    out = b"\0" * 16
    for mtype, code in ((0x1101, b"990001"), (0x1101, b"990002"), (0x1201, b"390001")):
        values = [float(i) + int(code[-1:]) for i in range(39)]
        out += struct.pack("<H6s4x", mtype, code) + struct.pack("<39f", *values)
    return out


def synthetic_files():
    """The set of files the server answers 0x0505 with, by lower-case name."""
    gbk = lambda text: text.encode("gbk")
    files = {
        "notice.txt": gbk("模拟公告：这是测试服务器的示例公告。\r\n"),
        # No clientversion.ini: the client takes a delivered one for a new
        # version and runs the user's update check, which answers at every
        # start; a test that wants it serves it from a folder (load_files).
        # The system block package: categories as sections, "name=start,count"
        # into the 12-byte entries {stock key, 4 unused bytes} of the .dat; the
        # synthetic market's server makes it from its model (block_answers.py).
        "sysblock.ini": gbk("[系统板块]\r\n模拟板块=0,2\r\n"),
        "sysblock.dat": b"".join(struct.pack("<H6s4x", 0x1101, code) for code in (b"990001", b"990002")),
        "exright.dat": exright_file(),
        "curfinance.fin": curfinance_file(),
    }
    return files


PROMPT_FILE = "InfoPrompt.txt"


def push_only_files(model):
    """The files the server only pushes, by lower-case name: Notice.cfg and the prompt file."""
    date = model.date_number() if model is not None else 0
    count = len(model.listed()) if model is not None else 0
    notice = "模拟公告：%d 测试服务器的模拟市场共有 %d 只证券，行情均为模拟数据。\r\n" % (date, count)
    prompt = "P%d;模拟资讯提示：%d 有新的模拟资讯，详见 http://127.0.0.1/info/prompt.htm" % (date, date)
    return {"notice.cfg": notice.encode("gbk"), PROMPT_FILE.lower(): prompt.encode("gbk")}


def load_files(folder=None, made=None):
    """The synthetic set with the made files (name -> bytes) in place of its own, and the
    files of a folder (if given) added or replacing."""
    files = synthetic_files()
    files.update(made or {})
    if folder:
        for name in os.listdir(folder):
            path = os.path.join(folder, name)
            if os.path.isfile(path):
                with open(path, "rb") as handle:
                    files[name.lower()] = handle.read()
    return files


def stamp_of(content):
    return hashlib.md5(content).digest()


def file_answer(head, name, content):
    """A 0x0505 answer: head (16 bytes: type, serial, requester, key), stamp, name, count, bytes."""
    head = (struct.pack("<H", PACKET_FILE) + bytes(head[2:16]) + b"\0" * 16)[:16]
    answer = bytearray(ANSWER_DATA_AT)
    answer[0:16] = head
    answer[16:32] = stamp_of(content)
    answer[ANSWER_NAME_AT:ANSWER_NAME_AT + min(len(name), NAME_SIZE)] = name[:NAME_SIZE]
    struct.pack_into("<i", answer, ANSWER_LENGTH_AT, len(content))
    return bytes(answer) + content


def answer_file_request(request, files, server=None):
    """Answers of a 0x0505 request (none for an unknown or short one); a tree
    file set with TREEFILE answers the request too, once."""
    if len(request) < FILE_NAME_AT + 1:
        return []
    answers = []
    name = request[FILE_NAME_AT:FILE_NAME_AT + NAME_SIZE].split(b"\0")[0]
    content = files.get(name.decode("gbk", "replace").lower())
    if content is not None:
        answers.append(file_answer(request[:16], name, content))
    tree = getattr(server, "tree_answer", None)
    if tree is not None:
        server.tree_answer = None
        answers.append(file_answer(request[:16], tree[0], tree[1]))
    return answers


def notice_answer(notice_id, items):
    """A 0x0A08 answer of items (first, second, kind, title bytes, text bytes)."""
    body = b""
    for first, second, kind, title, text in items:
        body += struct.pack("<ii64sHH", first, second, title[:64], kind, len(text)) + (text or b"\0")
    head = struct.pack("<HBBi8sHH", PACKET_NOTICE, 0, 0, 0, b"\0" * 8, notice_id, len(items))
    return head + body


def control(server, command, raw, send):
    """Runs one of CONTROL_COMMANDS; raw is the command line's bytes."""
    words = raw.rstrip(b"\r\n").split(b" ")
    if command == "FILES":
        send("FILES %s\n" % "|".join(sorted(server.files)))
        return
    if command == "TREEFILE":
        if words[1] == b"-":
            server.tree_answer = None
        else:
            server.tree_answer = (words[1], bytes.fromhex(words[2].decode("ascii")) if len(words) > 2 else b"")
        send("OK\n")
        return
    site = words[1].decode("ascii", "replace")
    if command == "PUSHFILE":
        name = words[2]
        if len(words) > 3:
            content = bytes.fromhex(words[3].decode("ascii"))
        else:
            key = name.decode("gbk", "replace").lower()
            content = server.files.get(key)
            if content is None:
                content = push_only_files(getattr(server, "model", None)).get(key, b"")
        packet = file_answer(b"\0" * 16, name, content)
    else:
        notice_id, first, second, kind = (int(w) for w in words[2:6])
        title = bytes.fromhex(words[6].decode("ascii")) if len(words) > 6 else b""
        text = bytes.fromhex(words[7].decode("ascii")) if len(words) > 7 else b""
        packet = notice_answer(notice_id, [(first, second, kind, title, text)])
    send("OK %d\n" % server.push_to_site(site, packet))
