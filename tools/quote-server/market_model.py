"""The market model of the test quote server (Python 3 standard library only).

One model answers every question the server's answers and pushes ask: the
securities and their tables, each security's seeded day of ticks on the
server clock, the quote fields, trend points, ticks, order book, day bars
(about 4,000 before today and today's from the ticks), minute bars, the
indexes computed from their members, finance figures and the values the
sorted pages rank by. Figures are numbers here; quote_records.py lays them
out in the client's bytes.

Units (as the client reads them):
- prices in price units of 0.01 yuan (the sub-markets' price divisor 100);
- a share's volume in shares (whole lots of 100), its amount in yuan;
- an index's volume in lots (hands) and its amount in units of 100 yuan;
- K-line bars: volume in lots, amount in thousands of yuan;
- finance: share capital in units of 10,000 shares, per-share figures in yuan.

The market: two made-up exchanges, 模拟上海 (0x1100, codes 99xxxx) and
模拟深圳 (0x1200, codes 39xxxx), each with `per_exchange` shares (模拟A股 /
模拟深圳A股, kind 1) and its indexes of kind 0: 990000 / 390000 (模拟指数 /
模拟深圳指数, the average change of all the exchange's shares), the main
index 1A0001 (模拟综合指数, weighted by share capital over the exchange's
shares) / 2A01 (模拟成份指数, weighted over the larger half), a broad index
1B0001 / 2B01 and six classified indexes 1C0001-1C0006 / 2E01-2E06
(模拟工业指数 ..., each over one sixth of the shares; Shenzhen also lists the
broad index 2D01 among them, which a classified-index list leaves out). Keys
the market does not list (tests ask for such) get a security of their own,
made from their code, that no list shows.
"""

import datetime
import os
import math
import random
import threading
from fractions import Fraction

import day_history
import trading_day
from trading_day import DAY_SECONDS, POINTS, point_of

PRICE_UNIT = 100
# The Hong Kong market (type 0x2000): stocks of kind 1 and a warrant of kind 3.
HONG_KONG = ((0x2001, "00001", "模拟港股001"), (0x2001, "00002", "模拟港股002"),
             (0x2001, "00003", "模拟港股003"), (0x2003, "18001", "模拟认购证001"))
# The Hong Kong index list (market type 0x2300, a table of its own): listed with the market.
HONG_KONG_INDEXES = ((0x2300, "HKI001", "模拟港股指数"), (0x2300, "HKI002", "模拟港股国企"))
OPEN_INTEREST_BASE = 20000   # a futures contract's open interest before the day's first trade


