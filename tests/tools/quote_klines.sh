#!/usr/bin/env bash
# The test quote server's K-line road: a 0x0402 request of the K-line page
# (44 bytes) is answered with the newest wanted base bars ending before the
# bars held, 0x0206 once none are left; the requests are kept for checks.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import struct, sys
import quote_server as qs

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

KEY = struct.pack("<H6s", 0x1101, b"600000")
def request(held, wanted, kind, multiplier=1, serial=7, requester=0x1234):
    head = struct.pack("<HBBi8shh", 0x0402, serial, 0, requester, KEY, 3, 0x0080)
    return head + struct.pack("<HHiHH8si", multiplier, 0, held, wanted, kind, KEY, 0)

def bars(answer):
    (count,) = struct.unpack_from("<i", answer, 16)
    return [struct.unpack_from("<IiiiiiIi", answer, 20 + 32 * i) for i in range(count)]

server = qs.QuoteServer([], open_login=True)
said = []
import kline_answers as ka
def command(line):
    del said[:]
    ka.control(server, line.split(" ")[0], line.encode() + b"\n", said.append)
    return said[0].strip()

check("KLINEBARS sets the history", command("KLINEBARS 100 20080520") == "OK")
(a,) = server.answer(request(0, 80, 0x10))
day = bars(a)
check("a day request is answered with 80 bars of 32 bytes", struct.unpack_from("<H", a)[0] == 0x0402
      and len(a) == 20 + 80 * 32 and len(day) == 80)
check("the head echoes index, requester and key", a[2] == 7 and a[4:8] == struct.pack("<i", 0x1234) and a[8:16] == KEY)
check("the newest day bar is the history's end", day[-1][0] == 20080520)
check("day bars rise by date and fall on weekdays", all(x[0] < y[0] for x, y in zip(day, day[1:]))
      and all(__import__("datetime").date(b[0] // 10000, b[0] // 100 % 100, b[0] % 100).weekday() < 5 for b in day))
check("prices are sound", all(b[3] <= min(b[1], b[4]) and b[2] >= max(b[1], b[4]) and b[4] > 0 for b in day))
(older,) = server.answer(request(80, 80, 0x10))
check("older bars end before the bars held", len(bars(older)) == 20 and bars(older)[-1][0] < day[0][0]
      and bars(older)[-1][1:] == bars(server.answer(request(0, 100, 0x10))[0])[19][1:])
(none,) = server.answer(request(100, 80, 0x10))
check("none left: 0x0206 with the head only", struct.unpack_from("<H", none)[0] == 0x0206 and len(none) == 20)
(held,) = server.answer(request(-1, 80, 0x10))
check("held -1 (the server said no more): 0x0206", struct.unpack_from("<H", held)[0] == 0x0206)
server.model.set_points(241)      # the day's close: today's last minute bar ends at 15:00
(m1,) = server.answer(request(0, 3, 0xC0, multiplier=5))
check("1-minute bars end the session at 15:00", [b[0] for b in bars(m1)] == [1805201458, 1805201459, 1805201500])
(m5,) = server.answer(request(0, 25, 0x30))
check("5-minute bars skip the lunch break", [b[0] % 10000 for b in bars(m5)][:2] == [1130, 1305]
      and bars(m5)[-1][0] == 1805201500)
(bad,) = server.answer(request(0, 80, 0x20))
check("an unknown kind gets 0x0206", struct.unpack_from("<H", bad)[0] == 0x0206)
(short,) = server.answer(request(0, 80, 0x10)[:30])
check("a short request gets 0x0206", struct.unpack_from("<H", short)[0] == 0x0206)
last = command("KLINELAST").split(" ")
check("KLINELAST counts the requests and shows the newest", last[1] == "9" and bytes.fromhex(last[2]) == request(0, 80, 0x10)[:30])
check("the wiring keeps other packets to the others", server.answer(struct.pack("<H", 0x0999) + b"\0" * 26) == [])
sys.exit(1 if failures else 0)
PY
