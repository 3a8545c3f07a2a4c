"""One security's trading day in the test quote server's market model
(Python 3 standard library only).

Time is counted in trading seconds from 09:30:00: 0 is the opening auction,
7200 is 11:30:00, 7201 is 13:00:01 and 14400 is 15:00:00 (the lunch break
takes no time). Two minute numbers are used, as the client reads them:

- the trend point (`point_of`): 0 for the opening auction and k for the
  minute that ends k minutes after 09:30 (k = 1..240; 121 ends at 13:01).
  Real-time records carry it as their minute index, the trend page draws
  one point per minute and the K-line page ends its minute bars there;
- the clock minute of a tick (`tick_minute`): the minute whose time
  (09:30 + minute, 13:01 for 121) is the tick's hour and minute, so that a
  tick list shows the tick's clock time with the tick's seconds. The
  afternoon's first minute 13:00-13:01 has no clock minute of its own, so
  the day's trade of that minute happens at 13:01:00. No two trades of a
  security share a second.

A day is a list of ticks: time, price (price units), volume (shares, whole
lots) and side (+1 bought at the ask: outer volume; -1 sold at the bid:
inner volume). Everything else (quote fields, minute points, minute bars,
order book) is derived from them.
"""

import bisect
import math
import operator
from array import array
from itertools import accumulate

MORNING = 7200              # trading seconds 09:30-11:30
DAY_SECONDS = 14400         # 09:30-11:30 and 13:00-15:00
POINTS = 241                # trend points of a day: the auction and 240 minutes
LEVELS = 5                  # order book levels


def point_of(t):
    """Trend point of trading second t; -1 before the open."""
    if t < 0:
        return -1
    return (min(t, DAY_SECONDS) + 59) // 60


def tick_minute(t):
    """Clock minute (09:30 + minute, 13:01 for 121) of a tick at trading second t."""
    return min(t, DAY_SECONDS) // 60


def clock_seconds(t):
    """Seconds since midnight of trading second t (09:30:00 before the open)."""
    t = max(0, min(t, DAY_SECONDS))
    return 9 * 3600 + 30 * 60 + t if t <= MORNING else 13 * 3600 + t - MORNING


def clock_text(t):
    s = clock_seconds(t)
    return "%02d:%02d:%02d" % (s // 3600, s // 60 % 60, s % 60)


def trading_second(hour, minute, second=0):
    """Trading second of a clock time; clamped to the day, the lunch break to 11:30."""
    s = hour * 3600 + minute * 60 + second
    if s < 9 * 3600 + 30 * 60:
        return -1
    if s <= 11 * 3600 + 30 * 60:
        return s - (9 * 3600 + 30 * 60)
    if s <= 13 * 3600:
        return MORNING
    return min(DAY_SECONDS, MORNING + s - 13 * 3600)


def point_time(k):
    """(hour, minute) at the end of trend point k."""
    m = 9 * 60 + 30 + k if k <= 120 else 13 * 60 + k - 120
    return divmod(m, 60)


class TradingDay:
    """The ticks of one security's day and their running sums."""

    def __init__(self, prev_close, times, prices, volumes, sides, book_seed=0, lot=100):
        self.prev_close = prev_close
        self.lot = lot
        self.book_seed = book_seed
        self.set_ticks(times, prices, volumes, sides)

    def set_ticks(self, times, prices, volumes, sides):
        self.times = array("i", times)
        self.prices = array("i", prices)
        self.volumes = array("q", volumes)
        self.sides = array("b", sides)
        self.cum_volume = array("q", accumulate(self.volumes))
        self.cum_value = array("q", accumulate(map(operator.mul, self.prices, self.volumes)))
        self.cum_outer = array("q", accumulate(v if s > 0 else 0 for v, s in zip(self.volumes, self.sides)))
        self.high = array("i", accumulate(self.prices, max))
        self.low = array("i", accumulate(self.prices, min))
        # The last tick of each trend point (-1: none yet).
        self.point_last = array("i", (bisect.bisect_right(self.times, 60 * k) - 1 for k in range(POINTS)))

    # -- lookups
    def last_index(self, t):
        """Index of the last tick at or before trading second t; -1 for none."""
        if t < 0:
            return -1
        return bisect.bisect_right(self.times, t) - 1

    def ticks_between(self, t0, t1):
        """Indexes of the ticks after t0 up to t1."""
        return range(bisect.bisect_right(self.times, t0), bisect.bisect_right(self.times, t1))

    def book(self, i):
        """Bid and ask prices and volumes (shares) after tick i: five levels each."""
        if i < 0:
            p = self.prev_close
            bid1, ask1 = p - 1, p + 1
        elif self.sides[i] > 0:
            bid1, ask1 = self.prices[i] - 1, self.prices[i]
        else:
            bid1, ask1 = self.prices[i], self.prices[i] + 1
        bids, asks = [], []
        for level in range(LEVELS):
            h = (self.book_seed * 1000003 + (i + 7) * 7919 + level * 104729) % 2147483629
            bids.append((max(0, bid1 - level), self.lot * (1 + h % 97)))
            h = (h * 48271 + 11) % 2147483629
            asks.append((ask1 + level, self.lot * (1 + h % 89)))
        return bids, asks

    def quote(self, t):
        """The quote after the last tick at or before t (a dict; prices in price units)."""
        i = self.last_index(t)
        bids, asks = self.book(i)
        if i < 0:
            return {"index": -1, "time": t, "open": 0, "high": 0, "low": 0, "last": 0, "volume": 0,
                    "value": 0, "outer": 0, "inner": 0, "current": 0, "trades": 0, "bids": bids, "asks": asks}
        volume = self.cum_volume[i]
        return {"index": i, "time": self.times[i], "open": self.prices[0], "high": self.high[i],
                "low": self.low[i], "last": self.prices[i], "volume": volume, "value": self.cum_value[i],
                "outer": self.cum_outer[i], "inner": volume - self.cum_outer[i], "current": self.volumes[i],
                "trades": i + 1, "bids": bids, "asks": asks}

    def points(self, t):
        """Trend points up to t: (price, cumulative volume, cumulative value) per point."""
        count = point_of(t) + 1
        out = []
        last_price = self.prev_close
        for k in range(count):
            i = self.point_last[k]
            if k == count - 1:
                i = self.last_index(t)
            if i < 0:
                out.append((0, 0, 0))
                continue
            out.append((self.prices[i], self.cum_volume[i], self.cum_value[i]))
        return out

    def point_bars(self, t):
        """One bar per trend point up to t: (open, high, low, close, shares, value); a point
        without trades repeats the previous close with no volume."""
        count = point_of(t) + 1
        bars = []
        close = self.prev_close
        first = 0
        for k in range(count):
            last = self.point_last[k] if k < count - 1 else self.last_index(t)
            if last < first:
                bars.append((close, close, close, close, 0, 0))
                continue
            prices = self.prices[first:last + 1]
            volume = self.cum_volume[last] - (self.cum_volume[first - 1] if first > 0 else 0)
            value = self.cum_value[last] - (self.cum_value[first - 1] if first > 0 else 0)
            close = prices[-1]
            bars.append((prices[0], max(prices), min(prices), close, volume, value))
            first = last + 1
        return bars


def _normal_table(size=4096):
    """Standard normal deviates at evenly spaced probabilities (a lookup for speed)."""
    out = []
    for i in range(size):
        p = (i + 0.5) / size
        # Acklam's rational approximation of the inverse normal distribution.
        a = (-39.69683028665376, 220.9460984245205, -275.9285104469687, 138.3577518672690, -30.66479806614716,
             2.506628277459239)
        b = (-54.47609879822406, 161.5858368580409, -155.6989798598866, 66.80131188771972, -13.28068155288572)
        c = (-0.007784894002430293, -0.3223964580411365, -2.400758277161838, -2.549732539343734,
             4.374664141464968, 2.938163982698783)
        d = (0.007784695709041462, 0.3224671290700398, 2.445134137142996, 3.754408661907416)
        if p < 0.02425 or p > 1 - 0.02425:
            q = math.sqrt(-2 * math.log(p if p < 0.5 else 1 - p))
            z = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) / \
                ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1)
            z = z if p < 0.5 else -z
        else:
            q = p - 0.5
            r = q * q
            z = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q / \
                (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1)
        out.append(z)
    return out


