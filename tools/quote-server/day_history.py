"""Seeded history of one security in the test quote server's market model
(Python 3 standard library only): the day bars before the trading date and
the minute points of each of those days.

The history is made backward from the previous close (yesterday's close), so
that the newest day bar ends where today starts: day d's close is day d+1's
reference price. A bar is (date, open, high, low, close, shares, value) with
prices in price units and value the sum of price x shares. A past day's 241
trend points (the opening auction and 240 minutes) are made on request from
a seed of the security and the date and agree with its day bar: the first
point opens at the bar's open, the last closes at its close, the highest
and lowest points reach the bar's high and low, and the points' shares and
values add up to the bar's.
"""

import datetime
import math
import random

POINTS = 241
CHUNK = 250                  # days made at a time


def trading_days_before(date, count):
    """The `count` weekdays before `date`, newest first."""
    days = []
    day = date - datetime.timedelta(days=1)
    while len(days) < count:
        if day.weekday() < 5:
            days.append(day)
        day -= datetime.timedelta(days=1)
    return days


def date_number(day):
    return day.year * 10000 + day.month * 100 + day.day


class DayHistory:
    """Day bars before the trading date, made backward in chunks as they are asked for."""

    def __init__(self, seed, prev_close, profile, trading_date, limit=0.10):
        self.seed = seed
        self.anchor = math.log(max(1, prev_close))
        self.profile = profile
        self.trading_date = trading_date
        self.limit = limit
        self.rng = random.Random("%s:history" % seed)
        self.newest_first = []       # bars, yesterday first
        self.next_close = prev_close
        self.day_cursor = trading_date

    def bars(self, count):
        """The `count` newest bars before the trading date, oldest first."""
        while len(self.newest_first) < count:
            self.extend(max(10, count - len(self.newest_first)))
        return self.newest_first[:count][::-1]

    def extend(self, count):
        rng = self.rng
        sigma = self.profile["sigma"]
        lots = self.profile["lots"] * self.profile["ticks"] * 240
        days = trading_days_before(self.day_cursor, count)
        close = self.next_close
        for day in days:
            # The day's return, kept within the limit, pulled back toward the anchor.
            z = (rng.random() + rng.random() + rng.random() - 1.5) * 2.0
            r = sigma * z + 0.01 * (math.log(close) - self.anchor)
            r = max(-self.limit * 0.95, min(self.limit * 0.95, r))
            reference = max(1, int(close / math.exp(r) + 0.5))
            open_ = max(1, int(reference * (1 + sigma * 0.3 * (rng.random() * 2 - 1)) + 0.5))
            # A day of trades reaches at least one price unit above its higher
            # end and below its lower one: never a bar at a single price.
            top, bottom = max(open_, close), min(open_, close)
            high = top + max(1, int(top * sigma * 0.5 * rng.random() + 0.5))
            low = max(1, bottom - max(1, int(bottom * sigma * 0.5 * rng.random() + 0.5)))
            shares = 100 * max(POINTS, int(lots * (0.5 + rng.random())))
            value = int(shares * self.profile.get("value_price", (open_ + high + low + close) / 4.0))
            self.newest_first.append((date_number(day), open_, high, low, close, shares, value))
            close = reference
        self.next_close = close
        self.day_cursor = days[-1]

    def bar_of(self, date):
        """The bar of a date (yyyymmdd) or None; made as far back as needed (at most 20 years)."""
        for bar in self.newest_first:
            if bar[0] == date:
                return bar
        while self.newest_first and self.newest_first[-1][0] > date and len(self.newest_first) < 6000:
            self.extend(CHUNK)
            for bar in self.newest_first[-CHUNK:]:
                if bar[0] == date:
                    return bar
        return None

    def reference_of(self, date):
        """The previous close of a day in the history (the bar before it, else its open)."""
        for i, bar in enumerate(self.newest_first):
            if bar[0] == date:
                if i + 1 >= len(self.newest_first):
                    self.extend(CHUNK)
                return self.newest_first[i + 1][4]
        return None


def day_points(seed, bar):
    """The 241 trend points of a past day as bars (open, high, low, close, shares, value)
    that agree with its day bar."""
    date, open_, high, low, close, shares, value = bar
    rng = random.Random("%s:%d" % (seed, date))
    # A random walk bridged from the open to the close...
    walk = [0.0]
    for _ in range(POINTS - 1):
        walk.append(walk[-1] + rng.random() - 0.5)
    path = [open_ + (close - open_) * k / (POINTS - 1.0) + walk[k] - walk[-1] * k / (POINTS - 1.0)
            for k in range(POINTS)]
    # ...stretched above the higher and below the lower end to the day's high and low.
    top, bottom = max(open_, close), min(open_, close)
    peak, trough = max(path), min(path)
    stretched = []
    for v in path:
        if v > top:
            v = top + (v - top) * (high - top) / (peak - top)
        elif v < bottom:
            v = bottom - (bottom - v) * (bottom - low) / (bottom - trough)
        stretched.append(min(high, max(low, int(round(v)))))
    stretched[0], stretched[-1] = open_, close
    if high > top:
        stretched[max(range(1, POINTS - 1), key=lambda k: path[k])] = high
    if low < bottom:
        stretched[min(range(1, POINTS - 1), key=lambda k: path[k])] = low
    # Shares: whole lots, more at the open and the close; the auction takes a larger share.
    weights = [3.0] + [(0.55 + 0.9 * ((k - 120.5) / 120.0) ** 2) * (0.5 + rng.random()) for k in range(1, POINTS)]
    total = sum(weights)
    all_lots = shares // 100
    lots = [int(all_lots * w / total) for w in weights]
    lots[max(range(POINTS), key=lambda k: lots[k])] += all_lots - sum(lots)
    bars = []
    previous = open_
    for k in range(POINTS):
        c = stretched[k]
        o = open_ if k == 0 else previous
        h = max(o, c) + (int(rng.random() * 2) if k else 0)
        lo = min(o, c) - (int(rng.random() * 2) if k else 0)
        bars.append([o, min(high, h), max(low, lo), c, 100 * lots[k], 0])
        previous = c
    # Values: each point's shares at its typical price, scaled to the day's value
    # (an index's value is its members' turnover, not its points times its shares).
    raw = [b[4] * (b[0] + b[1] + b[2] + b[3]) / 4.0 for b in bars]
    scale = value / sum(raw) if sum(raw) > 0 else 0.0
    values = [int(v * scale) for v in raw]
    values[max(range(POINTS), key=lambda k: values[k])] += value - sum(values)
    for b, v in zip(bars, values):
        b[5] = v
    return [tuple(b) for b in bars]
