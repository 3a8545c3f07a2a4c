"""Files the test quote server seeds into a client folder beside its market
(Python 3 standard library only), each written only when the folder has none:

- Setting\\oldname.ini, the former names of securities: [股票曾用名] lists the
  model's first shares of each exchange with one or two made-up former
  names ("模拟旧名N", "模拟曾用N"; the first also one name of 22 bytes that
  the client cuts at 16), [港股曾用名] the first Hong Kong stock when the
  market lists it, and one code no table lists;
- Setting\\HACompare.txt, the A/H pairs of the A/H comparison window: the
  model's first three Shanghai shares with the Hong Kong stocks 00001-00003,
  one line whose H code no table lists and one line of a single code;
- Setting\\UniteAnalyseStock.ini, the companies of the linked analysis
  window: two A and H companies, one A-and-H company whose H code no table
  lists, and one company of a B share (a code no table lists: the model
  has no B market) and an H share;
- Setting\\ServiceTree.ini, the service menu of a user granted the user
  functions: the version mark, then [模拟服务] with two indicator services
  ("MACD指标" and "KDJ指标", links "NAME;express;Tech": the chart page of
  the current security with that indicator added), a separator and
  [模拟服务-指标选股] with the screening link "MACD;express;Select";
- newface\\face.ini and seven project-made skin pictures face0.bmp to
  face6.bmp (32 x 32, 24 bits, a plain colour each with a darker frame),
  face.ini naming them after their count.
"""

import os
import struct

import market_model

FACE_COLOURS = ((200, 40, 40), (40, 160, 40), (40, 40, 200), (200, 160, 40), (40, 160, 160), (160, 40, 160),
                (120, 120, 120))
FACE_SIZE = 32


def former_names_ini(model):
    shares = model.listed(lambda s: not s.is_index and (s.mtype & 0xF000) == 0x1000)
    lines = ["[股票曾用名]"]
    seen = set()
    number = 1
    for share in shares:
        exchange = share.mtype & 0xFF00
        if exchange in seen:
            continue
        seen.add(exchange)
        names = ["模拟旧名%d" % number, "模拟曾用%d" % number]
        if number == 1:
            names.append("模拟很长的曾用名称九字")     # 22 bytes: cut at 16
        lines.append("%s=%s" % (share.code, ",".join(names)))
        number += 1
    lines.append("999999=无此证券")
    if getattr(model, "hong_kong_listed", False):
        lines += ["[港股曾用名]", "%s=模拟旧港股" % market_model.HONG_KONG[0][1]]
    return ("\r\n".join(lines) + "\r\n").encode("gbk")


def shanghai_shares(model, count):
    shares = model.listed(lambda s: not s.is_index and (s.mtype & 0xFF00) == 0x1100)
    return shares[:count]


def pairs_text(model):
    a = shanghai_shares(model, 3)
    lines = ["%s,%s,%s" % (share.code, hk[1], share.name) for share, hk in zip(a, market_model.HONG_KONG)]
    lines.append("%s,09999" % a[0].code)
    lines.append(a[1].code)
    return ("\r\n".join(lines) + "\r\n").encode("gbk")


def companies_ini(model):
    a = shanghai_shares(model, 3)
    hk = market_model.HONG_KONG
    companies = [{"A": (a[0].mtype, a[0].code), "H": hk[0][:2]},
                 {"A": (a[1].mtype, a[1].code), "H": hk[1][:2]},
                 {"B": (a[2].mtype + 1, "900901"), "H": hk[2][:2]},
                 {"A": (a[2].mtype, a[2].code), "H": (0x2001, "09999")}]
    lines = []
    for number, company in enumerate(companies):
        lines.append("[%d]" % number)
        for kind in "ABH":
            if kind in company:
                mtype, code = company[kind]
                lines += ["%s-Type=%d" % (kind, mtype), "%s-Code=%s" % (kind, code)]
    return ("\r\n".join(lines) + "\r\n").encode("gbk")


def write_pairs(client_dir, model):
    folder = os.path.join(client_dir, "Setting")
    os.makedirs(folder, exist_ok=True)
    for name, content in (("HACompare.txt", pairs_text), ("UniteAnalyseStock.ini", companies_ini)):
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            with open(path, "wb") as f:
                f.write(content(model))


def bmp_file(colour, size=FACE_SIZE):
    """A bottom-up 24-bit picture of one colour with a darker one-pixel frame."""
    row_bytes = (size * 3 + 3) & ~3
    pixels = b""
    dark = tuple(c // 2 for c in colour)
    for y in range(size):
        row = b""
        for x in range(size):
            r, g, b = dark if x in (0, size - 1) or y in (0, size - 1) else colour
            row += bytes((b, g, r))
        pixels += row.ljust(row_bytes, b"\0")
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return head + info + pixels


def write_former_names(client_dir, model):
    folder = os.path.join(client_dir, "Setting")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "oldname.ini")
    if not os.path.exists(path):
        with open(path, "wb") as f:
            f.write(former_names_ini(model))
    return path


SERVICE_TREE = ("[站点公共信息]\r\n当前版本号=3\r\n"
                "[模拟服务]\r\nMACD指标=MACD;express;Tech\r\nKDJ指标=KDJ;express;Tech\r\n菜单分割条=-\r\n"
                "[模拟服务-指标选股]\r\nMACD选股=MACD;express;Select\r\n")


def write_service_tree(client_dir):
    folder = os.path.join(client_dir, "Setting")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "ServiceTree.ini")
    if not os.path.exists(path):
        with open(path, "wb") as f:
            f.write(SERVICE_TREE.encode("gbk"))
    return path


def write_faces(client_dir):
    folder = os.path.join(client_dir, "newface")
    os.makedirs(folder, exist_ok=True)
    index = os.path.join(folder, "face.ini")
    if os.path.exists(index):
        return folder
    names = []
    for number, colour in enumerate(FACE_COLOURS):
        name = "face%d.bmp" % number
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bmp_file(colour))
        names.append(name)
    with open(index, "w", newline="") as f:
        f.write("%d\r\n%s\r\n" % (len(names), "\r\n".join(names)))
    return folder
