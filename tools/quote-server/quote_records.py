"""The client's byte layouts of the market model's figures (Python 3 standard
library only): real-time bodies, entry heads, real-time entries and ticks.

Real-time entry: the 8-byte stock key, a 24-byte entry head and the body of
the security's market class.
- Entry head: uint16 trend point (minutes elapsed, 0 the opening auction),
  uint8 seconds of the last trade's clock time, a zero byte, then int32 the
  last trade's volume, outer volume, inner volume (shares; an index's last
  minute in lots and no outer or inner volume), the number of trades and 0.
- Share body (112 bytes): open, high, low, newest, uint32 volume in shares,
  float32 amount in yuan, five bid {price, volume in shares}, five ask
  {price, volume}, shares per lot at 104, 0 at 108.
- Index body (80 bytes): open, high, low, newest, volume in lots, float32
  amount in 100 yuan, int16 rising, falling and member count at 24, 26, 28,
  bid and ask lots of the members' books at 32 and 36, int16 leading-line
  ratio (average change of the members x 10000) at 42, int16 rising and
  falling members again at 44 and 46, int16 member count at 58, the advance/decline
  line at 60, volume unit 1 at 76.
- Tick (24 bytes): int16 clock minute, a zero byte, uint8 seconds, price,
  uint32 cumulative volume (a Hong Kong tick: the trade's own volume), bid 1,
  ask 1 and the number of trades so far.
"""

import struct

SHARE_BODY = 112
INDEX_BODY = 80


def body_size(mtype):
    """The size of a market's real-time body after the 32-byte entry head."""
    market_class = mtype & 0xF000
    if market_class == 0x1000:
        index = (mtype & 0x0F00) != 0 and (mtype & 0xF) in (0, 0xE)
        return INDEX_BODY if index else SHARE_BODY
    return {0x2000: 108, 0x4000: 96, 0x5000: 96, 0x8000: 24}.get(market_class, 0)


def raw_key(mtype, code):
    return struct.pack("<H6s", mtype, code.encode("ascii"))


def key_of(raw):
    """(market type, code text) of an 8-byte stock key."""
    (mtype,) = struct.unpack_from("<H", raw)
    return mtype, raw[2:8].split(b"\0")[0].decode("ascii", "replace").upper()


def clamp32(v):
    return max(-2147483648, min(2147483647, int(v)))


def entry_head(q):
    return struct.pack("<HBBiiiii", q["point"] & 0xFFFF, q["seconds"] & 0xFF, 0, clamp32(q["current"]),
                       clamp32(q["outer"]), clamp32(q["inner"]), clamp32(q["trades"]), 0)


def share_body(q):
    body = struct.pack("<iiiiIf", q["open"], q["high"], q["low"], q["last"], q["volume"] & 0xFFFFFFFF,
                       q["amount"])
    for price, volume in q["bids"]:
        body += struct.pack("<ii", price, clamp32(volume))
    for price, volume in q["asks"]:
        body += struct.pack("<ii", price, clamp32(volume))
    return body + struct.pack("<ii", q.get("lot", 100), 0)


def index_body(q):
    body = bytearray(INDEX_BODY)
    struct.pack_into("<iiiiIf", body, 0, q["open"], q["high"], q["low"], q["last"], q["volume"] & 0xFFFFFFFF,
                     q["amount"])
    struct.pack_into("<hhh", body, 24, q.get("rising", 0), q.get("falling", 0), q.get("count", 0))
    struct.pack_into("<ii", body, 32, clamp32(q.get("bid_lots", 0)), clamp32(q.get("ask_lots", 0)))
    struct.pack_into("<h", body, 42, max(-32768, min(32767, q.get("ratio", 0))))
    # The leading page's two member counts (rising, falling) at 44 and 46.
    struct.pack_into("<hh", body, 44, min(32767, q.get("rising", 0)), min(32767, q.get("falling", 0)))
    struct.pack_into("<h", body, 58, q.get("count", 0))
    struct.pack_into("<i", body, 60, clamp32(q.get("adl", 0)))
    struct.pack_into("<i", body, 76, 1)
    return bytes(body)


