#!/usr/bin/env bash
# The test quote server's information-maintenance store: the titles of a
# column (alone and inside a composite), an item's content block with its
# credit header and attachment names, an attachment's data, a publish stored
# with its attachments and answered with 3078, a state change applied at its
# answer index, the user-service texts, and the control commands that make
# an answer claim too much or a record claim a huge attachment count.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import struct, sys, zlib
import info_answers as ia
import market_model
import quote_server as qs

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

model = market_model.MarketModel(5)
server = qs.QuoteServer([], open_login=True, model=model)

def request(ptype, source, address=b""):
    p = bytearray(420)
    struct.pack_into("<HBBi", p, 0, ptype, 7, 0, 0x4321)
    src = source.encode("gbk")
    p[36:36 + len(src)] = src
    p[228:228 + len(address)] = address
    return bytes(p)

def titles(answer):
    n = struct.unpack_from("<i", answer, 416)[0]
    return [answer[436 + 256 * i:436 + 256 * (i + 1)] for i in range((n - 16) // 256)]

(column,) = server.answer(request(0x0502, ";资讯类别;12;ServiceTree.ini", b"12\\12"))
rows = titles(column)
check("column 12 lists its kind-127 items", len(rows) == 6 and all(r[0] == 127 for r in rows))
check("the titles carry the column prefix", rows[0][11:75].split(b"\0")[0] == "[公告] 模拟公告一".encode("gbk"))
ids = [struct.unpack_from("<i", r, 199)[0] for r in rows]
flags = [struct.unpack_from("<i", r, 203)[0] for r in rows]
check("new, reviewed, returned and voided items", flags[:4] == [0, 1, 8, 5])
check("other department and other author", struct.unpack_from("<i", rows[4], 231)[0] == 2 and
      struct.unpack_from("<i", rows[5], 235)[0] == 102)
composite = qs.composite_packet(0, [request(0x0502, ";资讯类别;12;ServiceTree.ini"),
                                    request(0x0502, ";资讯类别;13;ServiceTree.ini")])
parts = []
for a in server.answer(composite):
    if struct.unpack_from("<H", a)[0] == 0x8001:
        a = zlib.decompress(a[12:])
    parts.extend(qs.split_composite(a) or [])
check("a composite of both columns answers both", len(parts) == 2 and len(titles(parts[1])) == 2)

(content,) = server.answer(request(0x0503, ";资讯类别;%d;" % ids[0], rows[0][75:155].split(b"\0")[0]))
n = struct.unpack_from("<i", content, 416)[0]
body = content[420:]
check("content length at 416", n == len(body))
check("content: text, credit header, CR LF, two name entries",
      body[-164:-84].split(b"\0")[0] == "公告附件.txt".encode("gbk") and body[-166:-164] == b"\r\n" and
      body[-236:-227] == b"MQHLT\x01\x02KQ" and body[-227] == 1)
slot = struct.unpack_from("<I", rows[0], 211)[0]
(data,) = server.answer(request(0x0507, ";资讯类别;%d;" % ids[0], b"maint\\12\\%d" % slot))
check("attachment data by its id", data[420:].startswith("模拟公告一的附件1".encode("gbk")))

def publish(title, names_data):
    record = bytearray(256)
    record[0] = 127
    t = title.encode("gbk")
    record[11:11 + len(t)] = t
    struct.pack_into("<5I", record, 211, *([1700000000 + i for i in range(len(names_data))] + [0] * (5 - len(names_data))))
    struct.pack_into("<ii", record, 231, 1, 101)
    text = "<P>新</P>".encode("gbk")
    k = len(names_data)
    payload = struct.pack("<i", 0) + bytes(record) + struct.pack("<i", len(text) + 2 + 82 * k)
    payload += struct.pack("<5I", *([len(d) for _, d in names_data] + [0] * (5 - k)))
    payload += text + b"\r\n" + b"".join(n.encode("gbk").ljust(80, b"\0") + b"\r\n" for n, _ in names_data)
    payload += b"".join(d for _, d in names_data) + b"\0"
    head = struct.pack("<HBBi8shh", 3078, 0, 0, len(payload), b"\0" * 8, -1, 0)
    return head + payload + b"\0" * ((8 - len(payload) % 8) % 8)

answers = server.answer(publish("[研报] abc", [("x.txt", b"hello")]))
check("a publish is answered with 3078", [struct.unpack_from("<H", a)[0] for a in answers] == [3078])
logged = [l for l in server.log_lines if " info-publish " in l]
check("the publish is logged with its title and attachment", logged and "[研报] abc|x.txt|5|1700000000|" in logged[-1])
(column13,) = server.answer(request(0x0502, ";资讯类别;13;ServiceTree.ini"))
rows13 = titles(column13)
check("the new item is listed in its column", len(rows13) == 3 and rows13[2][11:75].split(b"\0")[0] == "[研报] abc".encode("gbk"))
(new_content,) = server.answer(request(0x0503, ";资讯类别;%d;" % struct.unpack_from("<i", rows13[2], 199)[0]))
check("its content carries the attachment name", new_content[420:].endswith(b"x.txt".ljust(80, b"\0") + b"\r\n"))

changed = bytearray(rows[0])
struct.pack_into("<i", changed, 203, 5)
payload = struct.pack("<ii", 0, 0) + bytes(changed)
server.answer(struct.pack("<HBBi8shh", 3080, 0, 0, len(payload), b"\0" * 8, -1, 0) + payload)
(column,) = server.answer(request(0x0502, ";资讯类别;12;ServiceTree.ini"))
check("a state change applies at its answer index", struct.unpack_from("<i", titles(column)[0], 203)[0] == 5)
check("it is logged", any(" info-state " in l and "applied=1" in l for l in server.log_lines))

def service(verb):
    text = ("Action=%s\r\n" % verb).encode("gbk")
    (a,) = server.answer(struct.pack("<HBBi8si", 0x0C0A, 3, 0, 0x5555, b"\0" * 8, len(text)) + text)
    return a

a = service("getservicedetail")
n = struct.unpack_from("<i", a, 16)[0]
lines = a[20:20 + n].decode("gbk").split("\r\n")
check("getservicedetail in the text form", n == len(a) - 20 and lines[0] == "Action=getservicedetail" and
      lines[1] == "errorno=1" and lines[3] == "getservicedetail=1|资讯|12|公告|公告栏目\x021|资讯|13|研报|研报栏目")
check("the requester is echoed", struct.unpack_from("<i", a, 4)[0] == 0x5555)
for verb in ("getdepartment", "getrankinfo", "getoperator"):
    lines = service(verb)[20:].decode("gbk").split("\r\n")
    check(verb + " answers a table", lines[3].startswith(verb + "="))

server.info_overclaim = 0
ia.control(server, "INFOOVERCLAIM", b"INFOOVERCLAIM 50", lambda s: None)
(column,) = server.answer(request(0x0502, ";资讯类别;12;ServiceTree.ini"))
check("INFOOVERCLAIM: the next title list claims 50 more", struct.unpack_from("<i", column, 416)[0] == len(column) - 420 + 50)
ia.control(server, "INFOMAINTCOUNT", b"INFOMAINTCOUNT 2147483647", lambda s: None)
(column,) = server.answer(request(0x0502, ";资讯类别;12;ServiceTree.ini"))
first = titles(column)[0]
check("INFOMAINTCOUNT: a huge attachment count", struct.unpack_from("<Ii", first, 211) == (0x7FFFFFFF, 0) or
      (struct.unpack_from("<I", first, 211)[0] == 0x7FFFFFFF and struct.unpack_from("<i", first, 247)[0] == 1))
out = []
ia.control(server, "INFOMAINT", b"INFOMAINT", out.append)
check("INFOMAINT lists the store", out and out[0].startswith("OK 9 "))
sys.exit(1 if failures else 0)
PY
