#!/usr/bin/env bash
# The test quote server's settings packages and listed files: every 0x0808
# request is logged with its name, kind and version; "_selfSetting.zip" older
# than the server's is answered with the package (the version in the count
# field, the kind at 28, the name at 224, a zip of package.ini made from the
# model), a current one and other packages get nothing; 0x0708 requests are
# logged with their name and version and not answered.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import io, struct, sys, zipfile
import package_answers as pa
import quote_server as qs

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

def package_request(name, kind, version, serial=5):
    req = bytearray(284)
    struct.pack_into("<HBBi", req, 0, 0x0808, serial, 0, 0)
    struct.pack_into("<HHi", req, 16, 33, 0, version)
    req[24:24 + len(name)] = name
    struct.pack_into("<i", req, 280, kind)
    return bytes(req)

def listed_request(name, version, value=13):
    req = bytearray(292)
    struct.pack_into("<HBBi", req, 0, 0x0708, 0, 0, 0)
    struct.pack_into("<HHhHi", req, 16, 272, 0, value, 0, version)
    req[36:36 + len(name)] = name
    return bytes(req)

server = qs.QuoteServer([])
shares = server.model.listed(lambda sec: not sec.is_index)[:3]
cases = [  # (name, kind, version, answered)
    (b"_selfSetting.zip", 4, 0, True),
    (b"_selfSetting.zip", 4, pa.PACKAGE_VERSION - 1, True),
    (b"_selfSetting.zip", 4, pa.PACKAGE_VERSION, False),
    (b"_selfSetting.zip", 5, 0, False),
    (b"selfBlock.zip", 27, 0, False),
    (b"_selfExternDll.zip", 23, 0, False),
]
for name, kind, version, answered in cases:
    before = len(server.log_lines)
    answers = server.answer(package_request(name, kind, version))
    line = server.log_lines[before] if len(server.log_lines) > before else ""
    check("%s kind %d version %d is logged" % (name.decode(), kind, version),
          line.split()[3:] == ["package", "0808", "284", str(version), name.decode(), str(kind)])
    check("%s kind %d version %d answered: %s" % (name.decode(), kind, version, answered),
          len(answers) == (1 if answered else 0))
    if answered:
        a = answers[0]
        count, = struct.unpack_from("<h", a, 16)
        length, = struct.unpack_from("<i", a, 416)
        check("the answer's head, version, kind and name",
              a[:3] == b"\x08\x08\x05" and count == pa.PACKAGE_VERSION and struct.unpack_from("<i", a, 28)[0] == 4
              and a[224:224 + len(name) + 1] == name + b"\0" and length == len(a) - 420)
        with zipfile.ZipFile(io.BytesIO(a[420:])) as archive:
            text = archive.read("package.ini").decode("gbk")
        check("package.ini holds the version and the model's first shares",
              "version=%d" % pa.PACKAGE_VERSION in text
              and all("%s=%s" % (sec.code, sec.name) in text for sec in shares))
check("the package is the same bytes every time",
      server.answer(package_request(b"_selfSetting.zip", 4, 0)) == server.answer(package_request(b"_selfSetting.zip", 4, 0)))

before = len(server.log_lines)
check("a listed-file request gets no answer", server.answer(listed_request(b"Foo.dll", 12)) == [])
check("a listed-file request is logged with its version and name",
      server.log_lines[before].split()[3:] == ["listedfile", "0708", "292", "12", "Foo.dll", "13"])
before = len(server.log_lines)
check("a short package request is not taken as one", server.answer(package_request(b"_selfSetting.zip", 4, 0)[:200]) == []
      and not any(" package " in line for line in server.log_lines[before:]))
sys.exit(1 if failures else 0)
PY