NORMAL = _normal_table()


def generate_day(rng, prev_close, profile, limit=0.10):
    """A seeded day of ticks: (times, prices, volumes, sides).

    profile: "sigma" (daily volatility), "ticks" (mean ticks per minute),
    "lots" (mean lots per trade) and "drift" (the day's expected return)."""
    sigma, rate, lots, drift = profile["sigma"], profile["ticks"], profile["lots"], profile["drift"]
    up = int(prev_close * (1 + limit) + 0.5)
    down = max(1, int(prev_close * (1 - limit) + 0.5))
    random = rng.random
    normal = NORMAL
    # Prices move by relative steps around a level that drifts toward the day's target.
    step = sigma / math.sqrt(max(1.0, rate * 240))
    target = prev_close * (1.0 + drift)
    level = prev_close * (1.0 + drift * 0.3 + sigma * 0.3 * normal[int(random() * 4096)])
    level = min(up, max(down, level))
    times, prices, volumes, sides = [0], [int(level + 0.5)], [], []
    # The opening auction: a larger trade at 09:30:00.
    volumes.append(100 * max(1, int(lots * (1.5 + random()))))
    sides.append(1 if prices[0] >= prev_close else -1)
    last = prices[0]
    for k in range(1, POINTS):
        # A calm market: a few more trades near the open and the close.
        u = (k - 120.5) / 120.0
        n = min(60, max(1, int(rate * (0.8 + 0.4 * u * u) * (0.75 + 0.5 * random()) + 0.5)))
        if k == 121:
            seconds = [7260]                # 13:00-13:01: one trade at 13:01:00
        else:
            seconds = sorted(rng.sample(range(60 * k - 59, 60 * k + 1), n))
        for t in seconds:
            r = random()
            level *= 1.0 + step * normal[int(r * 4096)] + 0.004 * (target - level) / level
            if level > up:
                level = up
            elif level < down:
                level = down
            price = int(level + 0.5)
            size = 1 + int(lots * (0.6 + 0.8 * (r * 4096.0 % 1.0)))
            if price > last:
                side = 1
            elif price < last:
                side = -1
            else:
                side = 1 if size & 1 else -1
            times.append(t)
            prices.append(price)
            volumes.append(100 * size)
            sides.append(side)
            last = price
    return times, prices, volumes, sides
