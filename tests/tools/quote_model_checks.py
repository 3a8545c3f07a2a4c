"""Checks that the test quote server's answers and pushes tell one market
(run by quote_model.sh): for every security the last trend point, the quote
and today's day bar agree; the trend points' volumes add up to the quote's;
a sorted page shows what the pushes showed at the same server time; an index
is what its members make it; the K-line history ends with today's bar
without a gap, and minute bars of today and of a past day add up to their
day bar. Everything is read from the server's answers (the client's bytes),
not from the model's objects, except where a check names the model."""

import datetime
import os
import random
import socket
import struct
import sys
import tempfile
import time
import unittest

sys.path.insert(0, sys.argv.pop(1))
import market_model  # noqa: E402
import model_control  # noqa: E402
import quote_server as qs  # noqa: E402

PER_EXCHANGE = 12


def head(ptype, key=b"\0" * 8, count=0, option=0, index=5, requester=0x77):
    return struct.pack("<HBBi8shh", ptype, index, 0, requester, key, count, option)


def key_bytes(mtype, code):
    return struct.pack("<H6s", mtype, code.encode("ascii"))


def body_size(mtype):
    return qs.realtime_body_size(mtype)


def entries(answer, first=20):
    """(key bytes, head bytes, body bytes) of a count-at-16 list of real-time entries."""
    (count,) = struct.unpack_from("<h", answer, 16)
    out, at = [], first
    for _ in range(count):
        mtype = struct.unpack_from("<H", answer, at)[0]
        size = body_size(mtype)
        out.append((answer[at:at + 8], answer[at + 8:at + 32], answer[at + 32:at + 32 + size]))
        at += 32 + size
    return out


def read_exact(sock, count):
    data = b""
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            raise ConnectionError("closed")
        data += chunk
    return data


def read_frame(sock):
    (length,) = struct.unpack("<I", read_exact(sock, 4))
    body = read_exact(sock, length)
    return body[0], body[1:]


