#!/usr/bin/env bash
# The test quote server's answers for the operator dialogs and the update
# prompt: function 20087 opens the sealed hex passwords with the stored one
# and answers error_no "0" (the new password stored) or "-1", "bare" mode
# leaves error_no out, and no log line names a password; 0x0401 answers a
# file of its set with the declared setup digest at 32, the length at 276
# and the bytes from 280, an unknown name with no data, and on command a
# doubled first answer or a length past the bytes.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import hashlib, hmac, os, struct
import quote_server as qs
import account_answers as aa
import program_files as pf

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

def h(key, data):
    return hmac.new(key, data, hashlib.sha256).digest()

def sealed(user, old, new):
    nonce = os.urandom(16)
    k = h(old, b"password change" + nonce + user.ljust(64, b"\0"))
    pad = h(k, b"\x01") + h(k, b"\x02")
    nfield = bytes(a ^ b for a, b in zip(new.ljust(64, b"\0"), pad))
    ofield = nonce + h(k, b"\x03" + nfield) + bytes(16)
    return ofield.hex().encode(), nfield.hex().encode()

def request(user, old_hex, new_hex):
    text = b"\x01".join([b"4", b"1", b"vc_user_no", b"l_depart_no", b"vc_oldpassword", b"vc_newpassword",
                         user, b"0", old_hex, new_hex]) + b"\x01"
    inner = struct.pack("<BBHhIBIi", 1, 0, 1, 20087, 0x08080808, 0, len(text), 0) + text
    return struct.pack("<HHi8sHHi", 0x0C0A, 0, 77, b"\0" * 8, 24 + len(inner), 0, len(inner)) + inner

def table(answer):
    fields = answer[36 + 19:].split(b"\x01")[:-1]
    cols = int(fields[0])
    return dict(zip([f.decode() for f in fields[2:2 + cols]], [f.decode("gbk") for f in fields[2 + cols:]]))

server = qs.QuoteServer(qs.synthetic_market(), False)
server.users = {b"u1": b"old-pw"}
(a,) = server.answer(request(b"u1", *sealed(b"u1", b"wrong", b"new-pw")))
check("a wrong old password: -1", table(a) == {"error_no": "-1", "error_info": aa.REFUSED}
      and server.users[b"u1"] == b"old-pw")
check("the answer echoes the requester", struct.unpack_from("<i", a, 4)[0] == 77)
(a,) = server.answer(request(b"u1", *sealed(b"u1", b"old-pw", b"new-pw")))
check("the right old password: 0, stored", table(a)["error_no"] == "0" and server.users[b"u1"] == b"new-pw")
(a,) = server.answer(request(b"u1", b"zz", b"00"))
check("damaged hex: -1", table(a)["error_no"] == "-1")
(a,) = server.answer(request(b"nobody", *sealed(b"nobody", b"", b"x")))
check("an unknown user: -1", table(a)["error_no"] == "-1")
out = []
aa.control(server, "ACCOUNTSERVICE", b"ACCOUNTSERVICE bare\n", out.append)
(a,) = server.answer(request(b"u1", *sealed(b"u1", b"new-pw", b"third")))
check("bare: no error_no column", "error_no" not in table(a) and server.users[b"u1"] == b"third")
aa.control(server, "ACCOUNTSERVICE", b"ACCOUNTSERVICE table\n", out.append)
check("log: two changed, three refused, no password",
      server.count("service-password") == 5
      and not any(pw in line for line in server.log_lines for pw in ("old-pw", "new-pw", "third", "wrong")))

def file_request(name, key=5):
    b = bytearray(288)
    struct.pack_into("<HHi", b, 0, 0x0401, 0, key)
    struct.pack_into("<H", b, 16, 268)
    b[32:32 + len(name)] = name
    return bytes(b)

(a,) = server.answer(file_request(b"X.INI"))
length = struct.unpack_from("<I", a, 276)[0]
check("x.ini: its bytes from 280, length at 276", a[280:] == pf.FILES["x.ini"] and length == len(pf.FILES["x.ini"]))
check("no setup digest declared yet", a[32:96] == bytes(64))
check("the requester key echoed", struct.unpack_from("<i", a, 4)[0] == 5)
(a,) = server.answer(file_request(b"nothing.dat"))
check("an unknown name: no data", struct.unpack_from("<I", a, 276)[0] == 0 and len(a) == 280)
pf.control(server, "UPDATESETUP", b"UPDATESETUP " + b"ab" * 32 + b"\n", out.append)
(a,) = server.answer(file_request(b"a.exe"))
check("the declared digest at 32", a[32:96] == b"ab" * 32)
pf.control(server, "UPDATEFILES", b"UPDATEFILES twice\n", out.append)
check("twice: the first answer doubled, the next single",
      len(server.answer(file_request(b"x.ini"))) == 2 and len(server.answer(file_request(b"y.ini"))) == 1)
pf.control(server, "UPDATEFILES", b"UPDATEFILES overrun\n", out.append)
(a,) = server.answer(file_request(b"z.ini"))
check("overrun: the length runs past the bytes", struct.unpack_from("<I", a, 276)[0] > len(a) - 280)
check("a short 0x0401 is not answered", server.answer(file_request(b"x.ini")[:100]) == [])
for bad in (b"UPDATESETUP 12\n", b"UPDATEFILES sometimes\n"):
    try:
        pf.control(server, bad.split()[0].decode(), bad, out.append)
        check("refused: " + bad.decode().strip(), False)
    except ValueError:
        check("refused: " + bad.decode().strip(), True)
raise SystemExit(1 if failures else 0)
PY
