#!/usr/bin/env bash
# The test quote server's account answers: a sealed 268 password change with
# the right old password is stored and answered "密码修改成功"; a wrong old
# password, another user than the link's and a nonce seen before are refused
# and change nothing; 0x0C0A table requests are answered with their function
# and caller word under a correct check word, and ACCOUNTSERVICE switches to
# error answers and to stated lengths that run past the bytes.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import hashlib, hmac, os, struct
import quote_server as qs
import account_answers as aa

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

def h(key, data):
    return hmac.new(key, data, hashlib.sha256).digest()

def change(user, old, new, nonce=None):
    nonce = nonce or os.urandom(16)
    ufield = user.ljust(64, b"\0")
    k = h(old, b"password change" + nonce + ufield)
    pad = h(k, b"\x01") + h(k, b"\x02")
    nfield = bytes(a ^ b for a, b in zip(new.ljust(64, b"\0"), pad))
    ofield = nonce + h(k, b"\x03" + nfield) + bytes(16)
    head = struct.pack("<HBBi8shh", 268, 5, 0, 0x4321, b"\0" * 8, 25, 0)
    return head + ufield + ofield + nfield + bytes(16)

def text(answer):
    return answer[24:].split(b"\0", 1)[0].decode("gbk")

server = qs.QuoteServer(qs.synthetic_market(), False)
server.users = {b"tester": b"old", b"other": b"x"}
aa.note_login(server, 0, b"tester")
nonce = os.urandom(16)
(a,) = server.answer(change(b"tester", b"wrong", b"new1"))
check("wrong old password refused", text(a) == "原密码错误,密码未修改" and server.users[b"tester"] == b"old")
check("answer: type 268, index and requester echoed",
      struct.unpack_from("<HB", a) == (268, 5) and struct.unpack_from("<i", a, 4)[0] == 0x4321)
(a,) = server.answer(change(b"other", b"x", b"new1"))
check("another user than the link's refused", text(a) != "密码修改成功" and server.users[b"other"] == b"x")
(a,) = server.answer(change(b"tester", b"old", b"q" * 64, nonce))
check("the change is stored, a 64-byte password whole", text(a) == "密码修改成功" and server.users[b"tester"] == b"q" * 64)
(a,) = server.answer(change(b"tester", b"q" * 64, b"new2", nonce))
check("a nonce seen before refused", text(a) != "密码修改成功" and server.users[b"tester"] == b"q" * 64)
check("log: one changed, three refused",
      server.count("password-changed") == 1 and server.count("password-change-refused") == 3)
check("a short 268 is not answered", server.answer(change(b"tester", b"old", b"n")[:100]) == [])

def service(function, caller=0x01020304):
    text = b"3\x011\x01l_depart_no\x01vc_user_no\x01l_crc_zx\x0110000\x01\x010\x01"
    inner = struct.pack("<BBHhIBIi", 1, 0, 1, function, caller, 0, len(text), 0) + text
    return struct.pack("<HHi8sHHi", 0x0C0A, 0, 99, b"\0" * 8, 24 + len(inner), 0, len(inner)) + inner

def parts(answer):
    head16, body = answer[20:36], answer[36:]
    function, caller, _, length, result = struct.unpack_from("<hIBIi", body, 4)
    return head16, function, caller, length, result, body[19:]

for function in (20012, 20030, 20054, 20096, 20098, 20100, 20105, 20111):
    (a,) = server.answer(service(function))
    head16, f, caller, length, result, t = parts(a)
    fields = t.split(b"\x01")[:-1]
    cols, rows = int(fields[0]), int(fields[1])
    check("%d: a table under a good check word" % function,
          f == function and caller == 0x01020304 and result == 0 and length == len(t) and
          struct.unpack_from("<I", head16, 12)[0] == aa.check_word(head16) and
          struct.unpack_from(">I", head16, 4)[0] == len(a) - 36 and
          len(fields) == 2 + cols * (rows + 1) and rows >= 1)
