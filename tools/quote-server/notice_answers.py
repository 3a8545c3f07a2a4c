"""Server notices and pushes of the test quote server (Python 3 standard
library only), sent on command to every logged-in link of a site:

- 0x0206 with a link id in its count field: the client restarts that link's
  connection timer (the server's keep-alive);
- 0x0104: a prompt text (int32 length at 16, GBK text from 20);
- 0x010E: move the link to another server (52 bytes: address from 20, 20
  bytes; port at 40; valid flag at 42; 4 bytes the client fills);
- 0x0405: a settings file of the client's Setting folder (name at 20, 256
  bytes; int32 text length at 276; the ini text from 280). A forced one
  carries [站点公共信息] 强制使用服务器配置=1 and replaces the client's file;
  a plain one is merged into it.
"""

import struct

PACKET_TIMER = 0x0206
PACKET_PROMPT = 0x0104
PACKET_MOVE = 0x010E
PACKET_CONFIG = 0x0405
CONFIG_NAME_SIZE = 256
FORCED_TEXT = "[站点公共信息]\r\n强制使用服务器配置=1\r\n".encode("gbk")

CONTROL_HELP = """\
PUSHTIMER site linkid     push 0x0206 with the link id as its count; -> OK links
PUSHPROMPT site text-hex  push a 0x0104 prompt; -> OK links
PUSHMOVE site address port [valid]
                          push a 0x010E move to address:port (valid 1 by default); -> OK links
PUSHCONFIG site PLAIN|FORCED name text-hex
                          push a 0x0405 settings file (FORCED adds the force switch); -> OK links
"""
CONTROL_COMMANDS = ("PUSHTIMER", "PUSHPROMPT", "PUSHMOVE", "PUSHCONFIG")


def head(ptype, count=0):
    return struct.pack("<HBBi8shh", ptype, 0, 0, 0, b"\0" * 8, count, 0)


def timer_packet(link_id):
    return head(PACKET_TIMER, link_id)


def prompt_packet(text):
    return head(PACKET_PROMPT)[:16] + struct.pack("<i", len(text)) + text


def move_packet(address, port, valid=1):
    return head(PACKET_MOVE) + struct.pack("<20sHhi4s", address[:19], port, valid, 0, b"\0" * 4)


def config_packet(name, text, forced=False):
    if forced and FORCED_TEXT not in text:
        text = FORCED_TEXT + text
    return head(PACKET_CONFIG) + struct.pack("<%dsi" % CONFIG_NAME_SIZE, name[:CONFIG_NAME_SIZE - 1], len(text)) + text


def control(server, command, raw, send):
    """Runs one of CONTROL_COMMANDS; raw is the command line's bytes."""
    words = raw.rstrip(b"\r\n").split(b" ")
    site = words[1].decode("ascii", "replace")
    if command == "PUSHTIMER":
        packet = timer_packet(int(words[2], 0))
    elif command == "PUSHPROMPT":
        packet = prompt_packet(bytes.fromhex(words[2].decode("ascii")))
    elif command == "PUSHMOVE":
        valid = int(words[4]) if len(words) > 4 else 1
        packet = move_packet(words[2], int(words[3]), valid)
    else:
        mode = words[2].decode("ascii").upper()
        if mode not in ("PLAIN", "FORCED"):
            raise ValueError("PLAIN or FORCED")
        text = bytes.fromhex(words[4].decode("ascii")) if len(words) > 4 else b""
        packet = config_packet(words[3], text, mode == "FORCED")
    send("OK %d\n" % server.push_to_site(site, packet))
