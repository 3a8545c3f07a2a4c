#!/usr/bin/env bash
# The test quote server's answers to the web dialog: a 190-byte 0x0B30 is
# logged with its fields (never the password's text) and acknowledged, one
# of another length refused; an express request (type 9) is answered with a
# file record per named part in order; a download-index request (type 8)
# with the index page under the value asked for, then the records "a:b" and
# "..\index.htm" that the client must not write as they stand; each record
# is name[260], int32 length, content and one byte.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import struct
import quote_server as qs
import webdialog_answers as wa

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

def records(answer):
    (count,) = struct.unpack_from("<i", answer, 16)
    out, at = [], 20
    for _ in range(count):
        name = answer[at:at + 260].split(b"\0", 1)[0]
        (length,) = struct.unpack_from("<i", answer, at + 260)
        out.append((name, answer[at + 264:at + 264 + length]))
        at += 265 + length
    return out, at

server = qs.QuoteServer(qs.synthetic_market(), False)
date = server.model.date_number()

add = bytearray(190)
struct.pack_into("<HB", add, 0, 0x0B30, 7)
struct.pack_into("<h", add, 16, 1)
add[18] = 2
add[23:39] = b"abcdefghijklmnop"          # 16 characters, no terminator
add[39:45] = b"s3cret"
add[56], add[57] = 3, 30
add[62:62 + 8] = "模拟备注".encode("gbk")
(a,) = server.answer(bytes(add))
check("0x0B30 acknowledged: head echoed, status 1", a[:16] == bytes(add[:16]) and struct.unpack_from("<i", a, 16)[0] == 1)
line = [l for l in server.log_lines if " add-account " in l]
check("0x0B30 fields logged", len(line) == 1 and "branch=2 user=abcdefghijklmnop" in line[0]
      and "limit=3 overtime=30 comment=模拟备注" in line[0] and "password=6 bytes" in line[0])
check("the password's text is never logged", not any("s3cret" in l for l in server.log_lines))
check("a 0x0B30 of another length is refused", server.answer(bytes(add) + b"\0") == []
      and server.count("add-account-refused") == 1)

names = [b"express\\a.txt", b"b.txt", b"c.txt", b"..\\evil.txt"]
express = bytearray(20 + len(names) * 260 + 280)
struct.pack_into("<HB", express, 0, 9, 42)
struct.pack_into("<i", express, 16, len(names))
for i, n in enumerate(names):
    express[20 + i * 260:20 + i * 260 + len(n)] = n
(a,) = server.answer(bytes(express))
got, end = records(a)
check("express answer: type 9, serial echoed", struct.unpack_from("<HB", a) == (9, 42))
check("one record per named part, in order", [n for n, _ in got] == names and end == len(a))
check("each text derives from the model's date", all(("%d" % date).encode() in c for _, c in got))

index = bytearray(276)
struct.pack_into("<HB", index, 0, 8, 43)
index[16:16 + 9] = b"index.htm"
(a,) = server.answer(bytes(index))
got, end = records(a)
check("download-index answer: type 8, the page first, then the two names to refuse",
      struct.unpack_from("<HB", a) == (8, 43) and [n for n, _ in got] == [b"index.htm", b"a:b", b"..\\index.htm"]
      and end == len(a))
check("the index page names the model's date", ("%d" % date).encode() in got[0][1])
check("a download-index request of another length is not answered", server.answer(bytes(index[:200])) in (None, []))
raise SystemExit(1 if failures else 0)
PY