out = []
aa.control(server, "ACCOUNTSERVICE", b"ACCOUNTSERVICE error\n", out.append)
(a,) = server.answer(service(20054))
_, f, _, length, result, t = parts(a)
check("ACCOUNTSERVICE error: error_no -5", out == ["OK\n"] and result == -5 and t.split(b"\x01")[4] == b"-5")
aa.control(server, "ACCOUNTSERVICE", b"ACCOUNTSERVICE overrun\n", out.append)
(a,) = server.answer(service(20054))
_, f, _, length, result, t = parts(a)
check("ACCOUNTSERVICE overrun: a length past the bytes", length > len(t))
try:
    aa.control(server, "ACCOUNTSERVICE", b"ACCOUNTSERVICE nonsense\n", out.append)
    check("a bad mode is refused", False)
except ValueError:
    check("a bad mode is refused", True)
# ACCOUNTSERVICE tree: the groups and entries for 20054 with their version;
# "-1" once the request names that version.
def service_with(text, function=20054):
    inner = struct.pack("<BBHhIBIi", 1, 0, 1, function, 7, 0, len(text), 0) + text
    return struct.pack("<HHi8sHHi", 0x0C0A, 0, 99, b"\0" * 8, 24 + len(inner), 0, len(inner)) + inner

def table_of(answer):
    fields = parts(answer)[5].split(b"\x01")[:-1]
    cols, rows = int(fields[0]), int(fields[1])
    names = [f.decode("gbk") for f in fields[2:2 + cols]]
    values = [f.decode("gbk") for f in fields[2 + cols:]]
    return [dict(zip(names, values[r * cols:(r + 1) * cols])) for r in range(rows)]

aa.control(server, "ACCOUNTSERVICE", b"ACCOUNTSERVICE tree\n", out.append)
for crc, expected in ((b"0", str(aa.TREE_VERSION)), (str(aa.TREE_VERSION).encode(), "-1"), (None, str(aa.TREE_VERSION))):
    text = (b"2\x011\x01vc_user_no\x01l_crc_zx\x01u1\x01" + crc + b"\x01") if crc is not None else b"1\x011\x01vc_user_no\x01u1\x01"
    rows = table_of(server.answer(service_with(text))[0])
    check("tree with l_crc_zx %s: version %s in every row" % (crc, expected),
          all(row["l_crc_zx"] == expected for row in rows))
    check("tree rows: groups A and B, entries A1 A2 B1, and C1 without its group",
          [row["vc_service_site"] for row in rows] == ["A", "A1", "A2", "B", "B1", "C1"]
          and rows[1]["l_color"] == "255" and rows[2]["vc_link"] != "" and rows[1]["vc_link"] == "")
(a,) = server.answer(service_with(b"1\x011\x01vc_user_no\x01u1\x01", 20012))
check("tree mode keeps the other functions' tables", table_of(a)[0].get("vc_rank_name") == "普通")
# The grades with their fees and agreements; 20111 answers per index value.
aa.control(server, "ACCOUNTSERVICE", b"ACCOUNTSERVICE table\n", out.append)
grades = table_of(server.answer(service_with(b"1\x011\x01l_depart_no\x0110000\x01", 20012))[0])
check("20012: four grades, lowest first, with quarter/half-year/year fees and an agreement",
      [g["vc_rank_name"] for g in grades] == ["普通", "中级", "高级", "贵宾"]
      and [g["en_rank_fee3"] for g in grades] == ["100", "200", "500", "1000"]
      and all(g["vc_agreement"] for g in grades))
for index, expected in ((b"85.500000", ["1", "高级"]), (b"-1.000000", ["0", "普通"]), (b"100", ["1", "贵宾"]),
                        (b"9.99", ["1", "普通"]), (b"x", ["0", "普通"])):
    text = b"3\x011\x01l_depart_no\x01vc_user_no\x01en_index\x0110000\x01u1\x01" + index + b"\x01"
    rows = table_of(server.answer(service_with(text, 20111))[0])
    check("20111 en_index %s: %s" % (index.decode(), expected),
          [rows[0]["vc_answer"], rows[0]["vc_applicate_rank"]] == expected)
check("a short 0x0C0A is not answered", aa.answer(server, service(20054)[:30]) is None)
raise SystemExit(1 if failures else 0)
PY
