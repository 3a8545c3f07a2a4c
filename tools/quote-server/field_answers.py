"""Column-value answers of the test quote server (Python 3 standard library
only): the star field's one request for two columns of every security of a
selection.

A field request is of type 0x0202: serial at 2, requester at 4, the page's
stock key at 8, int16 selection code at 16 (1 list, 56 block, 3 market),
uint32 first field mask at 20, uint32 second field mask at 24, int16
selection kind at 28 and int16 count at 30:
- kind 0x0800, a list: count stock keys from 32, 44 + 8 x count bytes;
- kind 0x0400, a block: int32 0 at 32 and the block name (32 bytes GBK,
  NUL-padded) from 36, 468 bytes; the blocks are the model's system blocks
  (block_answers.SYSTEM_BLOCKS);
- any other kind, a market, 44 bytes: a kind 0x13nn stands for the shares
  of kind nn of both exchanges, another kind for the securities of that
  market type.
The hot block report's snapshot request (block_answers.py) shares the type
and is told apart by its length (32 + 8 x count with kind 0x0800, or a
length none of the three above has); it is left to block_answers.

The answer echoes the request's first 16 bytes, puts the first mask at 16,
the second at 20, the byte length of the record area at 24 and from 28 one
field-masked record per security the model lists, in selection order: the
8-byte key, one int32 for each set bit of the first mask (bit k = int k of
the security's real-time body: open, high, low, newest, volume, amount as a
float, five bid and five ask {price, volume}, shares per lot at 26) and one
for each set bit of the second (bits 0-5: the entry head's trend point,
current volume, outer volume, inner volume, trades and 0). Bits above 27 of
the first mask and above 5 of the second are dropped from the echoed masks,
so that the answer carries exactly what its masks say. A key the model does
not list gets no record. It is logged as "fields" with the note
"code mask1 mask2 kind count records".
"""

import struct

import block_answers
import quote_records
from quote_records import key_of

PACKET_FIELDS = 0x0202
HEAD_SIZE = 32
KEY_SIZE = 8
LIST_EXTRA = 44
BLOCK_LENGTH = 468
MARKET_LENGTH = 44
ANSWER_HEAD = 28
KIND_LIST = 0x0800
KIND_BLOCK = 0x0400
FIRST_FIELDS = 28
SECOND_FIELDS = 6


def is_field_request(packet):
    """Whether a 0x0202 packet is the star field's request (not the hot block's snapshot)."""
    if len(packet) < MARKET_LENGTH or struct.unpack_from("<H", packet)[0] != PACKET_FIELDS:
        return False
    kind, count = struct.unpack_from("<Hh", packet, 28)
    if kind == KIND_LIST:
        return count > 0 and len(packet) == LIST_EXTRA + KEY_SIZE * count
    if kind == KIND_BLOCK:
        return len(packet) == BLOCK_LENGTH
    return len(packet) == MARKET_LENGTH


def selected(model, packet):
    """The securities of the request's selection, in order."""
    kind, count = struct.unpack_from("<Hh", packet, 28)
    if kind == KIND_LIST:
        out = []
        for i in range(count):
            raw = bytes(packet[HEAD_SIZE + KEY_SIZE * i:HEAD_SIZE + KEY_SIZE * (i + 1)])
            security = model.security(key_of(raw), make=False)
            if security is not None:
                out.append(security)
        return out
    if kind == KIND_BLOCK:
        name = bytes(packet[36:68]).split(b"\0")[0]
        for _section, block, keys in block_answers.system_block_keys(model):
            if block.encode("gbk") == name:
                return [s for s in (model.security(key_of(k), make=False) for k in keys) if s is not None]
        return []
    if (kind >> 8) == 0x13:
        return model.listed(lambda s: (s.mtype & 0xF000) == 0x1000 and not s.is_index and
                            (s.mtype & 0xFF) == (kind & 0xFF))
    return model.listed(lambda s: s.mtype == kind)


def values_of(security, q):
    """(the 28 body ints, the 6 head ints) of a security's real-time record."""
    body = quote_records.body(security.mtype, q)
    body = (body + b"\0" * (4 * FIRST_FIELDS))[:4 * FIRST_FIELDS]
    first = struct.unpack("<%dI" % FIRST_FIELDS, body)
    head = quote_records.entry_head(q)
    point, current, outer, inner, trades, zero = struct.unpack("<H2xiiiii", head)
    second = (point, current & 0xFFFFFFFF, outer & 0xFFFFFFFF, inner & 0xFFFFFFFF, trades & 0xFFFFFFFF, 0)
    return first, second


def record(security, q, mask1, mask2):
    first, second = values_of(security, q)
    out = struct.pack("<H6s", security.mtype, security.code.encode("ascii"))
    out += b"".join(struct.pack("<I", first[k]) for k in range(FIRST_FIELDS) if mask1 & (1 << k))
    out += b"".join(struct.pack("<I", second[k]) for k in range(SECOND_FIELDS) if mask2 & (1 << k))
    return out


def answer(server, packet):
    """The answers of a field request; None for other packets."""
    if not is_field_request(packet):
        return None
    code, = struct.unpack_from("<h", packet, 16)
    mask1, mask2 = struct.unpack_from("<II", packet, 20)
    mask1 &= (1 << FIRST_FIELDS) - 1
    mask2 &= (1 << SECOND_FIELDS) - 1
    kind, count = struct.unpack_from("<Hh", packet, 28)
    model = server.model
    with model.lock:            # one moment for the whole selection
        made = [record(s, model.quote(s), mask1, mask2) for s in selected(model, packet)]
    area = b"".join(made)
    server.log("-", 0, "fields", PACKET_FIELDS, len(packet), struct.unpack_from("<i", packet, 4)[0],
               note="%d 0x%x 0x%x 0x%04x %d %d" % (code, mask1, mask2, kind, count, len(made)))
    return [bytes(packet[:16]) + struct.pack("<IIi", mask1, mask2, len(area)) + area]
