#!/usr/bin/env bash
# The test quote server's notices and pushes: 0x0206 with a link id, 0x0104
# prompts, 0x010E moves and 0x0405 settings files (plain or forced) in the
# layouts the client reads, pushed on command to a logged-in link.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import socket, struct, sys, time
import notice_answers as na
import quote_server as qs

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

p = na.timer_packet(258)
check("0x0206 carries the link id as its count", len(p) == 20 and struct.unpack_from("<Hh", p, 0)[0] == 0x0206
      and struct.unpack_from("<h", p, 16)[0] == 258)
p = na.prompt_packet("密码错误".encode("gbk"))
check("0x0104 carries length and text", struct.unpack_from("<i", p, 16)[0] == 8 and p[20:] == "密码错误".encode("gbk"))
p = na.move_packet(b"127.0.0.1", 7001)
check("0x010E is 52 bytes with address, port and valid flag",
      len(p) == 52 and p[20:29] == b"127.0.0.1" and struct.unpack_from("<Hh", p, 40) == (7001, 1))
p = na.config_packet(b"Site.ini", b"[a]\r\nb=1\r\n")
check("a plain 0x0405 names its file and carries the text",
      p[20:28] == b"Site.ini" and struct.unpack_from("<i", p, 276)[0] == 10 and p[280:] == b"[a]\r\nb=1\r\n")
p = na.config_packet(b"Site.ini", b"[a]\r\nb=1\r\n", forced=True)
check("a forced 0x0405 carries the force switch", na.FORCED_TEXT in p[280:]
      and struct.unpack_from("<i", p, 276)[0] == len(p) - 280)

server = qs.QuoteServer([], open_login=True)
site = server.open_site("notices")
client = socket.create_connection(("127.0.0.1", site.port), timeout=60)
qs.send_frame(client, qs.HELLO, struct.pack("<Hi", 1, 0x0102) + bytes([5]) + b"guest")
qs.read_frame(client)
qs.send_frame(client, qs.AUTH, b"\0" * 32)
kind, _ = qs.read_frame(client)
check("the test client logs in", kind == qs.LOGIN_OK)
deadline = time.monotonic() + 60   # bounds a hang only
while not server.live_links("notices") and time.monotonic() < deadline:
    time.sleep(0.05)
check("the server holds the live link", bool(server.live_links("notices")))
for line, wanted in ((b"PUSHTIMER notices 264\n", (0x0206, 52 - 32)),
                     (b"PUSHPROMPT notices " + "你好".encode("gbk").hex().encode() + b"\n", (0x0104, 24)),
                     (b"PUSHMOVE notices 127.0.0.1 7002 0\n", (0x010E, 52)),
                     (b"PUSHCONFIG notices FORCED x.ini 5b615d0d0a\n", (0x0405, None))):
    said = []
    na.control(server, line.split(b" ")[0].decode(), line, said.append)
    kind, body = qs.read_frame(client)
    ok = said == ["OK 1\n"] and kind == qs.PACKET and struct.unpack_from("<H", body)[0] == wanted[0]
    if wanted[1] is not None:
        ok = ok and len(body) == wanted[1]
    check("%s reaches the link" % line.split(b" ")[0].decode(), ok)
said = []
try:
    na.control(server, "PUSHCONFIG", b"PUSHCONFIG notices SOMETIMES x.ini 00\n", said.append)
    check("an unknown mode is refused", False)
except ValueError:
    check("an unknown mode is refused", said == [])
client.close()
sys.exit(1 if failures else 0)
PY
