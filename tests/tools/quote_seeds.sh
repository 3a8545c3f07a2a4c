#!/usr/bin/env bash
# The files the test quote server seeds into a client folder: oldname.ini of
# the model's shares (one name past 16 bytes, one unknown code, the Hong
# Kong section when that market is listed) and newface\ with face.ini and
# seven 32 x 32 pictures, HACompare.txt (A/H pairs), UniteAnalyseStock.ini
# (companies) and ServiceTree.ini (the service menu); none replaces a file the
# folder has.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
PYTHONPATH="$root/tools/quote-server" python3 - <<'PY'
import os, struct, tempfile
import market_model
import client_seeds as cs

failures = 0
def check(name, ok):
    global failures
    print(("ok: " if ok else "FAILED: ") + name)
    failures += 0 if ok else 1

model = market_model.MarketModel(10)
model.hong_kong_listed = True
folder = tempfile.mkdtemp()
path = cs.write_former_names(folder, model)
text = open(path, "rb").read().decode("gbk")
lines = text.split("\r\n")
shares = model.listed(lambda s: not s.is_index and (s.mtype & 0xF000) == 0x1000)
first = shares[0]
check("oldname.ini: [股票曾用名] names the first share with three names, one of more than 16 bytes",
      lines[0] == "[股票曾用名]" and lines[1].startswith(first.code + "=")
      and len(lines[1].split("=")[1].split(",")) == 3
      and max(len(n.encode("gbk")) for n in lines[1].split("=")[1].split(",")) > 16)
check("oldname.ini: a code no table lists, and the Hong Kong section",
      "999999=无此证券" in lines and "[港股曾用名]" in lines)
codes = {s.code for s in model.listed()} | {code for _type, code, _name in market_model.HONG_KONG}
check("oldname.ini: every other code is a listed security",
      all(l.split("=")[0] in codes for l in lines[2:] if "=" in l and not l.startswith("999999")))
with open(path, "wb") as f:
    f.write(b"[x]\r\n")
cs.write_former_names(folder, model)
check("oldname.ini: an existing file stays", open(path, "rb").read() == b"[x]\r\n")

faces = cs.write_faces(folder)
index = open(os.path.join(faces, "face.ini")).read().split()
check("face.ini: the count 7, then the seven names", index[0] == "7" and index[1:] == ["face%d.bmp" % i for i in range(7)])
bmp = open(os.path.join(faces, "face3.bmp"), "rb").read()
width, height, planes, bits = struct.unpack_from("<iiHH", bmp, 18)
check("face3.bmp: 32 x 32, 24 bits, the whole file", bmp[:2] == b"BM" and (width, height, planes, bits) == (32, 32, 1, 24)
      and struct.unpack_from("<I", bmp, 2)[0] == len(bmp) == 54 + 32 * 96)
centre = bmp[54 + 16 * 96 + 16 * 3:54 + 16 * 96 + 16 * 3 + 3]
check("face3.bmp: its colour inside the frame", tuple(reversed(centre)) == cs.FACE_COLOURS[3])
cs.write_pairs(folder, model)
pairs = open(os.path.join(folder, "Setting", "HACompare.txt"), "rb").read().decode("gbk").split("\r\n")
a_codes = [s.code for s in shares if (s.mtype & 0xFF00) == 0x1100][:3]
hk_codes = [code for _type, code, _name in market_model.HONG_KONG][:3]
check("HACompare.txt: three pairs of listed A and Hong Kong shares, an unknown H code, a single code",
      [l.split(",")[:2] for l in pairs[:3]] == [[a, h] for a, h in zip(a_codes, hk_codes)]
      and pairs[3] == a_codes[0] + ",09999" and pairs[4] == a_codes[1] and pairs[5] == "")
companies = open(os.path.join(folder, "Setting", "UniteAnalyseStock.ini"), "rb").read().decode("gbk").split("\r\n")
check("UniteAnalyseStock.ini: four companies, the third of B and H shares only",
      [l for l in companies if l.startswith("[")] == ["[0]", "[1]", "[2]", "[3]"]
      and companies[companies.index("[2]") + 1].startswith("B-Type=")
      and "A-Code=%s" % a_codes[0] in companies and "H-Code=09999" in companies)
with open(os.path.join(folder, "Setting", "HACompare.txt"), "wb") as f:
    f.write(b"x")
cs.write_pairs(folder, model)
check("HACompare.txt: an existing file stays", open(os.path.join(folder, "Setting", "HACompare.txt"), "rb").read() == b"x")
tree = cs.write_service_tree(folder)
text = open(tree, "rb").read().decode("gbk")
check("ServiceTree.ini: the version mark first, then the indicator services as express links",
      text.startswith("[站点公共信息]\r\n当前版本号=3\r\n[模拟服务]\r\n") and "MACD指标=MACD;express;Tech\r\n" in text
      and "KDJ指标=KDJ;express;Tech\r\n" in text and "MACD选股=MACD;express;Select\r\n" in text)
with open(tree, "wb") as f:
    f.write(b"[y]\r\n")
cs.write_service_tree(folder)
check("ServiceTree.ini: an existing file stays", open(tree, "rb").read() == b"[y]\r\n")
raise SystemExit(1 if failures else 0)
PY
