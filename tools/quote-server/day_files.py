"""Local day files of the test quote server's market (Python 3 standard
library only).

The analysis reports (interval and strength reports, screening) read the
client's local day files, which a user fills with the data download. The
test market has no such download, so `write` puts the newest past day bars
of every listed security into the client folder as the client keeps them:
data/<market folder>/day/<code>.day, no header, 40-byte records in ascending
date order {date yyyymmdd, open, high, low, close, amount, volume, value,
flags 0, spare 0, link 0}, the first 32 bytes exactly the K-line answer's
bar (kline_answers.py), so the files agree with the K-line page. Today's bar
is left out: it is still running.
"""

import os

import kline_answers

FOLDERS = {0x1100: "国内股票-上证证券", 0x1200: "国内股票-深证证券"}
TAIL = b"\0" * 8
DEFAULT_COUNT = 250


def day_file_path(client_dir, security):
    """The local day file of a security, or None for a market the client keeps no folder for."""
    folder = FOLDERS.get(security.mtype & 0xFFF0)
    if folder is None:
        return None
    return os.path.join(client_dir, "data", folder, "day", security.code.strip() + ".day")


def past_bars(model, security, count):
    """The newest `count` day bars before the trading date, oldest first."""
    bars = model.day_bars(security, count + 1)
    if bars and bars[-1][0] == model.date_number():
        bars = bars[:-1]
    return bars[-count:] if count > 0 else []


def write(client_dir, model, count=DEFAULT_COUNT):
    """Writes every listed security's day file; returns the number of files written."""
    written = 0
    for security in model.listed():
        path = day_file_path(client_dir, security)
        if path is None:
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        data = b"".join(kline_answers.bar_bytes(bar) + TAIL for bar in past_bars(model, security, count))
        with open(path + ".part", "wb") as f:
            f.write(data)
        os.replace(path + ".part", path)
        written += 1
    return written
