#!/usr/bin/env bash
# The test quote server's file answers: a 0x0505 request gets the named
# synthetic file in the answer layout the client stores, an unknown name gets
# nothing, pushed files keep any name, Notice.cfg and the prompt file are
# pushed from the model, and notices keep the item layout.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import struct, sys
import file_answers as fa
import quote_server as qs

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

def request(name, serial=7):
    req = bytearray(436)
    struct.pack_into("<HBBi", req, 0, 0x0505, serial, 0, 0x1234)
    req[228:228 + len(name)] = name
    return bytes(req)

server = qs.QuoteServer([])
for name in (b"exright.dat", b"CurFinance.fin", b"sysblock.ini", b"sysblock.dat", b"notice.txt"):
    answers = server.answer(request(name))
    a = answers[0] if answers else b""
    content = fa.synthetic_files()[name.decode().lower()]
    check("%s is answered" % name.decode(), len(answers) == 1)
    check("%s: head, name, count and bytes" % name.decode(),
          a[:2] == b"\x05\x05" and a[2] == 7 and struct.unpack_from("<i", a, 4)[0] == 0x1234
          and a[224:224 + len(name)] == name and struct.unpack_from("<i", a, 416)[0] == len(content)
          and a[420:] == content and a[16:32] == fa.stamp_of(content))
check("an unknown name gets no answer", server.answer(request(b"missing.ini")) == [])
check("no clientversion.ini by default (it would start the update check)",
      server.answer(request(b"clientversion.ini")) == [])
check("a short request gets no answer", server.answer(request(b"notice.txt")[:100]) == [])

# TREEFILE: the next file request is answered with the tree file as well, once.
sent = []
fa.control(server, "TREEFILE", b"TREEFILE InfoTree.ini 5b615d", lambda text: sent.append(text))
answers = server.answer(request(b"notice.txt", 9))
check("TREEFILE answers OK", sent == ["OK\n"])
check("the tree file follows the request's own answer",
      len(answers) == 2 and answers[1][:2] == b"\x05\x05" and answers[1][2] == 9
      and answers[1][224:237] == b"InfoTree.ini\0" and answers[1][420:] == b"[a]")
check("the tree file is answered once", len(server.answer(request(b"notice.txt"))) == 1)
fa.control(server, "TREEFILE", b"TREEFILE SelectStockTree.ini", lambda text: sent.append(text))
fa.control(server, "TREEFILE", b"TREEFILE -", lambda text: sent.append(text))
check("TREEFILE - forgets it", len(server.answer(request(b"missing.ini"))) == 0)
fa.control(server, "TREEFILE", b"TREEFILE SelectStockTree.ini", lambda text: sent.append(text))
answers = server.answer(request(b"missing.ini"))
check("an empty tree answer names the file",
      len(answers) == 1 and answers[0][224:243] == b"SelectStockTree.ini" and answers[0][416:420] == b"\0\0\0\0")

# exright.dat: blocks end with -1, the file with -1; the first event is 2007-05-12.
data = fa.exright_file()
date = struct.unpack_from("<I", data, 16)[0]
check("exright.dat packs 2007-05-12", (date >> 20, (date >> 16) & 15, (date >> 11) & 31) == (2007, 5, 12))
check("exright.dat ends with its mark", data[-4:] == b"\xff\xff\xff\xff")
check("curfinance.fin is whole records", (len(fa.curfinance_file()) - 16) % 168 == 0)

# Pushed answers keep any name; a notice item without text takes 77 bytes.
hostile = fa.file_answer(b"\0" * 16, b"..\\x.ini", b"x")
check("a pushed name is sent as given", hostile[224:232] == b"..\\x.ini")
notice = fa.notice_answer(3, [(20240101, 1, 1, b"t", b""), (20240101, 2, 2, b"u", b"abc")])
check("notice head", struct.unpack_from("<HH", notice, 16) == (3, 2))
check("an item without text takes 77 bytes", len(notice) == 20 + 77 + 79)

# PUSHFILE and PUSHNOTICE reach a logged-in link of the site.
import socket, time
server = qs.QuoteServer([], open_login=True)
site = server.open_site("push")
client = socket.create_connection(("127.0.0.1", site.port), timeout=60)
qs.send_frame(client, qs.HELLO, struct.pack("<Hi", 1, 0x0102) + bytes([5]) + b"guest")
qs.read_frame(client)                                   # the challenge
qs.send_frame(client, qs.AUTH, b"\0" * 32)
kind, _ = qs.read_frame(client)
check("the test client logs in", kind == qs.LOGIN_OK)
deadline = time.monotonic() + 60   # bounds a hang only
while not server.live_links("push") and time.monotonic() < deadline:
    time.sleep(0.05)
check("the server holds the live link", bool(server.live_links("push")))
said = []
fa.control(server, "PUSHFILE", b"PUSHFILE push C:\\x.ini 414243\n", said.append)
kind, body = qs.read_frame(client)
check("PUSHFILE answers OK 1", said == ["OK 1\n"])
check("the pushed file keeps its hostile name",
      kind == qs.PACKET and body[224:232] == b"C:\\x.ini" and body[420:] == b"ABC")
# Notice.cfg and the prompt file are pushed from the model and never answered to a request.
pushed = fa.push_only_files(server.model)
check("Notice.cfg names the model's date and count and opens the notice window (31 bytes or more)",
      str(server.model.date_number()).encode() in pushed["notice.cfg"]
      and str(len(server.model.listed())).encode() in pushed["notice.cfg"] and len(pushed["notice.cfg"]) >= 31)
check("the prompt is key;text with an address",
      pushed["infoprompt.txt"].startswith(b"P%d;" % server.model.date_number()) and b"http://" in pushed["infoprompt.txt"])
check("a request for Notice.cfg gets no answer", server.answer(request(b"Notice.cfg")) == [])
for name in (b"Notice.cfg", b"InfoPrompt.txt"):
    said = []
    fa.control(server, "PUSHFILE", b"PUSHFILE push " + name + b"\n", said.append)
    kind, body = qs.read_frame(client)
    check("PUSHFILE %s sends the model's file" % name.decode(),
          said == ["OK 1\n"] and body[224:224 + len(name) + 1] == name + b"\0"
          and body[420:] == pushed[name.decode().lower()])
said = []
fa.control(server, "PUSHNOTICE", b"PUSHNOTICE push 3 20240101 7 2 %s %s\n" % (b"t".hex().encode(), b"xyz".hex().encode()),
           said.append)
kind, body = qs.read_frame(client)
check("PUSHNOTICE sends one item", said == ["OK 1\n"] and struct.unpack_from("<HHii", body, 16) == (3, 1, 20240101, 7)
      and body[-3:] == b"xyz")
client.close()
sys.exit(1 if failures else 0)
PY