def hong_kong_body(q):
    """108 bytes: open, high, low, newest, volume, float32 amount, bid, ask, yield or premium at
    32, five bid volumes at 36, five ask volumes at 56, ask and bid orders per level (uint16) at
    76 and 86, equilibrium price and volume at 96 and 100, shares per lot at 104."""
    body = bytearray(108)
    struct.pack_into("<iiiiIfii", body, 0, q["open"], q["high"], q["low"], q["last"], q["volume"] & 0xFFFFFFFF,
                     q["amount"], q["bids"][0][0], q["asks"][0][0])
    struct.pack_into("<i", body, 32, clamp32(q.get("yield", 0)))
    struct.pack_into("<5i", body, 36, *[clamp32(v) for _, v in q["bids"]])
    struct.pack_into("<5i", body, 56, *[clamp32(v) for _, v in q["asks"]])
    struct.pack_into("<5H", body, 76, *q.get("ask_orders", [0] * 5))
    struct.pack_into("<5H", body, 86, *q.get("bid_orders", [0] * 5))
    struct.pack_into("<ii", body, 96, clamp32(q.get("equilibrium", 0)), clamp32(q.get("equilibrium_volume", 0)))
    struct.pack_into("<i", body, 104, q.get("lot", 100))
    return bytes(body)


def hong_kong_head(q):
    """A Hong Kong entry head: minutes, seconds, current volume, the sell and buy spread prices
    at record offsets 16 and 20, trades, price/earnings x 100."""
    return struct.pack("<HBBiiiii", q["point"] & 0xFFFF, q["seconds"] & 0xFF, 0, clamp32(q["current"]),
                       clamp32(q.get("sell_spread", 0)), clamp32(q.get("buy_spread", 0)), clamp32(q["trades"]),
                       clamp32(q.get("pe100", 0)))


def futures_body(q):
    """96 bytes: open, high, low, newest, volume, open interest, bid and ask {price, volume},
    previous and current settlement, historic high and low, limits, unit 1 at 68, average at 92."""
    body = bytearray(96)
    prev = q["prev_close"]
    struct.pack_into("<iiiiIi", body, 0, q["open"], q["high"], q["low"], q["last"], q["volume"] & 0xFFFFFFFF,
                     clamp32(q.get("open_interest", 0)))
    struct.pack_into("<iiii", body, 24, q["bids"][0][0], clamp32(q["bids"][0][1]), q["asks"][0][0],
                     clamp32(q["asks"][0][1]))
    struct.pack_into("<ii", body, 40, prev, q["last"])
    struct.pack_into("<iiiii", body, 52, max(q["high"], prev), min(q["low"] or prev, prev), prev * 11 // 10,
                     prev * 9 // 10, 1)
    struct.pack_into("<i", body, 92, q["average"])
    return bytes(body)


def body(mtype, q):
    """The market's body of a quote, sized for its class (b"" for a class without one)."""
    size = body_size(mtype)
    if size <= 0:
        return b""
    market_class = mtype & 0xF000
    if size == INDEX_BODY and market_class == 0x1000:
        made = index_body(q)
    elif market_class == 0x2000:
        made = hong_kong_body(q)
    elif market_class in (0x4000, 0x5000):
        made = futures_body(q)
    elif market_class == 0x8000:
        made = struct.pack("<6i", q["open"], q["high"], q["low"], q["last"], q["bids"][0][0], q["asks"][0][0])
    else:
        made = share_body(q)
    return (made + b"\0" * size)[:size]


def entry(raw, q):
    """A real-time entry: key, entry head and body; b"" for a market without a body."""
    mtype = struct.unpack_from("<H", raw)[0]
    made = body(mtype, q)
    head = hong_kong_head(q) if (mtype & 0xF000) == 0x2000 else entry_head(q)
    return raw + head + made if made else b""


def hk_trade_kind(t):
    """The trade-kind character of a Hong Kong tick: 'A' an ordinary trade, every ninth another kind."""
    n = t["trades"]
    return "A" if n % 9 else "PUX"[(n // 9) % 3]


def tick(t, hong_kong=False):
    """A 24-byte tick; a Hong Kong tick carries its own volume and its trade-kind character last."""
    volume = t["own"] if hong_kong else t["volume"]
    last = ord(hk_trade_kind(t)) if hong_kong else clamp32(t["trades"])
    return struct.pack("<hBBiIiii", t["minute"], 0, t["seconds"] & 0xFF, t["price"], volume & 0xFFFFFFFF,
                       t["bid"], t["ask"], last)