class OneMarket(unittest.TestCase):
    def setUp(self):
        self.model = market_model.MarketModel(PER_EXCHANGE)
        self.server = qs.QuoteServer(qs.market_blocks(self.model), True, model=self.model)
        self.model.set_points(150)
        self.keys = [key_bytes(s.mtype, s.code) for s in self.model.securities]

    def logged_in_link(self):
        """A link of the site "model" logged in as a user; the test closes it and the site."""
        self.server.users[b"tester"] = b"secret"
        site = self.server.open_site("model")
        sock = socket.create_connection(("127.0.0.1", site.port), timeout=20)
        user = b"tester"
        qs.send_frame(sock, qs.HELLO, bytes([1, 0]) + struct.pack("<i", 0x0102) + bytes([len(user)]) + user)
        kind, body = read_frame(sock)
        qs.send_frame(sock, qs.AUTH, qs.login_proof(b"secret", body[1:33], user, 0x0102))
        self.assertEqual(qs.LOGIN_OK, read_frame(sock)[0])
        return sock

    def key(self, code):
        """The key of a listed security by its code."""
        return next(key_bytes(s.mtype, s.code) for s in self.model.securities if s.code == code)

    def ask(self, packet):
        (answer,) = self.server.answer(packet)
        return answer

    def quote_entry(self, raw):
        answer = self.ask(head(0x0201, count=1) + raw)
        ((key, entry_head, body),) = entries(answer)
        self.assertEqual(raw, key)
        return entry_head, body

    def trend(self, raw):
        answer = self.ask(head(0x0301, raw, 1) + raw)
        (count,) = struct.unpack_from("<h", answer, 16)
        return [struct.unpack_from("<iI", answer, 156 + 8 * k) for k in range(count)]

    def bars(self, raw, kind, wanted, held=0):
        answer = self.ask(head(0x0402, raw, 3, 0x80) + struct.pack("<HHiHH8si", 1, 0, held, wanted, kind, raw, 0))
        if struct.unpack_from("<H", answer)[0] != 0x0402:
            return []
        (count,) = struct.unpack_from("<i", answer, 16)
        return [struct.unpack_from("<IiiiiiIi", answer, 20 + 32 * i) for i in range(count)]

    def market_records(self):
        """{(type, code): (previous close, five-day volume)} of the market list answer."""
        (answer,) = self.server.answer(head(0x0101) + b"\0" * 16)
        records, at = {}, 20
        for _ in range(struct.unpack_from("<h", answer, 16)[0]):
            name, mtype, subs, date, crc = struct.unpack_from("<20sHhii", answer, at)
            at += 32 + 80 * subs
            (count,) = struct.unpack_from("<i", answer, at)
            at += 4
            for _ in range(count):
                _, stype, code, price, volume = struct.unpack_from("<16sH6sii", answer, at)
                records[(stype, code.split(b"\0")[0].decode())] = (price, volume, date)
                at += 32
        return records

    def test_every_category_of_the_market_list_has_a_name_of_its_own(self):
        """A user choosing a category (选择股票, 叠加股票) can tell the two exchanges' apart."""
        (answer,) = self.server.answer(head(0x0101) + b"\0" * 16)
        categories, at = [], 20
        for _ in range(struct.unpack_from("<h", answer, 16)[0]):
            _, _, subs, _, _ = struct.unpack_from("<20sHhii", answer, at)
            at += 32
            for k in range(subs):
                categories.append(answer[at + 80 * k:at + 80 * k + 20].split(b"\0")[0].decode("gbk"))
            at += 80 * subs
            (count,) = struct.unpack_from("<i", answer, at)
            at += 4 + 32 * count
        self.assertEqual(len(categories), len(set(categories)), categories)

    def test_the_market_list_counts_the_minutes_passed_as_the_derived_values_do(self):
        """The per-minute volume of the side panel divides by the sub-markets' elapsed minutes
        of the market list once pushes arrive: they are the minutes passed at the clock."""
        raw = self.keys[-1]
        for points in (150, 2, 241):
            self.model.set_points(points)
            values = self.ask(head(0x0606, raw) + b"\0" * 8)
            (minutes,) = struct.unpack_from("<i", values, 16)
            (answer,) = self.server.answer(head(0x0101) + b"\0" * 16)
            at = 20
            for _ in range(struct.unpack_from("<h", answer, 16)[0]):
                subs = struct.unpack_from("<h", answer, at + 22)[0]
                for k in range(subs):
                    total, elapsed = struct.unpack_from("<hh", answer, at + 32 + 80 * k + 28)
                    with self.subTest(points=points, market=hex(struct.unpack_from("<H", answer, at + 20)[0]), sub=k):
                        self.assertEqual(240, total)
                        self.assertEqual(minutes, elapsed)
                        self.assertGreater(elapsed, 0)
                at += 32 + 80 * subs
                at += 4 + 32 * struct.unpack_from("<i", answer, at)[0]

    def test_last_point_quote_and_day_bar_agree_for_every_security(self):
        for raw in self.keys:
            mtype = struct.unpack_from("<H", raw)[0]
            _, body = self.quote_entry(raw)
            newest, volume = struct.unpack_from("<iI", body, 12)
            points = self.trend(raw)
            day = self.bars(raw, 0x10, 2)
            with self.subTest(key=raw):
                self.assertEqual(150, len(points))
                self.assertEqual(newest, points[-1][0], "last point's price = the quote's newest")
                self.assertEqual(volume, points[-1][1], "the points' volumes add up to the quote's")
                self.assertEqual(newest, day[-1][4], "today's day bar closes at the newest price")
                lots = volume if market_model.is_index_type(mtype) else volume // 100
                self.assertEqual(lots, day[-1][6], "today's day bar volume (lots)")
                self.assertEqual(struct.unpack_from("<iii", body, 0), day[-1][1:4], "open, high, low")

    def test_quote_fields_follow_from_the_trades(self):
        for raw in [self.key(c) for c in ("990001", "990002", "990003", "990004", "390001", "390002")]:
            security = self.model.security(qs.key_of(raw))
            if security.is_index:
                continue
            ticks = self.model.ticks(security)
            entry_head, body = self.quote_entry(raw)
            o, h, lo, newest, volume, amount = struct.unpack_from("<iiiiIf", body, 0)
            minute, seconds, _, current, outer, inner, trades = struct.unpack_from("<HBBiiii", entry_head)
            with self.subTest(key=raw):
                self.assertEqual((ticks[0]["price"], ticks[-1]["price"]), (o, newest))
                self.assertEqual((max(t["price"] for t in ticks), min(t["price"] for t in ticks)), (h, lo))
                self.assertEqual(sum(t["own"] for t in ticks), volume)
                exact = sum(t["price"] * t["own"] for t in ticks) / 100.0
                self.assertAlmostEqual(exact, amount, delta=exact * 1e-6, msg="amount in yuan = sum price x volume")
                self.assertEqual(outer + inner, volume, "outer + inner volume")
                self.assertEqual((current, trades), (ticks[-1]["own"], len(ticks)))
                self.assertEqual(149, minute, "the entry head carries the trend point")
                self.assertEqual(ticks[-1]["seconds"], seconds)
                bids = [struct.unpack_from("<ii", body, 24 + 8 * i) for i in range(5)]
                asks = [struct.unpack_from("<ii", body, 64 + 8 * i) for i in range(5)]
                self.assertLess(bids[0][0], asks[0][0])
                self.assertTrue(all(v > 0 and v % 100 == 0 for _, v in bids + asks), "book volumes in lots of shares")
                self.assertEqual(100, struct.unpack_from("<i", body, 104)[0], "shares per lot")

    def test_an_index_is_what_its_members_make_it(self):
        for index in [s for s in self.model.securities if s.is_index]:
            raw = key_bytes(index.mtype, index.code)
            _, body = self.quote_entry(raw)
            newest, lots, amount = struct.unpack_from("<iIf", body, 12)
            rising, falling, count = struct.unpack_from("<hhh", body, 24)
            total = base = 0.0
            shares = value = up = down = 0
            for member, weight in index.members:
                _, mbody = self.quote_entry(key_bytes(member.mtype, member.code))
                price, volume, member_amount = struct.unpack_from("<iIf", mbody, 12)
                total += weight * price
                base += weight * member.prev_close
                shares += volume
                value += member_amount
                up += price > member.prev_close
                down += price < member.prev_close
            with self.subTest(index=index.code):
                self.assertEqual(int(index.prev_close * total / base + 0.5), newest)
                self.assertEqual(shares // 100, lots, "volume in lots")
                self.assertAlmostEqual(value / 100.0, amount, delta=amount * 1e-5, msg="amount in 100 yuan")
                self.assertEqual((up, down, len(index.members)), (rising, falling, count))
                self.assertEqual(1, struct.unpack_from("<i", body, 76)[0], "volume unit")

    def test_the_day_history_ends_with_today_without_a_gap(self):
        records = self.market_records()
        for raw in [self.key(c) for c in ("990000", "1A0001", "990001", "390000")]:
            key = qs.key_of(raw)
            day = self.bars(raw, 0x10, 4000)
            previous_close, average, date = records[key]
            with self.subTest(key=raw):
                self.assertEqual(4000, len(day))
                self.assertEqual(date, day[-1][0], "the last bar is the market's date")
                last = datetime.date(day[-1][0] // 10000, day[-1][0] // 100 % 100, day[-1][0] % 100)
                before = datetime.date(day[-2][0] // 10000, day[-2][0] // 100 % 100, day[-2][0] % 100)
                gap = last - before
                self.assertTrue(gap.days == 1 or (gap.days == 3 and last.weekday() == 0), "no gap: %s" % gap)
                self.assertEqual(previous_close, day[-2][4], "yesterday's close is today's previous close")
                self.assertEqual(average, sum(b[6] for b in day[-6:-1]) // 5, "five-day volume of the list")
                self.assertTrue(all(b[3] <= min(b[1], b[4]) and b[2] >= max(b[1], b[4]) and b[3] > 0 for b in day))
                self.assertTrue(all(x[0] < y[0] for x, y in zip(day, day[1:])))

    def test_every_past_day_trades_at_more_than_one_price(self):
        # A day of thousands of lots reaches above its higher end and below its
        # lower one: no day bar at a single price.
        for security in self.model.listed(lambda s: not s.is_index):
            with self.subTest(code=security.code):
                bars = self.model.history(security).bars(4000)
                self.assertTrue(all(h > max(o, c) and (l < min(o, c) or l == 1) for (_d, o, h, l, c, _s, _v) in bars))

    def test_minute_bars_add_up_to_their_day(self):
        self.model.set_points(241)
        raw = self.key("990002")
        day = self.bars(raw, 0x10, 3)
        for kind, per_day in ((0xC0, 240), (0x30, 48)):
            bars = self.bars(raw, kind, 3 * per_day)
            for d in range(3):
                chunk = bars[d * per_day:(d + 1) * per_day]
                bar = day[d]
                with self.subTest(kind=kind, day=bar[0]):
                    self.assertEqual(per_day, len(chunk))
                    self.assertTrue(all((1990 + b[0] // 100000000) * 10000 + b[0] // 10000 % 10000 == bar[0]
                                        for b in chunk), "the day's minute bars carry its date")
                    self.assertEqual((chunk[0][1], chunk[-1][4]), (bar[1], bar[4]), "open and close")
                    self.assertEqual((max(b[2] for b in chunk), min(b[3] for b in chunk)), (bar[2], bar[3]))
                    self.assertEqual(sum(b[6] for b in chunk), bar[6], "volume")
                    self.assertEqual(sum(b[5] for b in chunk), bar[5], "amount")
                    self.assertEqual([931, 1130, 1301, 1500] if per_day == 240 else [935, 1130, 1305, 1500],
                                     [chunk[i][0] % 10000 for i in (0, per_day // 2 - 1, per_day // 2, -1)])

    def test_local_day_files_hold_the_past_day_bars_of_the_kline_answer(self):
        # The client's analysis reports read these files: the interval of a
        # period ranking ends on the weekday before the trading date.
        import day_files
        with tempfile.TemporaryDirectory() as folder:
            self.assertEqual(len(self.model.listed()), day_files.write(folder, self.model, 30))
            for security in (self.model.securities[0], self.model.securities[5], self.model.securities[-1]):
                raw = key_bytes(security.mtype, security.code)
                with self.subTest(code=security.code):
                    path = day_files.day_file_path(folder, security)
                    market = "国内股票-上证证券" if security.mtype & 0xFF00 == 0x1100 else "国内股票-深证证券"
                    self.assertEqual(os.path.join(folder, "data", market, "day", security.code + ".day"), path)
                    with open(path, "rb") as f:
                        data = f.read()
                    self.assertEqual(30 * 40, len(data))
                    records = [struct.unpack_from("<IiiiiiIiHHI", data, 40 * i) for i in range(30)]
                    self.assertEqual(self.bars(raw, 0x10, 30, held=1), [r[:8] for r in records],
                                     "the K-line answer's bars before today's")
                    self.assertTrue(all(r[8:] == (0, 0, 0) for r in records))
                    last = datetime.date(records[-1][0] // 10000, records[-1][0] // 100 % 100, records[-1][0] % 100)
                    self.assertEqual(market_model.trading_date_of(self.model.date - datetime.timedelta(days=1)),
                                     last, "the newest record is the previous weekday")

    def condition(self, name, requester=0x4321, serial=9):
        request = bytearray(64)
        struct.pack_into("<HBBi", request, 0, 0x0408, serial, 0, requester)
        struct.pack_into("<h", request, 16, 64)
        raw = name.encode("gbk")[:32]
        request[24:24 + len(raw)] = raw
        answers = self.server.answer(bytes(request))
        if not answers:
            return None, None, None
        (answer,) = answers
        (length,) = struct.unpack_from("<i", answer, 48)
        keys = [answer[56 + 8 * i:64 + 8 * i] for i in range((len(answer) - 56) // 8)]
        return answer, length, keys

    def test_screening_conditions_answer_the_models_hits(self):
        import condition_answers
        self.model.set_points(241)
        shares = self.model.listed(lambda sec: not sec.is_index)
        for name, test in (("放量上涨", lambda sec: self.model.quote(sec)["last"] > sec.prev_close and
                             self.model.quote(sec)["volume"] // 100 >= self.model.average_volume(sec)),
                           ("小盘股", lambda sec: sec.float_shares < 100000000)):
            with self.subTest(name=name):
                answer, length, keys = self.condition(name)
                self.assertEqual((0x0408, 9, 0x4321), struct.unpack_from("<HBxi", answer))
                self.assertEqual(name.encode("gbk"), answer[16:48].rstrip(b"\0"))
                self.assertEqual(888, struct.unpack_from("<i", answer, 52)[0])
                expected = [key_bytes(sec.mtype, sec.code) for sec in shares if test(sec)]
                self.assertEqual(expected, keys)
                self.assertEqual(4 + 8 * len(keys), length)
        self.assertTrue(self.condition("放量上涨")[2] != self.condition("小盘股")[2])
        self.assertEqual((None, None, None), self.condition("没有这个条件"), "no condition: no answer")
        log = [line for line in self.server.log_lines if " condition " in line]
        self.assertTrue(log[-1].endswith("0408 64 17185 9 64 没有这个条件"), log[-1])

        # Control: fixed hits, none, over-claiming, back to the model.
        said = []
        control = lambda line: condition_answers.control(self.server, line.split()[0], line.encode("gbk"), said.append)
        control("CONDITIONHITS 小盘股 990002,390001,999999")
        self.assertEqual([key_bytes(0x1101, "990002"), key_bytes(0x1201, "390001")], self.condition("小盘股")[2])
        control("CONDITIONCLAIM 3")
        _, length, keys = self.condition("小盘股")
        self.assertEqual((4 + 8 * 5, 2), (length, len(keys)), "claims three keys it does not hold")
        control("CONDITIONCLAIM 0")
        control("CONDITIONHITS 小盘股 -")
        self.assertEqual((4, []), self.condition("小盘股")[1:])
        control("CONDITIONHITS 小盘股 model")
        self.assertEqual(len([s for s in shares if s.float_shares < 100000000]), len(self.condition("小盘股")[2]))
        control("CONDITIONHITS 自定 990003")
        self.assertEqual([key_bytes(0x1101, "990003")], self.condition("自定")[2], "a name given hits")
        control("CONDITIONLAST")
        self.assertTrue(said[-1].startswith("CONDITIONLAST 10 0804"), said[-1])
        self.assertEqual(["OK\n"] * 6, said[:-1])

        # The stock pool (requester 0x6A36) stays frame_answers.py's.
        answer, _, _ = self.condition("系统股票池", requester=0x6A36)
        self.assertEqual(0x6A36, struct.unpack_from("<i", answer, 4)[0])
        self.assertEqual(20, (len(answer) - 56) // 8)

    def test_a_strip_push_of_named_securities_tells_their_newest_price(self):
        import report_answers
        import strip_answers
        said = []
        raw = key_bytes(0x1101, "990001")
        report_answers.control(self.server, "REPORTPRICE", b"REPORTPRICE 1101 990001 1210 1000", said.append)
        self.assertEqual((1000,), self.market_records()[(0x1101, "990001")][:1],
                         "the market list carries the new previous close")
        link, peer = socket.socketpair()
        try:
            self.server.links_state = {link: {"site": "default", "conn": 1, "reg": [], "fut": [], "last": b"",
                                              "strip": []}}
            strip_answers.control(self.server, "STRIPPUSH", b"STRIPPUSH 1101 990001 1100 990000", said.append)
            self.assertEqual(["OK\n", "OK 1\n"], said)
            _, push = read_frame(peer)
        finally:
            link.close()
            peer.close()
        self.assertEqual((0x0A02, 2), (struct.unpack_from("<H", push)[0], struct.unpack_from("<h", push, 16)[0]))
        self.assertEqual(20 + 2 * 32, len(push))
        self.assertEqual(raw, push[20:28])
        self.assertEqual(1210, struct.unpack_from("<i", push, 28)[0])
        index = self.model.security((0x1100, "990000"), make=False)
        self.assertEqual(key_bytes(0x1100, "990000"), push[52:60])
        self.assertEqual(self.model.quote(index)["last"], struct.unpack_from("<i", push, 60)[0])
        self.assertTrue(any(" part " not in line and "push 0A02" in line for line in self.server.log_lines))

    def test_the_condition_settings_have_two_groups_and_a_note(self):
        import condition_answers
        with tempfile.TemporaryDirectory() as folder:
            path = condition_answers.write_ini(folder)
            with open(path, "rb") as f:
                text = f.read().decode("gbk")
            sections = [line[1:-1] for line in text.split("\r\n") if line.startswith("[")]
            self.assertEqual(["技术选股", "基本面选股", "说明"], sections)
            for name in ("放量上涨=", "均线多头=", "低市盈率=", "小盘股="):
                self.assertIn("\r\n" + name, text)
            with open(path, "wb") as f:
                f.write(b"[own]\r\n")
            condition_answers.write_ini(folder)
            with open(path, "rb") as f:
                self.assertEqual(b"[own]\r\n", f.read(), "a user's own file stays")

    def test_the_side_panel_ticks_and_the_trend_day_agree(self):
        raw = self.key("990003")
        answer = self.ask(head(0x0603, raw, 2) + raw + struct.pack("<h", 2000) + b"\0" * 6)
        (count,) = struct.unpack_from("<i", answer, 16)
        ticks = [struct.unpack_from("<hBBiIiii", answer, 20 + 24 * i) for i in range(count)]
        points = self.trend(raw)
        self.assertEqual(points[-1][:2], (ticks[-1][3], ticks[-1][4]), "the last tick is the last point")
        self.assertEqual(points[0][:2], (ticks[0][3], ticks[0][4]), "the opening auction is point 0")
        seconds = [t[0] * 60 + t[2] for t in ticks]
        self.assertEqual(sorted(seconds), seconds, "ticks in time order")
        self.assertTrue(all(t[5] < t[6] for t in ticks), "bid below ask")

    def test_hostile_requests_get_answers_or_none_never_an_error(self):
        rng = random.Random(7)
        types = (0x0101, 0x0201, 0x0203, 0x0A02, 0x0A03, 0x0301, 0x0302, 0x0303, 0x0305, 0x060B, 0x0304, 0x0309,
                 0x0603, 0x0604, 0x060A, 0x0A06, 0x0402, 0x0801, 0x0803, 0x8FFE)
        keys = [key_bytes(m, c) for m, c in ((0x1101, "990001"), (0x1100, "1A0001"), (0x1200, "2A01"),
                                             (0x2101, "00001"), (0x4501, "IF01"), (0, ""))]
        for _ in range(1500):
            n = rng.choice((0, 2, 16, 19, 20, 21, 28, 30, 32, 36, 40, 44, 100))
            packet = bytearray(rng.randrange(256) for _ in range(n))
            if n >= 2:
                packet[0:2] = struct.pack("<H", rng.choice(types))
            for at in (8, 20, 32):
                if n >= at + 8 and rng.random() < 0.5:
                    packet[at:at + 8] = rng.choice(keys)
            self.assertIsInstance(self.server.answer(bytes(packet)), list, bytes(packet).hex())

    def test_sorted_pages_show_what_the_pushes_showed(self):
        sock = self.logged_in_link()
        try:
            shares = [k for k in self.keys if not market_model.is_index_type(struct.unpack_from("<H", k)[0])]
            registration = head(0x0A01, count=len(shares)) + b"".join(shares)
            qs.send_frame(sock, qs.PACKET, qs.composite_packet(0, [registration]))
            deadline = time.monotonic() + 60
            while self.server.latest_state("model") is None or not self.server.latest_state("model")["reg"]:
                self.assertLess(time.monotonic(), deadline, "the registration never arrived")
                time.sleep(0.01)
            pushed = {}
            self.assertEqual(1, model_control.advance(self.server, 90, "model"))
            sock.settimeout(1.0)
            try:
                while True:
                    kind, body = read_frame(sock)
                    if kind == qs.PACKET and struct.unpack_from("<H", body)[0] == 0x0A01:
                        for key, entry_head, entry_body in entries(body):
                            pushed[key] = (entry_head, entry_body)
            except socket.timeout:
                pass
            self.assertGreater(len(pushed), len(shares) // 2, "most shares traded in 90 seconds")
            request = head(0x0203, count=3, option=6) + struct.pack("<HhhBBih", 0x1301, 0, 100, 1, 0, 10057, 0) + b"\0\0"
            page = entries(self.ask(request))
            self.assertEqual(len(shares), len(page))
            for key, entry_head, entry_body in page:
                if key in pushed:
                    self.assertEqual(pushed[key][1], entry_body, "the page's body = the last push's")
                    self.assertEqual(pushed[key][0][4:], entry_head[4:], "the page's head = the last push's")
        finally:
            sock.close()
            self.server.close_site("model")

    def test_an_intraday_item_is_pushed_to_the_trend_page_when_its_time_comes(self):
        sock = self.logged_in_link()
        try:
            deadline = time.monotonic() + 60
            while self.server.latest_state("model") is None:
                self.assertLess(time.monotonic(), deadline, "the link never came")
                time.sleep(0.01)
            raw = self.key("990001")
            model_control.set_clock(self.model, "11:04:50")
            self.trend(raw)     # the page's day request, which the pushed index answers
            model_control.advance(self.server, 5, "model")      # 11:04:55: no item comes
            model_control.advance(self.server, 10, "model")     # 11:05:05: three items come
            while True:
                kind, body = read_frame(sock)
                if kind == qs.PACKET and struct.unpack_from("<H", body)[0] == 0x1103:
                    break
            (count,) = struct.unpack_from("<h", body, 16)
            times = [struct.unpack_from("<i", body, 20 + 256 * i + 7)[0] for i in range(count)]
            self.assertEqual(raw, body[8:16], "the day request's key echoed")
            self.assertEqual([100000] * 2 + [110500] * 3 + [110500], times,
                             "the first push comes at 11:05 with the items of 10:00 and 11:05 and the clock's minute")
        finally:
            sock.close()
            self.server.close_site("model")


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=1).result
    failed = len(result.failures) + len(result.errors)
    print("%d passed, %d failed" % (result.testsRun - failed, failed))
    sys.exit(1 if failed else 0)
