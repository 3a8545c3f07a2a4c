#!/usr/bin/env python3
"""Writes the crafted inputs of the fuzz targets' saved cases again:
    python3 tests/fuzz/targets/cases/make-crafted.py
Each is a hostile shape that the ordinary tests of the packet road met once
(composites of compressed market-initialisation parts, parts that together
inflate past the budget of one packet, many small compressed parts, frame
headers of 64 MiB and 2 GiB, names that leave their folder); the
inputs the fuzzer finds sit beside them as <kind>-<input>.bin."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

COMPRESSED, COMPOSITE, MARKET_INIT = 0x8001, 0x8FFE, 0x0101


def head(wtype, count, option=0, requester=0x1234):
    # type, request index, routing, requester, key (market, code), count, option
    return struct.pack("<HBBi H6s hh", wtype, 3, 0, requester, 0x1101, b"600000", count, option)


def answer(wtype, payload):
    return head(wtype, 1) + payload


def compressed(inner, packed_delta=0, unpacked_delta=0):
    packed = zlib.compress(inner, 9)
    return struct.pack("<HHii", COMPRESSED, 0, len(packed) + packed_delta, len(inner) + unpacked_delta) + packed


def composite(parts):
    b = head(COMPOSITE, len(parts))[:18]
    for p in parts:
        b += struct.pack("<h", len(p))
    return b + b"".join(parts)


def market_init(size):
    # A market-initialisation answer of the given size: a header and zeros.
    return answer(MARKET_INIT, bytes(size - 20))


def save(target, name, data):
    folder = os.path.join(HERE, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


MiB = 1024 * 1024
cases = {
    # Four parts of 16 MiB each: exactly the budget of one packet.
    "composite-of-compressed-0101-at-budget.bin": composite([compressed(market_init(16 * MiB)) for _ in range(4)]),
    # Six: the fifth and sixth are dropped with one report.
    "composite-of-compressed-0101-past-budget.bin": composite([compressed(market_init(16 * MiB)) for _ in range(6)]),
    # A compressed answer that states 100 bytes and inflates to 64 MiB.
    "compressed-0101-understating.bin": compressed(market_init(64 * MiB), 0, -(64 * MiB - 100)),
    # 1,500 compressed parts of 32 bytes each.
    "many-small-compressed-parts.bin": composite([compressed(answer(0x0301, bytes(12))) for _ in range(1500)]),
    # A composite whose parts are composites of compressed market answers.
    "nested-composites-of-compressed-0101.bin": composite(
        [composite([compressed(market_init(1024)), compressed(market_init(2048))]) for _ in range(8)]),
    # A compressed answer stating 2 GiB unpacked.
    "compressed-stating-2gib.bin": compressed(market_init(64), 0, 0x7FFFFFFF - 64),
}
for target in ("packet.dispatch", "packet.split", "packet.unpack"):
    for name, data in cases.items():
        if target == "packet.unpack" and not name.startswith("compressed"):
            continue
        save(target, name, data)

# The information editor: an item nested 10,000 deep (the filter walks it
# without running out of stack) and references cut off by the end.
save("html.editorfilter", "nested-10000-deep.bin", b"<html><body>" + b"<custom><div><b>" * 10000 + b"x")
save("html.editorfilter", "header-cells-in-nested-rows.bin", b"<table><tr><th><table><tr><th>x</table></table>" * 50)
save("text.editortext", "reference-cut-at-end.bin", b"&#x4E2D;&#x4")
# Pasted HTML nested 10,000 deep, and fragment offsets past the end.
save("html.editorpaste", "nested-10000-deep.bin", b"StartFragment:20\r\n<!--StartFragment-->" + b"<b><i>" * 10000 + b"x")
save("html.editorpaste", "offsets-past-the-end.bin", b"StartFragment:00000040\r\nEndFragment:99999999\r\nx")

# The server's stream: frame headers that claim more than may come.
WIRE_CHALLENGE, WIRE_LOGIN_OK, WIRE_PACKET = 2, 4, 6


def frame(kind, body, claimed=None):
    return struct.pack("<IB", claimed if claimed is not None else len(body) + 1, kind) + body


CHALLENGE = frame(WIRE_CHALLENGE, b"\x01" + bytes(32))
LOGIN = CHALLENGE + frame(WIRE_LOGIN_OK, bytes(64))
for name, data in {
    # Before the login: a challenge that claims 64 MiB, then nothing.
    "64mib-header-before-login.bin": frame(WIRE_CHALLENGE, b"", 64 * MiB),
    # A login answer one byte past its bound, and a challenge past its own.
    "login-answer-past-its-bound.bin": CHALLENGE + frame(WIRE_LOGIN_OK, b"", 1 * MiB + 2),
    "challenge-past-its-bound.bin": frame(WIRE_CHALLENGE, b"", 4 * 1024 + 2),
    # After the login: a packet of 64 MiB exactly (taken), one that claims
    # 2 GiB, and a length of 0 (no kind byte).
    "64mib-packet-after-login.bin": LOGIN + frame(WIRE_PACKET, bytes(16), 64 * MiB),
    "2gib-header-after-login.bin": LOGIN + frame(WIRE_PACKET, bytes(16), 0x80000000),
    "zero-length-after-login.bin": LOGIN + frame(WIRE_PACKET, b"", 0) + bytes(8),
}.items():
    save("wire.frames", name, data)

# Names of downloaded files that would leave their folder or name a device.
for name, text in {
    "parent-folder.bin": b"..\\..\\Torqu.exe",
    "parent-folder-slashes.bin": b"F10/../../x.txt",
    "drive-relative.bin": b"C:Windows\\x.dll",
    "full-path.bin": b"C:\\Windows\\x.dll",
    "network-path.bin": b"\\\\host\\share\\x",
    "device-names.bin": b"F10\\CON\\aux.txt",
    "stream-name.bin": b"x.txt:hidden",
    "trailing-dot-and-space.bin": b"a.\\b \\c",
    "lead-byte-eats-separator.bin": b"\x81\\..\\x",
    "very-long.bin": b"a\\" * 4000 + b"x",
}.items():
    save("name.download", "hostile-" + name, text)

# The page store with many bad definitions (no 页面ID, 页面ID=0, split pages
# without their page file) among good pages and pages of groups 1..20: the
# lookups of its pages once rewrote the whole store for each bad page.
def page_store(count):
    lines = []
    for i in range(count):
        kind = i % 8
        if kind in (0, 1, 2):
            lines += ["[坏页%03d]" % i, "描述=没有页面ID", "快键=.%d" % i]
        elif kind == 3:
            lines += ["[零页%03d]" % i, "页面ID=0", "描述=类型为零"]
        elif kind == 4:
            lines += ["[拆分%03d]" % i, "页面ID=26043", "描述=没有页面文件"]
        elif kind == 5:
            lines += ["[好页%03d]" % i, "页面ID=26201", "快键=.%d" % (600 + i), "打开代码=600000,000001",
                      "打开类型=4352", "所属组别=0"]
        elif kind == 6:
            lines += ["[组页%03d]" % i, "所属组别=%d" % (1 + i % 20), "描述=保留"]
        else:
            lines += ["[坏组%03d]" % i, "所属组别=21", "描述=组外"]
    return ("\r\n".join(lines) + "\r\n").encode("gbk")


save("file.pagestore", "many-bad-pages.bin", page_store(96))
