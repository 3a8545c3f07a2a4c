"""Settings packages and listed files of the test quote server (Python 3
standard library only).

The client's start-up batch asks the settings server for its settings
packages and for the files its login answer lists:

0x0808  package request, 284 bytes: int16 33 at 16, int32 version of the
        client's copy at 20, the package name at 24 (256 bytes), the folder
        kind at 280. Logged as "package" with the version as its requester
        value and "name kind" as its note. A request for "_selfSetting.zip"
        whose version is older than the server's gets the package answer:
        the packet head with the version in its 16-bit count field (16), the
        folder kind at 28, the name at 224 (192 bytes), the byte count at
        416, the zip from 420. The zip holds "package.ini": the version and
        the model's first three shares (code=name); other packages and
        current copies get no answer.
0x0708  listed-file request, 292 bytes: int16 value at 20, int32 version at
        24, the file name at 36 (256 bytes). Logged as "listedfile" with the
        version and the name; no answer.
"""

import io
import struct
import zipfile

PACKET_PACKAGE = 0x0808
PACKET_LISTED_FILE = 0x0708
PACKAGE_REQUEST_SIZE = 284
LISTED_REQUEST_SIZE = 292
SETTING_PACKAGE = b"_selfSetting.zip"
SETTING_KIND = 4
PACKAGE_VERSION = 7
ANSWER_KIND_AT = 28
ANSWER_NAME_AT = 224
ANSWER_LENGTH_AT = 416
ANSWER_DATA_AT = 420
NAME_SIZE = 192
PACKAGE_SHARES = 3


def package_ini(model):
    """package.ini of the setting package: its version and the model's first shares."""
    lines = ["[package]", "version=%d" % PACKAGE_VERSION, "[stocks]"]
    for sec in model.listed(lambda sec: not sec.is_index)[:PACKAGE_SHARES]:
        lines.append("%s=%s" % (sec.code, sec.name))
    return ("\r\n".join(lines) + "\r\n").encode("gbk")


def setting_package(model):
    """The zip of the setting package (stored entries, fixed stamps: the same bytes every time)."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        entry = zipfile.ZipInfo("package.ini", date_time=(2020, 1, 1, 0, 0, 0))
        entry.compress_type = zipfile.ZIP_DEFLATED
        archive.writestr(entry, package_ini(model))
    return out.getvalue()


def package_answer(index, requester, name, kind, version, data):
    head = struct.pack("<HBBi8shh", PACKET_PACKAGE, index, 0, requester, b"\0" * 8, version, 0)
    answer = bytearray(ANSWER_DATA_AT)
    answer[0:20] = head
    struct.pack_into("<i", answer, ANSWER_KIND_AT, kind)
    answer[ANSWER_NAME_AT:ANSWER_NAME_AT + min(len(name), NAME_SIZE)] = name[:NAME_SIZE]
    struct.pack_into("<i", answer, ANSWER_LENGTH_AT, len(data))
    return bytes(answer) + data


def link_of(server):
    state = server.link_state() if hasattr(server, "link_state") else None
    return (state["site"], state["conn"]) if state else ("-", 0)


def answer(server, packet):
    """Answers of 0x0808 and 0x0708 requests (possibly none); None for other packets."""
    if len(packet) < 20:
        return None
    ptype, index, _routing, requester = struct.unpack_from("<HBBi", packet)
    site, conn = link_of(server)
    if ptype == PACKET_PACKAGE and len(packet) >= PACKAGE_REQUEST_SIZE:
        (version,) = struct.unpack_from("<i", packet, 20)
        name = packet[24:280].split(b"\0", 1)[0]
        (kind,) = struct.unpack_from("<i", packet, 280)
        server.log(site, conn, "package", ptype, len(packet), version,
                   note="%s %d" % (name.decode("gbk", "replace"), kind))
        if name == SETTING_PACKAGE and kind == SETTING_KIND and version < PACKAGE_VERSION:
            return [package_answer(index, requester, name, kind, PACKAGE_VERSION, setting_package(server.model))]
        return []
    if ptype == PACKET_LISTED_FILE and len(packet) >= LISTED_REQUEST_SIZE:
        (value,) = struct.unpack_from("<h", packet, 20)
        (version,) = struct.unpack_from("<i", packet, 24)
        name = packet[36:292].split(b"\0", 1)[0]
        server.log(site, conn, "listedfile", ptype, len(packet), version,
                   note="%s %d" % (name.decode("gbk", "replace"), value))
        return []
    return None