def open_interest_step(own, side):
    """The open interest a futures trade adds: buyers open, sellers close, a few lots each."""
    lots = 1 + (own // 100) % 7
    return lots if side > 0 else -lots
EXCHANGES = (
    # name, market type, code prefix, indexes (code, name, base value, weighting, members): the
    # members are the largest shares by capital (a fraction of them) or one of n classes of the
    # shares ((k, n): every n-th share from the k-th). Each exchange lists its three broad
    # indexes first and its classified indexes after them; 2D01 is a broad index that a
    # classified-index list leaves out.
    ("模拟上海", 0x1100, "99", (("990000", "模拟指数", 300000, "equal", 1.0),
                              ("1A0001", "模拟综合指数", 312000, "capital", 1.0),
                              ("1B0001", "模拟全A指数", 100000, "capital", 1.0),
                              ("1C0001", "模拟工业指数", 210000, "capital", (0, 6)),
                              ("1C0002", "模拟商业指数", 180000, "capital", (1, 6)),
                              ("1C0003", "模拟地产指数", 150000, "capital", (2, 6)),
                              ("1C0004", "模拟公用指数", 260000, "capital", (3, 6)),
                              ("1C0005", "模拟金融指数", 330000, "capital", (4, 6)),
                              ("1C0006", "模拟杂项指数", 120000, "capital", (5, 6)))),
    ("模拟深圳", 0x1200, "39", (("390000", "模拟深圳指数", 1000000, "equal", 1.0),
                              ("2A01", "模拟成份指数", 985000, "capital", 0.5),
                              ("2B01", "模拟深圳综合", 400000, "capital", 1.0),
                              ("2E01", "模拟深圳工业", 220000, "capital", (0, 6)),
                              ("2D01", "模拟深圳新指", 100000, "equal", 1.0),
                              ("2E02", "模拟深圳商业", 190000, "capital", (1, 6)),
                              ("2E03", "模拟深圳地产", 160000, "capital", (2, 6)),
                              ("2E04", "模拟深圳公用", 240000, "capital", (3, 6)),
                              ("2E05", "模拟深圳金融", 310000, "capital", (4, 6)),
                              ("2E06", "模拟深圳杂项", 130000, "capital", (5, 6)))),
)
# The names of each exchange's two sub-markets (indexes, shares): a user
# choosing a category sees which exchange it belongs to.
SUB_MARKET_NAMES = {0x1100: ("模拟指数", "模拟A股"), 0x1200: ("模拟深圳指数", "模拟深圳A股")}
DEFAULT_POINTS = 120         # the clock's default: 120 trend points (11:29)
DAY_BARS = 4000              # day bars before today
MINUTE_DAYS = {0x10: 0, 0x30: 100, 0xC0: 20}   # past days of minute bars held per kind
BARS_PER_DAY = {0x10: 1, 0x30: 48, 0xC0: 240}


def trading_date_of(day):
    """The latest weekday on or before the date."""
    while day.weekday() >= 5:
        day -= datetime.timedelta(days=1)
    return day


def is_index_type(mtype):
    return (mtype & 0xF000) == 0x1000 and (mtype & 0x0F00) != 0 and (mtype & 0xF) in (0, 0xE)


class Security:
    def __init__(self, mtype, code, name, prev_close, seed, listed=True):
        self.mtype = mtype
        self.code = code
        self.name = name
        self.prev_close = prev_close
        self.seed = seed
        self.listed = listed
        self.members = []          # index: (security, weight)
        rng = random.Random("%s:profile" % seed)
        self.total_shares = 10000 * int(math.exp(rng.uniform(math.log(5e3), math.log(2e5))))
        self.float_shares = 10000 * max(1, int(self.total_shares / 10000 * rng.uniform(0.35, 1.0)))
        self.eps = round(rng.uniform(-0.25, 1.4), 3)
        sigma = rng.uniform(0.012, 0.03)
        ticks = rng.uniform(1.5, 3.2)
        turnover = rng.uniform(0.004, 0.03)
        lots = max(1.0, self.float_shares * turnover / (ticks * 240 * 100))
        self.profile = {"sigma": sigma, "ticks": ticks, "lots": lots, "drift": rng.gauss(0.0, sigma)}
        self.book_seed = rng.randrange(1, 1 << 30)

    @property
    def key(self):
        return (self.mtype, self.code)

    @property
    def is_index(self):
        return is_index_type(self.mtype)


def hong_kong_fields(security, q):
    """The Hong Kong quote's own fields: orders per queue level, the equilibrium price and
    volume, the yield (a stock, x 100) or the premium price (a warrant), the price/earnings
    ratio x 100 and the two spread prices of the record head (the best ask and bid)."""
    lot = max(1, q.get("lot", 100))
    q["bid_orders"] = [max(1, min(65535, v // lot // 3 + 1)) for _, v in q["bids"]]
    q["ask_orders"] = [max(1, min(65535, v // lot // 4 + 1)) for _, v in q["asks"]]
    q["equilibrium"] = (q["bids"][0][0] + q["asks"][0][0]) // 2
    q["equilibrium_volume"] = min(q["bids"][0][1], q["asks"][0][1])
    warrant = (security.mtype & 0xF) == 3
    q["yield"] = security.prev_close * 105 // 100 if warrant else int(abs(security.eps) * 250) + 120
    q["pe100"] = int(q["last"] * 100 / (security.eps * PRICE_UNIT)) if security.eps > 0.05 and q["last"] > 0 else 0
    q["sell_spread"] = q["asks"][0][0]
    q["buy_spread"] = q["bids"][0][0]


def model_date_default():
    """Today, or the day TORQU_MODEL_DATE names (YYYY-MM-DD), so a run on any day can be repeated."""
    named = os.environ.get("TORQU_MODEL_DATE", "")
    if named:
        try:
            return datetime.date.fromisoformat(named)
        except ValueError:
            raise SystemExit("TORQU_MODEL_DATE is not a YYYY-MM-DD date: %r" % named)
    return datetime.date.today()


class MarketModel:
    def __init__(self, per_exchange=40, date=None, seed="torqu"):
        self.lock = threading.RLock()
        self.seed = seed
        self.per_exchange = per_exchange
        self.date = trading_date_of(date or model_date_default())
        self.t = (DEFAULT_POINTS - 1) * 60
        self.version = 0
        self.held = {}               # bars held per kind (None: the defaults)
        self.build()

    # ------------------------------------------------------------ securities
    def build(self):
        self.securities = []
        self.by_key = {}
        self.exchanges = []
        self.days = {}
        self.histories = {}
        self.past_cache = {}        # (key, date) -> a past day's points
        self.adjustments = {}
        self.index_cache = {}
        self.breadth_cache = {}     # index key -> rising less falling members per finished point
        for name, mtype, prefix, indexes in EXCHANGES:
            stocks = []
            for i in range(1, self.per_exchange + 1):
                code = "%s%04d" % (prefix, i)
                rng = random.Random("%s:%s:close" % (self.seed, code))
                close = int(math.exp(rng.uniform(math.log(300), math.log(5000))) + 0.5)
                stocks.append(Security(mtype | 1, code, "模拟股份%03d" % i, close, "%s:%s" % (self.seed, code)))
            index_list = []
            for code, index_name, base, weighting, share in (indexes if stocks else ()):
                rng = random.Random("%s:%s:close" % (self.seed, code))
                close = int(base * rng.uniform(0.97, 1.03))
                index = Security(mtype, code, index_name, close, "%s:%s" % (self.seed, code))
                if isinstance(share, tuple):
                    members = stocks[share[0]::share[1]] or stocks[:1]
                else:
                    members = sorted(stocks, key=lambda s: -s.total_shares)[:max(1, int(len(stocks) * share))]
                if weighting == "equal":
                    index.members = [(s, 1.0 / s.prev_close) for s in members]
                else:
                    index.members = [(s, float(s.total_shares)) for s in members]
                index_list.append(index)
            self.exchanges.append((name, mtype, index_list, stocks))
            for security in index_list + stocks:
                self.securities.append(security)
                self.by_key[security.key] = security
        # The Hong Kong market: a few stocks and a warrant (kind 3) on one of them. They are
        # quoted like the others but listed only where the Hong Kong market is asked for
        # (hk_answers.py), so that the lists and rankings of the two exchanges stay as they are.
        self.hong_kong = []
        for mtype, code, name in HONG_KONG:
            rng = random.Random("%s:%s:close" % (self.seed, code))
            close = int(math.exp(rng.uniform(math.log(300), math.log(5000))) + 0.5)
            security = Security(mtype, code, name, close, "%s:HK:%s" % (self.seed, code))
            self.hong_kong.append(security)
            self.by_key[security.key] = security
        self.hong_kong_indexes = []
        for mtype, code, name in HONG_KONG_INDEXES:
            rng = random.Random("%s:%s:close" % (self.seed, code))
            close = int(rng.uniform(18000, 26000) + 0.5)
            security = Security(mtype, code, name, close, "%s:HK:%s" % (self.seed, code))
            self.hong_kong_indexes.append(security)
            self.by_key[security.key] = security

    def security(self, key, make=True):
        """The security of a key (market type, code); an unlisted one is made for other keys."""
        with self.lock:
            found = self.by_key.get(key)
            if found is not None or not make:
                return found
            mtype, code = key
            rng = random.Random("%s:%04X:%s:close" % (self.seed, mtype, code))
            close = int(math.exp(rng.uniform(math.log(500), math.log(3000))) + 0.5)
            found = Security(mtype, code, code, close, "%s:%04X:%s" % (self.seed, mtype, code), listed=False)
            if found.is_index:
                members = [s for (_, t, _, stocks) in self.exchanges for s in stocks if t == (mtype & 0xFFF0)]
                found.prev_close = 100000
                found.members = [(s, 1.0 / s.prev_close) for s in members[:10]]
            self.by_key[key] = found
            return found

    def warm(self):
        """Makes every listed share's day (a large market takes seconds; a server does it
        in the background at its start)."""
        for security in list(self.securities):
            if not security.is_index:
                self.day(security)

    def listed(self, select=None):
        return [s for s in self.securities if select is None or select(s)]

    def changed(self):
        """The figures changed (not only the clock): derived caches are dropped."""
        self.version += 1
        self.index_cache = {}
        self.breadth_cache = {}

    # ------------------------------------------------------------ clock
    def set_points(self, points):
        """The clock after `points` trend points (0: before the open, 241: the close)."""
        with self.lock:
            points = max(0, min(POINTS, points))
            self.t = -1 if points == 0 else (points - 1) * 60

    def set_time(self, t):
        with self.lock:
            self.t = max(-1, min(DAY_SECONDS, t))

    def points_passed(self):
        return point_of(self.t) + 1

    def set_date(self, number):
        """Moves the market to another trading date (yyyymmdd): every day is made anew."""
        with self.lock:
            self.date = trading_date_of(datetime.date(number // 10000, number // 100 % 100, number % 100))
            self.build()
            self.changed()

    def date_number(self):
        return self.date.year * 10000 + self.date.month * 100 + self.date.day

    # ------------------------------------------------------------ a share's day
    def day(self, security):
        """The security's trading day of ticks (a share; not an index)."""
        with self.lock:
            day = self.days.get(security.key)
            if day is None:
                rng = random.Random("%s:%d:ticks" % (security.seed, self.date_number()))
                ticks = trading_day.generate_day(rng, security.prev_close, security.profile)
                day = trading_day.TradingDay(security.prev_close, *ticks, book_seed=security.book_seed)
                for (t, price) in self.adjustments.get(security.key, []):
                    self.apply_step(day, t, price)
                self.days[security.key] = day
            return day

    @staticmethod
    def apply_step(day, t, price):
        """A trade of one lot at `price` at second t; the later ticks move by the same step."""
        times, prices = list(day.times), list(day.prices)
        volumes, sides = list(day.volumes), list(day.sides)
        i = day.last_index(t)
        before = prices[i] if i >= 0 else day.prev_close
        step = price - before
        for j in range(i + 1, len(prices)):
            prices[j] = max(1, prices[j] + step)
        if t >= 0:
            times.insert(i + 1, t)
            prices.insert(i + 1, price)
            volumes.insert(i + 1, 100)
            sides.insert(i + 1, 1 if step >= 0 else -1)
        day.set_ticks(times, prices, volumes, sides)

    def set_price(self, key, price, previous=None):
        """A share trades at `price` now (every later tick moves along); with `previous`
        its previous close becomes that price and its day is made anew."""
        with self.lock:
            security = self.security(key)
            if security.is_index:
                raise ValueError("an index follows its members")
            if previous is not None and previous > 0:
                security.prev_close = previous
                self.histories.pop(key, None)
                self.past_cache = {}
                self.adjustments.pop(key, None)
            self.days.pop(key, None)
            self.adjustments.setdefault(key, []).append((self.t, price))
            self.changed()

    # ------------------------------------------------------------ quotes
    def quote(self, security, t=None):
        q = self.plain_quote(security, t)
        if (security.mtype & 0xF000) == 0x2000:
            hong_kong_fields(security, q)
        if (security.mtype & 0xF000) == 0x4000 and not security.is_index:
            with self.lock:
                day = self.day(security)
                oi = OPEN_INTEREST_BASE
                for i in range(q["index"] + 1):
                    oi += open_interest_step(day.volumes[i], day.sides[i])
            q["open_interest"] = oi
        return q

    def plain_quote(self, security, t=None):
        """The quote fields at second t (default: the clock), a dict:
        open, high, low, last, volume, amount, average, value, prev_close, bids, asks
        (five (price, volume) each), outer, inner, current, trades, point, seconds, time."""
        with self.lock:
            t = self.t if t is None else t
            if security.is_index:
                return self.index_quote(security, t)
            day = self.day(security)
            q = day.quote(t)
            q["prev_close"] = security.prev_close
            q["amount"] = q["value"] / 100.0
            q["average"] = int(q["value"] / q["volume"]) if q["volume"] else 0
            q["point"] = max(0, point_of(t))
            q["seconds"] = trading_day.clock_seconds(q["time"]) % 60 if q["index"] >= 0 else 0
            q["lot"] = day.lot
            return q

    def index_points(self, index, t):
        """Minute-end values of an index: (value, lots, value sum) per point up to t, the
        last one at t."""
        count = point_of(t) + 1
        if count <= 0:
            return []
        series = self.index_series(index, count - 1)
        return series[:count - 1] + [self.index_point_at(index, t)]

    def index_series(self, index, count):
        """The index at the ends of its first `count` points (they never change on the clock)."""
        series = self.index_cache.setdefault(index.key, [])
        for k in range(len(series), count):
            series.append(self.index_point_at(index, 60 * k))
        return series

    def index_point_at(self, index, t):
        total = 0.0
        shares = value = 0
        for member, weight in index.members:
            day = self.day(member)
            i = day.last_index(t)
            if i >= 0:
                total += weight * day.prices[i]
                shares += day.cum_volume[i]
                value += day.cum_value[i]
            else:
                total += weight * member.prev_close
        base = sum(weight * member.prev_close for member, weight in index.members) or 1.0
        return (int(index.prev_close * total / base + 0.5), shares // 100, value)

    def index_adl(self, index, t):
        """The advance/decline line at t: the running sum over the points so far of the
        members above less those below their previous close (finished points cached)."""
        count = point_of(t) + 1
        if count <= 0:
            return 0
        cache = self.breadth_cache.setdefault(index.key, [])
        first = min(len(cache), count - 1)
        nets = [0] * (count - first)
        for member, _ in index.members:
            points = self.day(member).points(t)
            for k in range(first, count):
                price = (points[k][0] if k < len(points) else 0) or member.prev_close
                nets[k - first] += (price > member.prev_close) - (price < member.prev_close)
        cache.extend(nets[:-1])
        return sum(cache[:count - 1]) + nets[-1]

    def index_ratios(self, index, t):
        """Per trend point up to t the members' average change x 10000 (the leading line)."""
        count = point_of(t) + 1
        sums = [0.0] * max(0, count)
        for member, _ in index.members:
            for k, (price, _, _) in enumerate(self.day(member).points(t)):
                sums[k] += (price or member.prev_close) / float(member.prev_close) - 1.0
        return [10000.0 * s / max(1, len(index.members)) for s in sums]

    def index_quote(self, index, t):
        points = self.index_points(index, t)
        rising = falling = 0
        bid_lots = ask_lots = 0
        change = 0.0
        current = 0
        for member, weight in index.members:
            q = self.day(member).quote(t)
            price = q["last"] or member.prev_close
            rising += price > member.prev_close
            falling += price < member.prev_close
            change += price / float(member.prev_close) - 1.0
            bid_lots += sum(v for _, v in q["bids"]) // 100
            ask_lots += sum(v for _, v in q["asks"]) // 100
        if not points:
            return {"index": -1, "time": t, "open": 0, "high": 0, "low": 0, "last": 0, "volume": 0, "value": 0,
                    "amount": 0.0, "average": 0, "prev_close": index.prev_close, "bids": [(0, 0)] * 5,
                    "asks": [(0, 0)] * 5, "outer": 0, "inner": 0, "current": 0, "trades": 0, "point": 0,
                    "seconds": 0, "rising": 0, "falling": 0, "count": len(index.members), "bid_lots": 0,
                    "ask_lots": 0, "ratio": 0, "lot": 1}
        prices = [p for p, _, _ in points]
        last, lots, value = points[-1]
        if len(points) > 1:
            current = lots - points[-2][1]
        return {"index": len(points) - 1, "time": t, "open": prices[0], "high": max(prices), "low": min(prices),
                "last": last, "volume": lots, "value": value, "amount": value / 10000.0,
                "average": int(value / (lots * 100)) if lots else 0, "prev_close": index.prev_close,
                "bids": [(0, 0)] * 5, "asks": [(0, 0)] * 5, "outer": 0, "inner": 0, "current": current,
                "trades": 0, "point": max(0, point_of(t)), "seconds": trading_day.clock_seconds(t) % 60,
                "rising": rising, "falling": falling, "count": len(index.members), "bid_lots": bid_lots,
                "adl": self.index_adl(index, t),
                "ask_lots": ask_lots, "lot": 1,
                "ratio": int(10000 * change / max(1, len(index.members)))}

    # ------------------------------------------------------------ intraday series
    def points(self, security, t=None):
        """Trend points up to t: (price, cumulative volume, cumulative value) per point;
        volumes in shares for a share, in lots for an index."""
        with self.lock:
            t = self.t if t is None else t
            if security.is_index:
                return self.index_points(security, t)
            return self.day(security).points(t)

    def point_bars(self, security, t=None):
        """Today's bars of one trend point each: (open, high, low, close, lots, value)."""
        with self.lock:
            t = self.t if t is None else t
            if security.is_index:
                bars, previous = [], None
                cum_lots = cum_value = 0
                for price, lots, value in self.index_points(security, t):
                    o = price if previous is None else previous
                    bars.append((o, max(o, price), min(o, price), price, lots - cum_lots, value - cum_value))
                    previous, cum_lots, cum_value = price, lots, value
                return bars
            return [(o, h, l, c, v // 100, value) for (o, h, l, c, v, value) in self.day(security).point_bars(t)]

    def ticks(self, security, t0=-2, t1=None):
        """Ticks after t0 up to t1: dicts of time, minute, seconds, price, volume (cumulative:
        shares of a share, lots of an index), own (this trade's), side, bid, ask, trades."""
        with self.lock:
            t1 = self.t if t1 is None else t1
            out = []
            if security.is_index:
                points = self.index_points(security, t1)
                previous = 0
                for k, (price, lots, _) in enumerate(points):
                    t = 60 * k if k < len(points) - 1 else t1
                    if t > t0:
                        out.append({"time": t, "minute": trading_day.tick_minute(t),
                                    "seconds": trading_day.clock_seconds(t) % 60, "price": price, "volume": lots,
                                    "own": lots - previous, "side": 0, "bid": 0, "ask": 0, "trades": 0})
                    previous = lots
                return out
            day = self.day(security)
            for i in day.ticks_between(t0, t1):
                bids, asks = day.book(i)
                t = day.times[i]
                out.append({"time": t, "minute": trading_day.tick_minute(t),
                            "seconds": trading_day.clock_seconds(t) % 60, "price": day.prices[i],
                            "volume": day.cum_volume[i], "own": day.volumes[i], "side": day.sides[i],
                            "bid": bids[0][0], "ask": asks[0][0], "trades": i + 1})
            return out

    def event_times(self, security, t0, t1):
        """Seconds after t0 up to t1 at which the security's quote changes."""
        with self.lock:
            if security.is_index:
                times = [60 * k for k in range(point_of(t0) + 1, point_of(t1) + 1) if t0 < 60 * k < t1]
                return sorted(set(times + ([t1] if t1 > t0 and t1 >= 0 else [])))
            day = self.day(security)
            return sorted(set(day.times[i] for i in day.ticks_between(t0, t1)))

    # ------------------------------------------------------------ history
    def history(self, security):
        with self.lock:
            found = self.histories.get(security.key)
            if found is None:
                profile = dict(security.profile)
                if security.is_index:
                    members = [m for m, _ in security.members]
                    profile = {"sigma": 0.012, "ticks": 1.0, "drift": 0.0,
                               "lots": max(1.0, sum(m.profile["lots"] * m.profile["ticks"] for m in members)),
                               "value_price": sum(m.prev_close for m in members) / float(max(1, len(members)))}
                found = day_history.DayHistory("%s:%d" % (security.seed, self.date_number()),
                                               security.prev_close, profile, self.date)
                self.histories[security.key] = found
            return found

    def today_bar(self, security, t=None):
        """Today's day bar (date, open, high, low, close, lots, amount) at t; None before the open."""
        t = self.t if t is None else t
        if t < 0:
            return None
        q = self.quote(security, t)
        if q["last"] <= 0:
            return None
        lots = q["volume"] if security.is_index else q["volume"] // 100
        return (self.date_number(), q["open"], q["high"], q["low"], q["last"], lots, amount_of(q["value"]))

    def day_bars(self, security, count):
        """The newest `count` day bars, today's last: (date, open, high, low, close, lots, amount)."""
        with self.lock:
            today = self.today_bar(security)
            past = self.history(security).bars(max(0, count - (1 if today else 0)))
            bars = [(d, o, h, l, c, shares // 100, amount_of(value)) for (d, o, h, l, c, shares, value) in past]
            return bars + ([today] if today else [])

    def average_volume(self, security, days=5):
        """The average day volume of the days before today in lots (the market list carries
        it; the volume ratio divides a volume in shares by it and shows the ratio x 100)."""
        bars = self.history(security).bars(days)
        return int(sum(b[5] for b in bars) / float(max(1, len(bars))) / 100)

    def past_points(self, security, date):
        """(previous close, 241 point bars (open, high, low, close, lots, value)) of a past day, or None."""
        with self.lock:
            found = self.past_cache.get((security.key, date))
            if found is not None:
                return found
            history = self.history(security)
            bar = history.bar_of(date)
            if bar is None:
                return None
            points = day_history.day_points("%s:%d" % (security.seed, self.date_number()), bar)
            found = (history.reference_of(date), [(o, h, l, c, v // 100, value) for (o, h, l, c, v, value) in points])
            if len(self.past_cache) >= 5000:
                self.past_cache.clear()
            self.past_cache[(security.key, date)] = found
            return found

    def held_bars(self, kind):
        if kind in self.held:
            return self.held[kind]
        if kind == 0x10:
            return DAY_BARS + 1
        return (MINUTE_DAYS[kind] + 1) * BARS_PER_DAY[kind]

    def kline_bars(self, security, kind, newest_skipped, wanted):
        """Bars of a kind (0x10 day, 0x30 five minutes, 0xC0 one minute) that end before the
        `newest_skipped` newest: a list of (time number, open, high, low, close, lots, amount),
        oldest first; [] when none are left."""
        with self.lock:
            held = self.held_bars(kind)
            if kind == 0x10:
                bars = self.day_bars(security, min(held, newest_skipped + wanted))
            else:
                bars = self.minute_bars(security, kind, min(held, newest_skipped + wanted))
            bars = bars[-min(held, len(bars)):]
            end = len(bars) - newest_skipped
            return bars[max(0, end - wanted):max(0, end)]

    def minute_bars(self, security, kind, count):
        """The newest `count` minute bars of a kind, today's (up to the clock) last."""
        step = 240 // BARS_PER_DAY[kind]
        out = self.day_minute_bars(self.date_number(), self.point_bars(security), step)
        day = self.date
        while len(out) < count:
            day_list = day_history.trading_days_before(day, 1)
            day = day_list[0]
            number = day_history.date_number(day)
            past = self.past_points(security, number)
            if past is None:
                break
            out = self.day_minute_bars(number, past[1], step) + out
        return out[-count:] if count > 0 else []

    @staticmethod
    def day_minute_bars(date, point_bars, step):
        """Minute bars of `step` minutes from a day's point bars: the auction joins the first."""
        out = []
        if not point_bars:
            return out
        year, month, dom = date // 10000, date // 100 % 100, date % 100
        cum_value = 0
        cum_amount = 0
        for end in range(step, POINTS - 1 + step, step):
            first = 0 if end == step else end - step + 1
            chunk = point_bars[first:end + 1]
            if not chunk:
                break
            o = chunk[0][0]
            h = max(b[1] for b in chunk)
            l = min(b[2] for b in chunk)
            c = chunk[-1][3]
            lots = sum(b[4] for b in chunk)
            cum_value += sum(b[5] for b in chunk)
            amount = amount_of(cum_value) - cum_amount
            cum_amount += amount
            hour, minute = trading_day.point_time(min(end, POINTS - 1))
            number = (year - 1990) * 100000000 + month * 1000000 + dom * 10000 + hour * 100 + minute
            out.append((number, o, h, l, c, lots, amount))
            if end >= len(point_bars) - 1:
                break
        return out

    # ------------------------------------------------------------ other figures
    def averages(self, security):
        """10-, 20-, 50-day average closes, month high and low, 52-week high and low (before today)."""
        bars = self.history(security).bars(250)
        closes = [b[4] for b in bars]
        def average(n):
            return int(sum(closes[-n:]) / float(n) + 0.5)
        month = bars[-22:]
        return (average(10), average(20), average(50), max(b[2] for b in month), min(b[3] for b in month),
                max(b[2] for b in bars), min(b[3] for b in bars))

    def finance(self, security):
        """The 39 finance figures of a share (FinanceFieldNames order)."""
        rng = random.Random("%s:finance" % security.seed)
        total = security.total_shares / 10000.0
        tradable = security.float_shares / 10000.0
        net_assets = round(rng.uniform(1.5, 8.0), 3)
        assets = total * net_assets * rng.uniform(1.5, 3.0)
        # The main income is several times the profit: a margin of at most a fifth.
        income = total * max(rng.uniform(0.5, 6.0), 5.0 * abs(security.eps))
        profit = total * security.eps
        values = [0.0] * 39
        values[0] = assets * rng.uniform(0.05, 0.2)         # 应收款
        values[2] = total                                     # 总股本
        values[3] = round(total * rng.uniform(0.0, 0.3), 2)   # 国家股
        values[5] = round(total - tradable - values[3], 2) if total - tradable - values[3] > 0 else 0.0
        values[8] = tradable                                  # 流通A股
        values[11] = assets                                   # 总资产
        values[12] = assets * 0.45
        values[13] = assets * 0.35
        values[14] = assets * 0.03
        values[15] = assets * 0.1
        values[16] = assets * 0.3
        values[17] = assets * 0.1
        values[18] = total * rng.uniform(0.2, 2.0)
        values[19] = values[18] / total
        values[20] = total * net_assets
        values[21] = income
        values[22] = income * 0.3
        values[23] = income * 0.02
        values[24] = profit * 1.2
        values[25] = profit * 0.1
        values[26] = income * 0.005
        values[27] = -income * rng.uniform(0.001, 0.01)       # 营业外收支
        values[28] = -total * rng.uniform(0.0, 0.02)          # 上年损益调整
        values[29] = profit * 1.25
        values[30] = profit * 1.05
        values[31] = profit
        values[32] = total * rng.uniform(-0.2, 1.5)
        values[33] = values[32] / total
        values[34] = security.eps                              # 每股收益
        values[35] = net_assets                                # 每股净资产
        values[36] = security.eps
        values[37] = rng.uniform(30.0, 70.0)
        values[38] = 100.0 * security.eps / net_assets
        return values

    def sort_value(self, security, column, q=None):
        """The value a sorted page ranks a security by for a column; None for no value."""
        q = q or self.quote(security)
        last, prev = q["last"], q["prev_close"]
        fields = {10048: q["open"], 10053: q["high"], 10054: q["low"], 10049: last, 10051: q["volume"],
                  10067: q["amount"], 10052: q["current"], 10059: prev, 10065: q["inner"], 10066: q["outer"],
                  10069: q["average"], 10126: 0, 10127: 0}
        for level in range(5):
            fields[10102 + 2 * level] = q["bids"][level][0]
            fields[10103 + 2 * level] = q["bids"][level][1]
            fields[10112 + 2 * level] = q["asks"][level][0]
            fields[10113 + 2 * level] = q["asks"][level][1]
        fields[10055] = fields[10061] = fields[10102]
        fields[10062] = fields[10103]
        fields[10056] = fields[10063] = fields[10112]
        fields[10064] = fields[10113]
        if column in fields:
            return fields[column] if last > 0 or column == 10059 else None
        if last <= 0:
            return None
        bids = sum(v for _, v in q["bids"])
        asks = sum(v for _, v in q["asks"])
        if column == 10050:
            return last - prev
        # Ratios rank by their exact value: a value cut to whole hundredths
        # of a percent would tie two securities the board shows apart.
        if column == 10057:
            return Fraction((last - prev) * 10000, prev) if prev else None
        if column == 10070:
            return Fraction((q["high"] - q["low"]) * 10000, prev) if prev else None
        if column == 10071:
            return Fraction((bids - asks) * 10000, bids + asks) if bids + asks else None
        if column == 10072:
            return bids - asks
        if column == 10060:
            average = self.average_volume(security)
            return q["volume"] * (POINTS - 1) // ((q["point"] + 1) * average) if average else None
        if column == 10123:
            return self.average_volume(security)
        if column == 10122:
            return None if security.is_index else q["volume"] * 10000 // security.float_shares
        if column == 10124:
            return None if security.is_index or not security.eps else int(last / security.eps)
        return 0


def amount_of(value):
    """A K-line amount (thousands of yuan) from a sum of price x shares, rounded."""
    return int(value / (PRICE_UNIT * 1000) + 0.5)
