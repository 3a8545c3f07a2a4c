"""Finance history answers of the test quote server (Python 3 standard library only).

0x0802  the finance history of one security (the finance graphics page asks
        with a 28-byte request: head, int16 count 1 at 16, the stock key at
        20; the head's key at 8 is the same). The answer echoes the head
        (type, index, requester, key), the int16 record count at 16, and
        from 20 the 160-byte records {int32 report date yyyymmdd, 39 float32
        values}: every quarter of the last four full years and the quarters
        of the running year that have ended, from the market model's finance
        figures (report_values below), oldest first (the finance graphics
        keep the last report of each year as the years follow each other).
        Indexes and unknown keys get a count of 0.

The figures of a report (report_values): the model's 39 finance figures
(market_model.finance) are the last full year's annual report. The flows
(items 22 to 34, the profit and loss items) of a quarter are that quarter's
share of the year (March 1/4 ... December 4/4), as hisfinance.dat has them;
the amounts in thousands of yuan shrink by FINANCE_GROWTH for every year
before the last full year, and grow by it for the running year. Share
capital, per-share figures and ratios are the model's own in every report.
"""

import datetime
import struct

from quote_records import key_of

PACKET_FINANCE_HISTORY = 0x0802
RECORD_SIZE = 160
HEAD_SIZE = 20
REQUEST_SIZE = 28
FULL_YEARS = 4
FINANCE_GROWTH = 1.12
# Items (0-based) whose values are amounts in thousands of yuan.
AMOUNT_ITEMS = frozenset([0, 11, 12, 13, 14, 15, 16, 17, 18, 20] + list(range(21, 33)))
FLOW_ITEMS = range(21, 34)


def quarter_ends(year):
    return [year * 10000 + 331, year * 10000 + 630, year * 10000 + 930, year * 10000 + 1231]


def report_years(model):
    """(full years oldest first, running year) of the model's date."""
    year = model.date.year
    return list(range(year - FULL_YEARS, year)), year


def report_values(model, security, report):
    """The 39 finance figures of a share's report dated `report` (yyyymmdd)."""
    figures = model.finance(security)
    last_full = model.date.year - 1
    year = report // 10000
    share = ((report // 100 % 100) // 3) / 4.0
    scale = FINANCE_GROWTH ** (year - last_full)
    out = []
    for i, value in enumerate(figures):
        if i in AMOUNT_ITEMS:
            value *= scale
        if i in FLOW_ITEMS:
            value *= share
        out.append(value)
    return out


def report_dates(model):
    """The report dates of the answer in its order: the full years oldest first, then the
    running year's ended quarters."""
    full, running = report_years(model)
    dates = [d for y in full for d in quarter_ends(y)]
    today = model.date.year * 10000 + model.date.month * 100 + model.date.day
    dates += [d for d in quarter_ends(running) if d < today]
    return dates


def history_records(model, security):
    if security is None or security.is_index:
        return []
    return [struct.pack("<i39f", d, *report_values(model, security, d)) for d in report_dates(model)]


def answer(server, packet):
    """The 0x0802 answer of a request; None for other packets, none for a short request."""
    if len(packet) < HEAD_SIZE or struct.unpack_from("<H", packet)[0] != PACKET_FINANCE_HISTORY:
        return None
    if len(packet) < REQUEST_SIZE:
        return []
    _, index, _routing, requester = struct.unpack_from("<HBBi", packet)
    raw = packet[20:28]
    security = server.model.security(key_of(raw), make=False)
    records = history_records(server.model, security)
    head = struct.pack("<HBBi8shh", PACKET_FINANCE_HISTORY, index, 0, requester, raw, len(records), 0)
    return [head + b"".join(records)]
