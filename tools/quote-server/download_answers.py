"""Answers of the test quote server to the client's data tools (Python 3
standard library only):

- 0x1905, the background link window's 4-byte end of a batch: answered with
  the same 4 bytes, so that the client knows every answer of the batch came.
"""

import struct

PACKET_END_OF_BATCH = 0x1905
END_OF_BATCH_LENGTH = 4

CONTROL_HELP = ""
CONTROL_COMMANDS = ()


def answer(server, packet):
    """The answers of a packet of the data tools, or None when it is not one."""
    if len(packet) < 2:
        return None
    (ptype,) = struct.unpack_from("<H", packet)
    if ptype == PACKET_END_OF_BATCH:
        # Only the 4-byte marker; a longer packet of the type is not one.
        return [bytes(packet)] if len(packet) == END_OF_BATCH_LENGTH else []
    return None


def control(server, command, raw, send):
    send("ERROR unknown command\n")
