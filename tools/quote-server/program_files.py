"""The program files of the update prompt (type 0x0401; Python 3 standard
library only).

Request (288 bytes): the packet head with the requester key at 4, the file
name from 32 (256 bytes, NUL-padded). Answer: the request's head, the
declared SHA-256 of the update's setup program as 64 hexadecimal digits at
32 (zeros until UPDATESETUP names one), the data length (uint32) at 276 and
the file's bytes from 280. The set:

  x.ini         a configuration update: [站点公共信息] 当前版本号 2.1 and
                keys of [行情] to merge
  y.ini         a forced one (强制使用服务器配置=1): it replaces the local
                file whole
  z.ini         an "old" one (是否为旧的版本=1): never applied
  a.exe         a program (never merged)
  lastPage.pgn  the last page (never merged)

A name the set does not hold is answered with no data (length 0). The
server logs "program-file" with the name as note.
"""

import struct

PACKET_PROGRAM_FILE = 0x0401
REQUEST_SIZE = 288
NAME_AT = 32
NAME_SIZE = 256
DIGEST_AT = 32
LENGTH_AT = 276
DATA_AT = 280

CONTROL_HELP = """\
UPDATESETUP hex|-         the setup digest the 0x0401 answers declare (64 hex digits; "-" none)
UPDATEFILES normal|twice|overrun
                          twice: the first answer of a request batch goes out twice (the
                          second finds its name no longer pending); overrun: the data
                          lengths run past the bytes sent
"""
CONTROL_COMMANDS = ("UPDATESETUP", "UPDATEFILES")


def gbk(text):
    return text.encode("gbk")


FILES = {
    "x.ini": gbk("[站点公共信息]\r\n当前版本号=2.1\r\n[行情]\r\n主站=模拟主站\r\n刷新=5\r\n"),
    "y.ini": gbk("[站点公共信息]\r\n当前版本号=3.0\r\n强制使用服务器配置=1\r\n[全部]\r\n替换=是\r\n"),
    "z.ini": gbk("[站点公共信息]\r\n当前版本号=1.0\r\n是否为旧的版本=1\r\n[旧]\r\n键=旧值\r\n"),
    "a.exe": b"MZ" + bytes(62),
    "lastpage.pgn": gbk("模拟页面"),
}


def file_answer(server, packet):
    name = packet[NAME_AT:NAME_AT + NAME_SIZE].split(b"\0", 1)[0]
    data = FILES.get(name.decode("gbk", "replace").lower(), b"")
    mode = getattr(server, "program_file_mode", "normal")
    digest = getattr(server, "setup_digest", b"")
    out = bytearray(DATA_AT)
    out[0:20] = packet[0:20]
    out[DIGEST_AT:DIGEST_AT + len(digest)] = digest
    struct.pack_into("<I", out, LENGTH_AT, len(data) + (16 if mode == "overrun" and data else 0))
    server.log("-", 0, "program-file", PACKET_PROGRAM_FILE, len(packet), len(data),
               note=name.decode("gbk", "replace"))
    return bytes(out) + data


def answer(server, packet):
    """Answers of a 0x0401 request; None for other packets."""
    if len(packet) < 20 or struct.unpack_from("<H", packet)[0] != PACKET_PROGRAM_FILE:
        return None
    if len(packet) < REQUEST_SIZE:
        return []
    reply = file_answer(server, packet)
    with server.lock:
        twice = getattr(server, "program_file_mode", "normal") == "twice" and \
            not getattr(server, "program_file_doubled", False)
        if twice:
            server.program_file_doubled = True
    return [reply, reply] if twice else [reply]


def control(server, command, raw, send):
    words = raw.rstrip(b"\r\n").split(b" ")
    value = words[1].decode("ascii", "replace") if len(words) > 1 else ""
    if command == "UPDATESETUP":
        if value != "-" and (len(value) != 64 or any(c not in "0123456789abcdefABCDEF" for c in value)):
            raise ValueError("UPDATESETUP hex|-")
        server.setup_digest = b"" if value == "-" else value.encode("ascii")
    else:
        if value not in ("normal", "twice", "overrun"):
            raise ValueError("UPDATEFILES normal|twice|overrun")
        server.program_file_mode = value
        server.program_file_doubled = False
    send("OK\n")
