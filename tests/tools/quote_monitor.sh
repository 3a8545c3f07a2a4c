#!/usr/bin/env bash
# The test quote server's monitoring history (0x0404 kind 1 "EveryReport"):
# a day of 178-byte samples every 30 s after the echoed head and the count
# at 276; an empty answer; one whose count claims more than it carries;
# another kind or name logged and not answered.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import struct
import threading
import monitor_answers as ma
import market_model

MODEL = market_model.MarketModel(10)

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

class Server:
    def __init__(self, mode=None):
        self.lines = []
        self.model = MODEL
        self.links = {1, 2}
        self.lock = threading.Lock()
        if mode:
            self.monitor_mode = mode
    def link_state(self):
        return {"site": "main", "conn": 1}
    def log(self, site, conn, event, ptype=0, length=0, requester=0, note=""):
        self.lines.append((event, requester, note))

def request(kind=1, name=b"EveryReport\0", requester=0x1234):
    packet = bytearray(292)
    struct.pack_into("<HBBi8shhH", packet, 0, 0x0404, 0, 0, requester, b"\0" * 8, 272, 0, kind)
    packet[40:40 + len(name)] = name
    return bytes(packet)

server = Server()
answers = ma.answer(server, request())
packet = answers[0]
count = struct.unpack_from("<i", packet, 276)[0]
check("a day: one answer echoing type and requester", len(answers) == 1 and
      struct.unpack_from("<Hxxi", packet) == (0x0404, 0x1234))
check("a day: 2880 samples of 178 bytes counted at 276", count == 2880 * 178 and len(packet) == 280 + count)
first = struct.unpack_from("<7i", packet, 280)
second = struct.unpack_from("<7i", packet, 280 + 178)
check("samples 30 s apart from the day's start, connections from the links",
      second[0] - first[0] == 30 and first[2] == 2 and first[1:] == (10, 2, 2048, 512, 1000, 4000))
check("logged with kind and name", server.lines == [("monitor", 0x1234, "kind=1 name=EveryReport")])
check("other packets are not its own", ma.answer(server, struct.pack("<H", 0x0403) + b"\0" * 30) is None)

server = Server("empty")
packet = ma.answer(server, request())[0]
check("empty: count 0, no bytes", struct.unpack_from("<i", packet, 276)[0] == 0 and len(packet) == 280)

server = Server("overclaim")
packet = ma.answer(server, request())[0]
check("overclaim: ten samples, a count 1000 bytes beyond them",
      len(packet) == 280 + 1780 and struct.unpack_from("<i", packet, 276)[0] == 2780)

server = Server()
check("another kind: logged, no answer", ma.answer(server, request(kind=2)) == [] and len(server.lines) == 1)
check("another name: no answer", ma.answer(server, request(name=b"Other\0")) == [])

sent = []
ma.control(server, "MONITOR", b"MONITOR overclaim", sent.append)
ma.control(server, "MONITOR", b"MONITOR bogus", sent.append)
ma.control(server, "MONITORLAST", b"MONITORLAST", sent.append)
check("control: mode set, a bad mode refused, the last request shown",
      sent[0] == "OK\n" and sent[1].startswith("ERR") and sent[2].startswith("MONITORLAST 2 0404"))
raise SystemExit(1 if failures else 0)
PY
