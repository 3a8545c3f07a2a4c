"""The server clock and the market model's figures for tests (Python 3 standard
library only).

The clock moves only on command (CLOCK, TRENDCLOCK, TRENDPUSH, SIDEPUSH) or
on the push timer (--push-ms, --clock-step); between moves every answer
tells the same moment. When the clock moves on, each logged-in link gets,
for every second at which one of its securities traded, one 0x0A01 push
with the entries of those securities as they stood at that second: the
securities it registered (0x0A01, 0x0209) and those of the last trend and
tick requests. An index changes at each minute's end and at the new time.
A link that asked for the status bar's index strip (0x0A02) gets it anew.
When the clock passes the time of one of the day's intraday information
items, every link gets the pushed information index of the last trend
request (0x1103).

MODEL lets a test read the figures the program should show (prices in price
units, volumes in shares for a share and in lots for an index, amounts in
yuan for a share and in 100 yuan for an index).
"""

import struct

import info_answers
import quote_records
import strip_answers
import trading_day
from quote_records import key_of

CONTROL_HELP = """\
CLOCK                     -> CLOCK seconds points hh:mm:ss yyyymmdd: the server clock (trading
                          seconds since 09:30, trend points passed, clock time, trading date)
CLOCK hh:mm[:ss]          set the clock; nothing is pushed; -> OK
CLOCK +seconds [site]     move the clock on and push what changed to the links (of a site):
                          per second with trades one 0x0A01 of the securities that traded;
                          -> OK links
MODEL QUOTE type code     -> QUOTE name=value ...: the quote at the clock (type in hex, 1101):
                          open high low last prev volume amount average outer inner current
                          trades point lot turnover (x10000) bid1..bid5 bidvol1..5 ask1..5
                          askvol1..5; an index also rising falling count
MODEL MINUTES type code [first [count]]
                          -> MINUTES n items joined by "|": per trend point from first
                          "price,volume,value" (the point's own volume and price x volume)
MODEL TICKS type code [count]
                          -> TICKS n items joined by "|": the newest ticks
                          "hh:mm:ss,price,volume,side,cumulative" (volume: the trade's own)
MODEL BARS type code kind [count]
                          -> BARS n items joined by "|": the newest bars of a kind (10 day,
                          30 five minutes, C0 one minute, in hex) "time,open,high,low,close,
                          volume,amount" as the K-line answers carry them
MODEL LIST [type]         -> LIST n codes joined by ",": the listed securities (of a type)
"""
CONTROL_COMMANDS = ("CLOCK", "MODEL")


def set_clock(model, text):
    """Sets the clock from "hh:mm[:ss]"."""
    parts = [int(p) for p in text.split(":")]
    model.set_time(trading_day.trading_second(parts[0], parts[1], parts[2] if len(parts) > 2 else 0))


def pushed_keys(server, state):
    """The keys a link gets pushes for: registered, then those of the last trend and tick requests."""
    keys = []
    for raw in (state["reg"] + state["fut"] + list(getattr(server, "trend_keys", [])) +
                list(getattr(server, "side_keys", []))):
        if raw not in keys:
            keys.append(raw)
    return keys


def realtime_push(entries, byte2=0):
    head = struct.pack("<HBBi8shh", 0x0A01, byte2 & 0xFF, 0, 0, b"\0" * 8, len(entries), 0)
    return head + b"".join(entries)


def advance(server, seconds, site_name=None):
    """Moves the clock on by `seconds` and pushes to each link what changed; the links pushed."""
    model = server.model
    with model.lock:
        t0 = model.t
        t1 = min(trading_day.DAY_SECONDS, t0 + max(0, seconds))
        if t1 <= t0:
            return 0
        model.set_time(t1)
    linked = set(getattr(server, "trend_keys", [])) | set(getattr(server, "side_keys", []))
    # The trend page's information index anew once one of the day's items has come.
    info_push = info_answers.push_packet(server) if info_answers.intraday_due(t0, t1) else None
    pushed = 0
    for (sock, state) in server.link_states(site_name):
        events = {}
        for raw in pushed_keys(server, state):
            if (struct.unpack_from("<H", raw)[0] & 0xF000) not in (0x1000, 0x2000):
                continue
            security = model.security(key_of(raw), make=raw in linked)
            if security is None:
                continue
            for t in model.event_times(security, t0, t1):
                events.setdefault(t, []).append((raw, security))
        sent = False
        for t in sorted(events):
            entries = [quote_records.entry(raw, model.quote(security, t)) for raw, security in events[t]]
            sent = server.send_push(sock, state, realtime_push([e for e in entries if e])) or sent
        if state.get("strip"):
            with model.lock:
                strip = strip_answers.packet(model, state["strip"])
            sent = server.send_push(sock, state, strip) or sent
        if info_push is not None:
            server.send_push(sock, state, info_push)
        pushed += 1 if sent else 0
    return pushed


def quote_text(model, security):
    q = model.quote(security)
    names = ("open", "high", "low", "last", "prev_close", "volume", "amount", "average", "outer", "inner",
             "current", "trades", "point", "lot")
    words = ["%s=%s" % ("prev" if n == "prev_close" else n,
                        ("%.2f" % q[n]) if isinstance(q[n], float) else q[n]) for n in names]
    if not security.is_index and security.float_shares:
        words.append("turnover=%d" % (q["volume"] * 10000 // security.float_shares))
    for level in range(5):
        words.append("bid%d=%d" % (level + 1, q["bids"][level][0]))
        words.append("bidvol%d=%d" % (level + 1, q["bids"][level][1]))
        words.append("ask%d=%d" % (level + 1, q["asks"][level][0]))
        words.append("askvol%d=%d" % (level + 1, q["asks"][level][1]))
    if security.is_index:
        words += ["rising=%d" % q["rising"], "falling=%d" % q["falling"], "count=%d" % q["count"]]
    return "QUOTE " + " ".join(words) + "\n"


def minutes_text(model, security, first, count):
    items = []
    cum_volume = cum_value = 0
    for k, (price, volume, value) in enumerate(model.points(security)):
        if k >= first and (count < 0 or len(items) < count):
            items.append("%d,%d,%d" % (price, volume - cum_volume, value - cum_value))
        cum_volume, cum_value = volume, value
    return "MINUTES %d %s\n" % (len(items), "|".join(items))


def ticks_text(model, security, count):
    ticks = model.ticks(security)[-count:] if count > 0 else []
    items = ["%s,%d,%d,%d,%d" % (trading_day.clock_text(t["time"]), t["price"], t["own"], t["side"], t["volume"])
             for t in ticks]
    return "TICKS %d %s\n" % (len(items), "|".join(items))


def bars_text(model, security, kind, count):
    bars = model.kline_bars(security, kind, 0, count)
    return "BARS %d %s\n" % (len(bars), "|".join(",".join(str(v) for v in bar) for bar in bars))


def control(server, command, raw, send):
    words = raw.rstrip(b"\r\n").decode("ascii", "replace").split()
    model = server.model
    if command == "CLOCK":
        if len(words) == 1:
            send("CLOCK %d %d %s %d\n" % (model.t, model.points_passed(), trading_day.clock_text(model.t),
                                          model.date_number()))
        elif words[1].startswith("+"):
            send("OK %d\n" % advance(server, int(words[1][1:]), words[2] if len(words) > 2 else None))
        else:
            set_clock(model, words[1])
            send("OK\n")
        return
    what = words[1].upper() if len(words) > 1 else ""
    if what == "LIST":
        mtype = int(words[2], 16) if len(words) > 2 else None
        codes = [s.code for s in model.securities if mtype is None or s.mtype == mtype]
        send("LIST %d %s\n" % (len(codes), ",".join(codes)))
        return
    if len(words) < 4:
        raise ValueError("MODEL QUOTE|MINUTES|TICKS|BARS type code ...")
    security = model.security((int(words[2], 16), words[3].upper()), make=False)
    if security is None:
        raise ValueError("no such security")
    numbers = [int(w, 16) if i == 0 and what == "BARS" else int(w) for i, w in enumerate(words[4:])]
    if what == "QUOTE":
        send(quote_text(model, security))
    elif what == "MINUTES":
        send(minutes_text(model, security, numbers[0] if numbers else 0, numbers[1] if len(numbers) > 1 else -1))
    elif what == "TICKS":
        send(ticks_text(model, security, numbers[0] if numbers else 20))
    elif what == "BARS":
        if not numbers or numbers[0] not in (0x10, 0x30, 0xC0):
            raise ValueError("kind 10, 30 or C0")
        send(bars_text(model, security, numbers[0], numbers[1] if len(numbers) > 1 else 20))
    else:
        raise ValueError("MODEL QUOTE|MINUTES|TICKS|BARS|LIST")
