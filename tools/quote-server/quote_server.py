#!/usr/bin/env python3
"""Test quote server of the client's server link (Python 3 standard library only).

Speaks the wire protocol of our RuvuRiva.dll stand-in on 127.0.0.1: frames of
a 32-bit little-endian length, a kind byte and the body; a challenge-response
login (HMAC-SHA256 keyed with the password over the server's nonce, the user
id and the link id; the password never travels); keep-alives; request and
answer packets with the client's 20-byte packet header.

It answers the requests the client sends so far: the market list request
0x0101 with a small synthetic market (clearly made-up securities), and
composite requests 0x8FFE with a composite answer, compressed as 0x8001 when
it is long. Every frame it receives is logged.

Sites are named listening ports. A test drives the server through a control
connection (--control HOST:PORT): the server connects there, says READY, and
takes one command per line (see CONTROL_HELP); it ends when that connection
closes. Without --control it serves until killed (see run-default).
"""

import argparse
import datetime
import hashlib
import hmac
import os
import socket
import struct
import sys
import threading
import time
import weakref
import zlib

import file_answers
import day_files
import download_answers
import condition_answers
import block_answers
import field_answers
import client_seeds
import kline_answers
import index_answers
import afterhours_answers
import market_model
import model_control
import quote_records
import notice_answers
import alarm_answers
import trend_answers
import trading_day
import side_answers
import right_answers
import futures_answers
import hk_answers
import detail_answers
import report_answers
import ranking_answers
import strip_answers
import account_answers
import finance_answers
import frame_answers
import package_answers
import program_files
import info_site
import info_answers
import hostile_answers
import update_answers
import web_answers
import webdialog_answers
import upload_answers
import monitor_answers

# Frame kinds (outside/RuvuRiva/WireProtocol.h).
HELLO, CHALLENGE, AUTH, LOGIN_OK, LOGIN_FAILED, PACKET, KEEPALIVE, BYE = range(1, 9)
MAX_FRAME = 64 * 1024 * 1024
MAX_LOGIN_FRAME = 64 * 1024     # a client's frames before its login is through
LOGIN_TIMEOUT = 30.0            # seconds a client has for its whole login
LINK_TIMEOUT = 600.0            # seconds a logged-in link may stay silent or stall a send
MAX_NESTING = 4                 # composites and timed parts inside one another
RECEIVE_CHUNK = 1024 * 1024
NONCE_SIZE = 32

PACKET_COMPRESSED = 0x8001
PACKET_COMPOSITE = 0x8FFE
PACKET_MARKET_INIT = 0x0101
PACKET_TIMED_PART = 0x0904      # 16-byte timing header before a composite part
PACKET_REALTIME = 0x0201        # real-time list request and answer
PUSH_REGISTER_ALL = 0x0A01      # registration of securities to push; also the push itself
PUSH_REGISTER_FUTURES = 0x0209  # registration of futures and overseas securities
REALTIME_SLOT = 296             # the room of one entry in a real-time list answer
COMPRESS_THRESHOLD = 512   # composite answers longer than this are compressed
MAX_PART = 32767           # the longest answer a composite can carry

# Server kinds by login type, and the status bit that a server of the kind
# reports for itself.
KIND_OF_LINK = {0x0102: 1, 0x0108: 2, 0x010B: 3, 0x0109: 4, 0x0107: 5, 0x010A: 6}
STATUS_BIT = {1: 0x01, 2: 0x08, 3: 0x00, 4: 0x10, 5: 0x02, 6: 0x04}

CONTROL_HELP = """\
SITE name [port]          open a listening site (port 0: any); -> OK port
CLOSE name                close the site's listening port; -> OK
MODE name accept|silent|drop   silent: never answer; drop: close after login
REFUSE name final text    refuse every login with the text (final 0 or 1)
ACCEPT name               accept logins again
USER name password        a user who may log in
RIGHTS name class word    the user's rights: the class that grants the user functions (0:
                          none) and the rights word (right flags 0xF0000000, star grades
                          0x0F800000); accepted logins of the user carry them as the
                          settings section [用户权限] 限制查看=class=..|rights=..
STATUS name word          status word of the site's login answers
IDENTITY name value       identity value of the site's login answers
LOGINDELAY name ms        the site answers an accepted login ms later (0: at once)
SETTINGS name text        settings text of accepted logins (bytes as sent; "\\n" ends a line);
                          the information settings of --info-settings follow it still
ANSWERREFUSE name text    accept the link but refuse the login in its answer
                          (result -1 with the text); ACCEPT undoes it
REFUSELENGTH name n       the text length those refusing answers state: n bytes while
                          the body still carries the whole text (-1: the text's own)
DROP name                 close the site's live links; -> OK count
TRICKLE name              hostile: to the site's live links a packet frame claiming 64 MiB,
                          then one byte of it a second (for at most 120 s); the links
                          stay open until the client drops them; -> OK count
BYE name final            tell the site's live links goodbye and close them
WAIT event count ms [site]  wait until count log lines of the event; -> OK n | TIMEOUT n
WEBPORT                   -> OK port of the web responder (--web-port; 0 without one)
LOG                       -> LOG n, then n lines "seq site conn event type length requester"
                          and a note of some events (a part about one security: "type.code";
                          a registration: the "type.code" of each security it registers)
HOLD type|off             hold back the answers to requests of a type (hex, e.g. 0301; 0101
                          the market list), as a slow server does, until "HOLD off" sends
                          them (each alone, outside a composite); pushes go on;
                          -> OK n (with off: the answers sent)
PARTS [site]              -> PARTS n items, items "site conn type length byte2 requester timed"
                             (a sorted page 0203 adds its market)
                          joined by "|": every part of every composite received, timing
                          header stripped
LAST site                 -> LAST hex: the last composite the site's latest link sent
REGISTERED site           -> REGISTERED n m: registration set of the site's newest link that
                          registered any (else of its newest link)
                          (n securities 0x0A01, m securities 0x0209)
PUSH site [byte2] [delta] push 0x0A01 records of the registered securities at the clock
                          to the site's links (with a delta the registered shares first
                          trade delta price units away); -> OK links
REALTIMEODD n             the next n 0x0201 answers to requests of serial 103 end with an
                          entry of market type 0x7001 (no known quote layout), counted; -> OK
STOP                      end the server
"""
CONTROL_HELP += file_answers.CONTROL_HELP
CONTROL_HELP += kline_answers.CONTROL_HELP
CONTROL_HELP += upload_answers.CONTROL_HELP
CONTROL_HELP += monitor_answers.CONTROL_HELP
CONTROL_HELP += download_answers.CONTROL_HELP
CONTROL_HELP += index_answers.CONTROL_HELP
CONTROL_HELP += notice_answers.CONTROL_HELP
CONTROL_HELP += info_answers.CONTROL_HELP
CONTROL_HELP += alarm_answers.CONTROL_HELP
CONTROL_HELP += trend_answers.CONTROL_HELP
CONTROL_HELP += report_answers.CONTROL_HELP
CONTROL_HELP += account_answers.CONTROL_HELP
CONTROL_HELP += program_files.CONTROL_HELP
CONTROL_HELP += frame_answers.CONTROL_HELP
CONTROL_HELP += condition_answers.CONTROL_HELP
CONTROL_HELP += block_answers.CONTROL_HELP
CONTROL_HELP += side_answers.CONTROL_HELP
CONTROL_HELP += right_answers.CONTROL_HELP
CONTROL_HELP += futures_answers.CONTROL_HELP
CONTROL_HELP += hk_answers.CONTROL_HELP
CONTROL_HELP += model_control.CONTROL_HELP
CONTROL_HELP += strip_answers.CONTROL_HELP
CONTROL_HELP += hostile_answers.CONTROL_HELP


def gbk(text):
    return text.encode("gbk")


# ---------------------------------------------------------------- market data

def sub_market(name, mtype, first, count, unit=market_model.PRICE_UNIT, decimals=2):
    periods = [(570, 690), (780, 900)] + [(0, 0)] * 9
    body = struct.pack("<20sHhhhhh", gbk(name), mtype, count, first, unit, 240, 0)
    for (open_, close) in periods:
        body += struct.pack("<hh", open_, close)
    body += struct.pack("<hh", 0, decimals)
    assert len(body) == 80
    return body


def stock_record(name, mtype, code, price, volume):
    return struct.pack("<16sH6sii", gbk(name), mtype, code.encode("ascii"), price, volume)


def market_block(name, mtype, date, subs, stocks):
    crc = zlib.crc32(b"".join(stocks)) & 0x7FFFFFFF
    block = struct.pack("<20sHhii", gbk(name), mtype, len(subs), date, crc)
    block += b"".join(subs) + struct.pack("<i", len(stocks)) + b"".join(stocks)
    return block


def market_blocks(model):
    """The market list of the model: per exchange its indexes and shares (SUB_MARKET_NAMES),
    each with its previous close and five-day average volume; every name says it is simulated."""
    blocks = []
    for (exchange, mtype, indexes, stocks) in model.exchanges:
        records = [stock_record(s.name, s.mtype, s.code, s.prev_close, model.average_volume(s))
                   for s in indexes + stocks]
        index_name, share_name = market_model.SUB_MARKET_NAMES.get(mtype, ("模拟指数", "模拟A股"))
        subs = [sub_market(index_name, mtype, 0, len(indexes)),
                sub_market(share_name, mtype | 1, len(indexes), len(stocks))]
        blocks.append(market_block(exchange, mtype, model.date_number(), subs, records))
    if getattr(model, "hong_kong_listed", False):
        hk_subs, securities = hk_answers.market_block_records(model)
        # A Hong Kong volume counts shares: so does its five-day average.
        records = [stock_record(s.name, s.mtype, s.code, s.prev_close, model.average_volume(s) * 100)
                   for s in securities]
        subs = [sub_market(name, mtype, first, count) for (name, mtype, first, count) in hk_subs]
        blocks.append(market_block("模拟香港", 0x2000, model.date_number(), subs, records))
        # The index list in a table of its own (the Hong Kong index list of the menus).
        indexes = model.hong_kong_indexes
        records = [stock_record(s.name, s.mtype, s.code, s.prev_close, model.average_volume(s) * 100)
                   for s in indexes]
        subs = [sub_market("模拟港股指数", 0x2300, 0, len(indexes))]
        blocks.append(market_block("模拟港股指数", 0x2300, model.date_number(), subs, records))
    return blocks


def synthetic_market(stocks_per_market=40, model=None):
    """The market list of a model of that size (a new one when none is given)."""
    return market_blocks(model or market_model.MarketModel(stocks_per_market))


def realtime_body_size(mtype):
    """Size of the market's real-time body after the 32-byte entry head."""
    return quote_records.body_size(mtype)


key_of = quote_records.key_of


ODD_ENTRY_SERIAL = 103                                  # the profit-and-loss calculator's requests
ODD_ENTRY_KEY = struct.pack("<H6s", 0x7001, b"ODD001")   # a market type without a quote layout


def realtime_answer(request, model, odd=False):
    """0x0201: an entry for every requested security the market lists, at the clock, in the
    local service's layout; with odd, one more entry after them whose market type has no
    known size (its key and a zero entry head, no body), counted with them."""
    (count,) = struct.unpack_from("<h", request, 16)
    count = min(count, (len(request) - 20) // 8)   # only the keys the request carries
    if count < 1:
        return None
    entries = b""
    with model.lock:            # one moment for the whole list
        for i in range(count):
            raw = request[20 + 8 * i:28 + 8 * i]
            if len(raw) < 8:
                break
            security = model.security(key_of(raw), make=False)
            if security is not None:
                entries += quote_records.entry(raw, model.quote(security))
    if odd:
        entries += ODD_ENTRY_KEY + b"\0" * 24
        count += 1
    length = max(20 + REALTIME_SLOT * (count + 1), 20 + len(entries))
    answer = request[:16] + struct.pack("<hh", count, 0) + entries
    return answer + b"\0" * (length - len(answer))


def push_packet(keys, model, byte2=0, t=None):
    """0x0A01 push of the quotes at second t (default: the clock): requester 0, count at 16,
    entries from 20; keys the model cannot quote are left out."""
    entries = []
    with model.lock:            # one moment for the whole push
        for raw in keys:
            security = model.security(key_of(raw), make=False)
            if security is not None:
                entries.append(quote_records.entry(raw, model.quote(security, t)))
    entries = [e for e in entries if e]
    head = struct.pack("<HBBi8shh", PUSH_REGISTER_ALL, byte2 & 0xFF, 0, 0, b"\0" * 8, len(entries), 0)
    return head + b"".join(entries)


def key_note(key):
    """A stock key as the log names it: "type.code" (hexadecimal type)."""
    return "%04X.%s" % (struct.unpack_from("<H", key)[0], key[2:].split(b"\0", 1)[0].decode("ascii", "replace"))


def registration_keys(packet):
    """The stock keys of a registration part (count at 16, keys from 20), bounded by its length."""
    (count,) = struct.unpack_from("<h", packet, 16)
    count = max(0, min(count, (len(packet) - 20) // 8))
    return [packet[20 + 8 * i:28 + 8 * i] for i in range(count)]


def unwrap_timed(part):
    """A composite part without its timing header, and whether it had one."""
    if len(part) >= 16 and struct.unpack_from("<H", part)[0] == PACKET_TIMED_PART:
        (length,) = struct.unpack_from("<i", part, 4)
        return part[16:16 + max(0, length)], True
    return part, False


# ---------------------------------------------------------------- packets

def compress_answer(packet):
    packed = zlib.compress(packet)
    return struct.pack("<HHii", PACKET_COMPRESSED, 0, len(packed), len(packet)) + packed


def with_elapsed_minutes(block, minutes):
    """The market block with every sub-market's elapsed minutes (its second minute count, at
    +30 of the 80-byte record) set to the minutes of the trading day passed."""
    (subs,) = struct.unpack_from("<h", block, 22)
    out = bytearray(block)
    for k in range(subs):
        struct.pack_into("<h", out, 32 + 80 * k + 30, minutes)
    return bytes(out)


def market_init_answer(request, blocks, minutes=0):
    head = struct.pack("<HBBi8shh", PACKET_MARKET_INIT, request[2], request[3],
                       struct.unpack_from("<i", request, 4)[0], b"\0" * 8, len(blocks), 0)
    return head + b"".join(with_elapsed_minutes(b, minutes) for b in blocks)


def split_composite(packet):
    if len(packet) < 18:
        return None
    (count,) = struct.unpack_from("<h", packet, 16)
    if count <= 0:
        return []
    table_end = 18 + 2 * count
    if len(packet) < table_end:
        return None
    lengths = struct.unpack_from("<%dh" % count, packet, 18)
    parts, at = [], table_end
    for length in lengths:
        if length < 0 or at + length > len(packet):
            return None
        parts.append(packet[at:at + length])
        at += length
    return parts


def composite_packet(routing, parts):
    head = struct.pack("<HBB12sh", PACKET_COMPOSITE, 0, routing, b"\0" * 12, len(parts))
    return head + struct.pack("<%dh" % len(parts), *[len(p) for p in parts]) + b"".join(parts)


def login_answer(link_id, identity, status, result=0, text=b"", stated=-1):
    login_type = link_id if link_id in KIND_OF_LINK else 0x0102
    return struct.pack("<HBBiHH4shhi", login_type, 0, 0, identity, link_id & 0xFFFF, status,
                       b"\0" * 4, result, 0, len(text) if stated < 0 else stated) + text


def login_proof(password, nonce, user, link_id):
    message = nonce + user + struct.pack("<i", link_id)
    return hmac.new(password, message, hashlib.sha256).digest()


# ---------------------------------------------------------------- framing

def recv_exact(sock, count):
    """count bytes; the buffer grows as they arrive."""
    data = bytearray()
    while len(data) < count:
        chunk = sock.recv(min(count - len(data), RECEIVE_CHUNK))
        if not chunk:
            raise ConnectionError("closed")
        data += chunk
    return bytes(data)


def read_frame(sock, max_length=MAX_FRAME):
    (length,) = struct.unpack("<I", recv_exact(sock, 4))
    if length < 1 or length > max_length:
        raise ConnectionError("bad frame length %d" % length)
    body = recv_exact(sock, length)
    return body[0], body[1:]


# One lock per link socket: answers, pushes and BYE come from several
# threads, and a frame must reach the client whole.
_send_locks = weakref.WeakKeyDictionary()
_send_locks_guard = threading.Lock()


def send_lock(sock):
    with _send_locks_guard:
        lock = _send_locks.get(sock)
        if lock is None:
            lock = _send_locks[sock] = threading.Lock()
        return lock


# Links a hostile case has taken over (silent, trickle): nothing else goes
# out on them, and no sender waits for them.
_muted = weakref.WeakSet()


def mute(sock):
    _muted.add(sock)


def send_frame(sock, kind, body=b""):
    frame = struct.pack("<IB", len(body) + 1, kind) + body
    if sock in _muted:
        return
    with send_lock(sock):
        sock.sendall(frame)


# ---------------------------------------------------------------- server

class Site:
    def __init__(self, name, listener):
        self.name = name
        self.listener = listener
        self.port = listener.getsockname()[1]
        self.mode = "accept"
        self.refuse = None          # (final, text bytes)
        self.status = None          # status word of login answers; None: by kind
        self.identity = 1
        self.settings = b""         # settings text carried by accepted logins
        self.info_settings = b""    # the information settings (--info-settings) after it
        self.answer_refusal = None  # text of a login refused in its answer (result -1)
        self.refusal_length = -1    # the length that answer states; -1: the text's
        self.login_delay = 0        # ms before an accepted login is answered
        self.links = set()


class QuoteServer:
    def __init__(self, blocks, open_login=False, log_file=None, model=None):
        self.blocks = blocks
        self.model = model if model is not None else market_model.MarketModel(0)
        self.open_login = open_login
        self.users = {}
        self.user_rights = {}       # user -> (class, rights word); a user not listed has none
        self.sites = {}
        self.log_lines = []
        self.lock = threading.Condition()
        self.next_conn = 1
        self.log_file = log_file
        self.hostile = None         # (case, seconds): every link gets the case after its login
        self.held_type = None       # requests of this type are answered at "HOLD off"
        self.held = []              # (socket, answer) held back

    def market_changed(self):
        """The model was made anew (another date): the market list follows it."""
        if self.blocks:
            self.blocks = market_blocks(self.model)

    # -- log
    def log(self, site, conn, event, ptype=0, length=0, requester=0, note=""):
        with self.lock:
            line = "%d %s %d %s %04X %d %d" % (len(self.log_lines) + 1, site, conn, event, ptype, length,
                                               requester)
            if note:
                line += " " + note
            self.log_lines.append(line)
            self.lock.notify_all()
            if self.log_file:
                self.log_file.write(time.strftime("%H:%M:%S ") + line + "\n")
                self.log_file.flush()

    def count(self, event, site=None):
        return sum(1 for line in self.log_lines
                   if line.split()[3] == event and (site is None or line.split()[1] == site))

    # -- sites
    def open_site(self, name, port=0, listener=None):
        if listener is None:
            listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            listener.bind(("127.0.0.1", port))
            listener.listen(16)
        site = Site(name, listener)
        with self.lock:
            old = self.sites.get(name)
            self.sites[name] = site
        if old is not None and old.listener is not None:
            old.listener.close()
        threading.Thread(target=self.accept_loop, args=(site,), daemon=True).start()
        return site

    def close_site(self, name):
        site = self.sites[name]
        if site.listener is not None:
            try:
                site.listener.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            site.listener.close()
            site.listener = None

    def accept_loop(self, site):
        listener = site.listener
        while True:
            try:
                sock, _ = listener.accept()
            except OSError:
                return
            with self.lock:
                conn = self.next_conn
                self.next_conn += 1
            threading.Thread(target=self.serve_link, args=(site, sock, conn), daemon=True).start()

    def live_links(self, name):
        with self.lock:
            return list(self.sites[name].links)

    # -- one client link
    def read_link_frame(self, site, sock, conn, max_length=MAX_FRAME):
        """A frame of a client; logs "password-seen" when a known password travels in it."""
        kind, body = read_frame(sock, max_length)
        for password in list(self.users.values()):
            if password and password in body:
                self.log(site.name, conn, "password-seen", kind, len(body))
        return kind, body

    def serve_link(self, site, sock, conn):
        self.log(site.name, conn, "connect")
        with self.lock:
            site.links.add(sock)
        try:
            if site.mode == "silent":
                sock.settimeout(LINK_TIMEOUT)
                while sock.recv(4096):
                    pass
                return
            sock.settimeout(LOGIN_TIMEOUT)
            if not self.login(site, sock, conn):
                return
            if site.mode == "drop":
                return
            sock.settimeout(LINK_TIMEOUT)
            self.bind_link(site, sock, conn)
            download_answers.after_login(self, site, sock, conn, lambda link, packet: send_frame(link, PACKET, packet))
            if self.hostile:
                hostile_answers.after_login(self, site.name, sock, conn, *self.hostile)
            while True:
                kind, body = self.read_link_frame(site, sock, conn)
                if kind == KEEPALIVE:
                    self.log(site.name, conn, "keepalive")
                    send_frame(sock, KEEPALIVE)   # a sign of life for the client
                elif kind == PACKET:
                    ptype = struct.unpack_from("<H", body)[0] if len(body) >= 2 else 0
                    requester = struct.unpack_from("<i", body, 4)[0] if len(body) >= 8 else 0
                    self.log(site.name, conn, "packet", ptype, len(body), requester)
                    for answer in self.answer(body):
                        send_frame(sock, PACKET, answer)
                        self.log(site.name, conn, "answer", struct.unpack_from("<H", answer)[0], len(answer))
                else:
                    self.log(site.name, conn, "frame%d" % kind, 0, len(body))
        except (ConnectionError, OSError, struct.error):
            pass
        finally:
            with self.lock:
                site.links.discard(sock)
            try:
                sock.close()
            except OSError:
                pass
            self.log(site.name, conn, "closed")

    def trickle(self, name, sock):
        """A frame header claiming 64 MiB, then one byte a second until the link goes."""
        self.log(name, 0, "trickle")
        try:
            # The frame holds the link's sending: no answer comes between.
            with send_lock(sock):
                sock.sendall(struct.pack("<IB", 64 * 1024 * 1024, PACKET))
                for _ in range(120):
                    time.sleep(1.0)
                    sock.sendall(b"p")
        except OSError:
            pass

    def login(self, site, sock, conn):
        kind, body = self.read_link_frame(site, sock, conn, MAX_LOGIN_FRAME)
        if kind != HELLO or len(body) < 7:
            return False
        (link_id,) = struct.unpack_from("<i", body, 2)
        user = body[7:7 + body[6]]
        self.log(site.name, conn, "hello", link_id, len(user))
        nonce = os.urandom(NONCE_SIZE)
        send_frame(sock, CHALLENGE, bytes([1]) + nonce)
        kind, body = self.read_link_frame(site, sock, conn, MAX_LOGIN_FRAME)
        if kind != AUTH or len(body) < 32:
            return False
        proof, login_data = body[:32], body[32:]
        if site.refuse is not None:
            final, text = site.refuse
            send_frame(sock, LOGIN_FAILED, bytes([final]) + text)
            self.log(site.name, conn, "login-refused", link_id, final)
            return False
        password = self.users.get(user)
        if password is None and not self.open_login:
            send_frame(sock, LOGIN_FAILED, b"\0" + gbk("用户不存在"))
            self.log(site.name, conn, "login-unknown-user", link_id)
            return False
        if password is not None and not hmac.compare_digest(proof, login_proof(password, nonce, user, link_id)):
            send_frame(sock, LOGIN_FAILED, b"\0" + gbk("用户名或密码错误"))
            self.log(site.name, conn, "login-bad-proof", link_id)
            return False
        account_answers.note_login(self, conn, user)
        status = site.status
        if status is None:
            status = STATUS_BIT.get(KIND_OF_LINK.get(link_id, 1), 0)
        # Each answer is logged before it goes: a client that has it finds
        # it in the log.
        if site.answer_refusal is not None:
            self.log(site.name, conn, "login-refused-in-answer", link_id)
            send_frame(sock, LOGIN_OK, login_answer(link_id, site.identity, status, -1, site.answer_refusal,
                                                    site.refusal_length))
            return True
        if site.login_delay > 0:
            time.sleep(site.login_delay / 1000.0)
        load_bits, load_tail = download_answers.login_tail(site)
        if load_bits:
            # A site with load figures: no settings text, the figures after it.
            self.log(site.name, conn, "login-load", link_id, len(login_data))
            self.log(site.name, conn, "login-ok", link_id, len(login_data))
            send_frame(sock, LOGIN_OK, login_answer(link_id, site.identity, status | load_bits, 0) + load_tail)
        else:
            self.log(site.name, conn, "login-ok", link_id, len(login_data))
            send_frame(sock, LOGIN_OK, login_answer(link_id, site.identity, status, 0,
                                                    site.settings + site.info_settings +
                                                    self.rights_settings(user)))
        return True

    def rights_settings(self, user):
        """The settings section that tells a user's login its rights; empty for a user without any."""
        if user not in self.user_rights:
            return b""
        level, word = self.user_rights[user]
        return gbk("[用户权限]\r\n限制查看=class=%d|rights=0x%08X\r\n" % (level, word))

    # -- per-link state: composites, registrations, pushes
    def bind_link(self, site, sock, conn):
        """Notes the link that the current thread serves (its composites and registrations)."""
        if not hasattr(self, "links_state"):
            self.links_state = {}
            self.parts_log = []
            self.thread_link = threading.local()
        with self.lock:
            self.links_state[sock] = {"site": site.name, "conn": conn, "reg": [], "fut": [], "last": b"",
                                      "strip": []}
        self.thread_link.sock = sock

    def link_state(self):
        local = getattr(self, "thread_link", None)
        sock = getattr(local, "sock", None) if local is not None else None
        return self.links_state.get(sock) if sock is not None else None

    def note_composite(self, packet):
        """Logs each part of a composite, keeps it as the link's last one and takes its registration set."""
        state = self.link_state()
        parts = split_composite(packet) or []
        reg, fut, registered = [], [], False
        for part in parts:
            inner, timed = unwrap_timed(part)
            ptype = struct.unpack_from("<H", inner)[0] if len(inner) >= 2 else 0
            byte2 = inner[2] if len(inner) >= 3 else 0
            requester = struct.unpack_from("<i", inner, 4)[0] if len(inner) >= 8 else 0
            if state is not None:
                with self.lock:
                    line = "%s %d %04X %d %d %d %d" % (state["site"], state["conn"], ptype, len(inner), byte2,
                                                        requester, int(timed))
                    if ptype == 0x0203 and len(inner) >= 22:
                        line += " %d" % struct.unpack_from("<H", inner, 20)[0]   # the sorted page's market
                    self.parts_log.append(line)
                # A part about one security names it: "type.code" of the head's key; a
                # registration names the securities it registers.
                key = bytes(inner[8:16]) if len(inner) >= 16 else b""
                note = key_note(key) if key.strip(b"\0") else ""
                if ptype in (PUSH_REGISTER_ALL, PUSH_REGISTER_FUTURES) and len(inner) >= 20:
                    note = " ".join(key_note(k) for k in registration_keys(inner))
                self.log(state["site"], state["conn"], "part", ptype, len(inner), requester, note=note)
            if ptype in (PUSH_REGISTER_ALL, PUSH_REGISTER_FUTURES) and len(inner) >= 20:
                registered = True
                (reg if ptype == PUSH_REGISTER_ALL else fut).extend(registration_keys(inner))
        if state is not None:
            with self.lock:
                state["last"] = bytes(packet)
                if registered:
                    state["reg"], state["fut"] = reg, fut

    def link_states(self, site_name=None):
        """(socket, copy of the state) of each logged-in link (of a site)."""
        with self.lock:
            return [(sock, dict(state)) for (sock, state) in getattr(self, "links_state", {}).items()
                    if site_name is None or state["site"] == site_name]

    def send_raw(self, sock, data):
        """Bytes to a link as they are (frames whole or not), between its other frames."""
        if sock in _muted:
            return
        with send_lock(sock):
            sock.sendall(data)

    def mute_link(self, sock):
        """From now on nothing goes out on the link but what the caller sends itself."""
        with send_lock(sock):
            mute(sock)

    def link_send_lock(self, sock):
        """The lock that keeps a link's frames whole (held: nothing else goes out on it)."""
        return send_lock(sock)

    def push_of(self, keys, t=None):
        """A 0x0A01 push of the keys' quotes at second t (default: the clock)."""
        return push_packet(keys, self.model, 0, t)

    def realtime_of(self, request):
        return realtime_answer(request, self.model)

    def send_push(self, sock, state, packet):
        try:
            send_frame(sock, PACKET, packet)
        except OSError:
            return False
        self.log(state["site"], state["conn"], "push", struct.unpack_from("<H", packet)[0], len(packet))
        return True

    def push(self, site_name=None, byte2=0, delta=0):
        """Sends a 0x0A01 push of its registered securities at the clock to each link (of a site);
        with a delta the registered shares first trade that many price units away from their
        last price. The links pushed."""
        states = self.link_states(site_name)
        if delta:
            moved = set()
            for (_, state) in states:
                for raw in state["reg"] + state["fut"]:
                    security = self.model.security(key_of(raw), make=False)
                    if security is not None and not security.is_index and security.key not in moved:
                        moved.add(security.key)
                        quote = self.model.quote(security)
                        self.model.set_price(security.key, max(1, (quote["last"] or security.prev_close) + delta))
        pushed = 0
        for (sock, state) in states:
            keys = state["reg"] + [k for k in state["fut"] if k not in state["reg"]]
            if keys and self.send_push(sock, state, push_packet(keys, self.model, byte2)):
                pushed += 1
        return pushed

    def push_every(self, milliseconds, seconds):
        """The push timer: every interval the clock moves on `seconds` and the links get what changed."""
        while True:
            time.sleep(milliseconds / 1000.0)
            try:
                model_control.advance(self, seconds)
            except Exception as error:      # the timer goes on; the log says what went wrong
                self.log("timer", 0, "push-error:%s" % type(error).__name__)

    def latest_registering_state(self, site_name):
        """The state of the site's newest link that registered securities for
        pushes, else of its newest link."""
        with self.lock:
            found = [state for state in getattr(self, "links_state", {}).values() if state["site"] == site_name]
        registering = [state for state in found if state["reg"] or state["fut"]]
        found = registering or found
        return max(found, key=lambda state: state["conn"]) if found else None

    def latest_state(self, site_name):
        with self.lock:
            found = [state for state in getattr(self, "links_state", {}).values() if state["site"] == site_name]
        return max(found, key=lambda state: state["conn"]) if found else None

    # -- pushed files and notices (file_answers.py)
    files = file_answers.synthetic_files()

    def push_to_site(self, name, packet):
        """Sends one packet to each live link of the site; the number of links."""
        sent = 0
        for link in self.live_links(name):
            try:
                send_frame(link, PACKET, packet)
                sent += 1
            except OSError:
                continue
        self.log(name, 0, "push-file", struct.unpack_from("<H", packet)[0], len(packet))
        return sent

    def answer(self, packet, depth=0):
        """Answers of one request packet (possibly none); nothing for parts nested too deep."""
        if depth > MAX_NESTING:
            return []
        if len(packet) >= 16 and struct.unpack_from("<H", packet)[0] == PACKET_TIMED_PART:
            return self.answer(unwrap_timed(packet)[0], depth + 1)
        download = download_answers.answer(self, packet)
        if download is not None:
            return self.unless_held(struct.unpack_from("<H", packet)[0], download)
        if len(packet) < 20:
            return []
        (ptype,) = struct.unpack_from("<H", packet)
        if ptype == file_answers.PACKET_FILE:
            return file_answers.answer_file_request(packet, self.files, self)
        if ptype == program_files.PACKET_PROGRAM_FILE:
            return program_files.answer(self, packet)
        upload = upload_answers.answer(self, packet)
        if upload is not None:
            return upload
        monitor = monitor_answers.answer(self, packet)
        if monitor is not None:
            return monitor
        package = package_answers.answer(self, packet)
        if package is not None:
            return package
        maint = info_answers.maint_answer(self, packet)
        if maint is not None:
            return maint
        account = account_answers.answer(self, packet)
        if account:
            return account
        webdialog = webdialog_answers.answer(self, packet)
        if webdialog is not None:
            return webdialog
        alarm = alarm_answers.answer(self, packet)
        if alarm:
            return alarm
        frame = frame_answers.answer(self, packet)
        if frame:
            return frame
        finance = finance_answers.answer(self, packet)
        if finance is not None:
            return self.unless_held(ptype, finance)
        condition = condition_answers.answer(self, packet)
        if condition is not None:
            return condition
        fields = field_answers.answer(self, packet)
        if fields is not None:
            return fields
        snapshot = block_answers.answer(self, packet)
        if snapshot is not None:
            return snapshot
        # The K-line page's after-hours items come before the other
        # information answers of the same request type.
        info = afterhours_answers.answer(self, packet)
        if info is None:
            info = info_answers.answer(self, packet)
        if info is not None:
            return info
        report = report_answers.answer(self, packet)
        if report:
            return report
        ranking = ranking_answers.answer(self, packet)
        if ranking:
            return ranking
        strip = strip_answers.answer(self, packet)
        if strip is not None:
            return strip
        if ptype == PACKET_REALTIME:
            odd = packet[2] == ODD_ENTRY_SERIAL and getattr(self, "realtime_odd", 0) > 0
            answer = realtime_answer(packet, self.model, odd)
            if answer and odd:
                self.realtime_odd -= 1
            return [answer] if answer else []
        if ptype == PACKET_COMPOSITE:
            self.note_composite(packet)
            parts = split_composite(packet)
            if not parts:
                return []
            answers = [a for part in parts for a in self.answer(part, depth + 1)]
            # A part's length is a signed 16-bit field: longer answers go out on their own.
            alone = [a for a in answers if len(a) > MAX_PART]
            answers = [a for a in answers if len(a) <= MAX_PART]
            out = [compress_answer(a) if len(a) > COMPRESS_THRESHOLD else a for a in alone]
            if answers:
                composite = composite_packet(packet[3], answers)
                out.append(compress_answer(composite) if len(composite) > COMPRESS_THRESHOLD else composite)
            return out
        if ptype == PACKET_MARKET_INIT and self.blocks:
            # The minutes passed at the clock, as the derived values (0x0606) count them.
            minutes = max(0, trading_day.point_of(self.model.t)) if self.model is not None else 0
            return self.unless_held(ptype, [market_init_answer(packet, self.blocks, minutes)])
        answers = (kline_answers.answer(self, packet) or trend_answers.answer(self, packet) or
                   detail_answers.answer(self, packet) or side_answers.answer(self, packet) or
                   index_answers.answer(self, packet) or right_answers.answer(self, packet) or
                   futures_answers.answer(self, packet) or hk_answers.answer(self, packet) or [])
        return self.unless_held(ptype, answers)

    def unless_held(self, ptype, answers):
        """The answers, or none when their request type is held back (HOLD): kept for "HOLD off"."""
        sock = getattr(getattr(self, "thread_link", None), "sock", None)
        if answers and ptype == self.held_type and sock is not None:
            with self.lock:
                self.held.extend((sock, a) for a in answers)
            return []
        return answers

    def hold(self, word):
        """Holds back the answers of a request type; "off" sends what was held. The count."""
        if word.lower() != "off":
            with self.lock:
                self.held_type = int(word, 16)
            return 0
        with self.lock:
            self.held_type = None
            held, self.held = self.held, []
        sent = 0
        for sock, answer in held:
            try:
                send_frame(sock, PACKET, compress_answer(answer) if len(answer) > COMPRESS_THRESHOLD else answer)
                sent += 1
            except OSError:
                pass
        return sent

    # -- control connection
    def control(self, sock):
        reader = sock.makefile("rb")
        send = lambda text: sock.sendall(text if isinstance(text, bytes) else text.encode("gbk"))
        send("READY\n")
        for raw in reader:
            words = raw.rstrip(b"\r\n").split(b" ")
            command = words[0].decode("ascii", "replace").upper()
            args = [w.decode("ascii", "replace") for w in words[1:]]
            try:
                if command == "SITE":
                    site = self.open_site(args[0], int(args[1]) if len(args) > 1 else 0)
                    send("OK %d\n" % site.port)
                elif command == "CLOSE":
                    self.close_site(args[0])
                    send("OK\n")
                elif command == "HOLD":
                    send("OK %d\n" % self.hold(args[0]))
                elif command == "MODE":
                    self.sites[args[0]].mode = args[1]
                    send("OK\n")
                elif command == "REFUSE":
                    text = b" ".join(raw.rstrip(b"\r\n").split(b" ")[3:])
                    self.sites[args[0]].refuse = (int(args[1]), text)
                    send("OK\n")
                elif command == "ACCEPT":
                    self.sites[args[0]].refuse = None
                    self.sites[args[0]].answer_refusal = None
                    send("OK\n")
                elif command == "REFUSELENGTH":
                    self.sites[args[0]].refusal_length = int(args[1])
                    send("OK\n")
                elif command == "LOGINDELAY":
                    self.sites[args[0]].login_delay = max(0, int(args[1]))
                    send("OK\n")
                elif command == "IDENTITY":
                    self.sites[args[0]].identity = int(args[1], 0)
                    send("OK\n")
                elif command in ("SETTINGS", "ANSWERREFUSE"):
                    # The text's bytes as sent (the tests send GBK).
                    text = b" ".join(raw.rstrip(b"\r\n").split(b" ")[2:]).replace(b"\\n", b"\r\n")
                    if command == "SETTINGS":
                        self.sites[args[0]].settings = text
                    else:
                        self.sites[args[0]].answer_refusal = text
                    send("OK\n")
                elif command == "USER":
                    self.users[words[1]] = words[2] if len(words) > 2 else b""
                    send("OK\n")
                elif command == "RIGHTS":
                    self.user_rights[words[1]] = (int(words[2]), int(words[3], 0))
                    send("OK\n")
                elif command == "STATUS":
                    self.sites[args[0]].status = int(args[1], 0)
                    send("OK\n")
                elif command in ("DROP", "BYE"):
                    links = self.live_links(args[0])
                    for link in links:
                        try:
                            if command == "BYE":
                                send_frame(link, BYE, bytes([int(args[1])]) + gbk("服务器关闭连接"))
                            link.shutdown(socket.SHUT_RDWR)
                        except OSError:
                            pass
                    send("OK %d\n" % len(links))
                elif command == "TRICKLE":
                    links = self.live_links(args[0])
                    for link in links:
                        threading.Thread(target=self.trickle, args=(args[0], link), daemon=True).start()
                    send("OK %d\n" % len(links))
                elif command == "WAIT":
                    event, wanted, ms = args[0], int(args[1]), int(args[2])
                    site = args[3] if len(args) > 3 else None
                    deadline = time.monotonic() + ms / 1000.0
                    with self.lock:
                        while self.count(event, site) < wanted and time.monotonic() < deadline:
                            self.lock.wait(max(0.0, deadline - time.monotonic()))
                        n = self.count(event, site)
                    send("%s %d\n" % ("OK" if n >= wanted else "TIMEOUT", n))
                elif command == "LOG":
                    with self.lock:
                        lines = list(self.log_lines)
                    send("LOG %d\n" % len(lines) + "".join(line + "\n" for line in lines))
                elif command == "PARTS":
                    with self.lock:
                        lines = [line for line in getattr(self, "parts_log", [])
                                 if not args or line.split()[0] == args[0]]
                    send("PARTS %d %s\n" % (len(lines), "|".join(lines)))
                elif command == "LAST":
                    state = self.latest_state(args[0])
                    send("LAST %s\n" % (state["last"].hex() if state else ""))
                elif command == "REGISTERED":
                    # The newest link that registered anything: a link the
                    # client opens beside its main one for file requests
                    # (the background link) registers nothing of its own.
                    state = self.latest_registering_state(args[0])
                    send("REGISTERED %d %d\n" % ((len(state["reg"]), len(state["fut"])) if state else (0, 0)))
                elif command == "REALTIMEODD":
                    with self.lock:
                        self.realtime_odd = int(args[0])
                    send("OK\n")
                elif command == "PUSH":
                    count = self.push(args[0], int(args[1], 0) if len(args) > 1 else 0,
                                      int(args[2]) if len(args) > 2 else 0)
                    send("OK %d\n" % count)
                elif command in file_answers.CONTROL_COMMANDS:
                    file_answers.control(self, command, raw, send)
                elif command in program_files.CONTROL_COMMANDS:
                    program_files.control(self, command, raw, send)
                elif command in download_answers.CONTROL_COMMANDS:
                    download_answers.control(self, command, raw, send)
                elif command in kline_answers.CONTROL_COMMANDS:
                    kline_answers.control(self, command, raw, send)
                elif command in upload_answers.CONTROL_COMMANDS:
                    upload_answers.control(self, command, raw, send)
                elif command in monitor_answers.CONTROL_COMMANDS:
                    monitor_answers.control(self, command, raw, send)
                elif command in index_answers.CONTROL_COMMANDS:
                    index_answers.control(self, command, raw, send)
                elif command in notice_answers.CONTROL_COMMANDS:
                    notice_answers.control(self, command, raw, send)
                elif command in alarm_answers.CONTROL_COMMANDS:
                    alarm_answers.control(self, command, raw, send)
                elif command in trend_answers.CONTROL_COMMANDS:
                    trend_answers.control(self, command, raw, send)
                elif command in side_answers.CONTROL_COMMANDS:
                    side_answers.control(self, command, raw, send)
                elif command in right_answers.CONTROL_COMMANDS:
                    right_answers.control(self, command, raw, send)
                elif command in futures_answers.CONTROL_COMMANDS:
                    futures_answers.control(self, command, raw, send)
                elif command in hk_answers.CONTROL_COMMANDS:
                    hk_answers.control(self, command, raw, send)
                elif command in report_answers.CONTROL_COMMANDS:
                    report_answers.control(self, command, raw, send)
                elif command in account_answers.CONTROL_COMMANDS:
                    account_answers.control(self, command, raw, send)
                elif command in condition_answers.CONTROL_COMMANDS:
                    condition_answers.control(self, command, raw, send)
                elif command in block_answers.CONTROL_COMMANDS:
                    block_answers.control(self, command, raw, send)
                elif command in frame_answers.CONTROL_COMMANDS:
                    frame_answers.control(self, command, raw, send)
                elif command in info_answers.CONTROL_COMMANDS:
                    info_answers.control(self, command, raw, send)
                elif command in model_control.CONTROL_COMMANDS:
                    model_control.control(self, command, raw, send)
                elif command in strip_answers.CONTROL_COMMANDS:
                    strip_answers.control(self, command, raw, send)
                elif command in detail_answers.CONTROL_COMMANDS:
                    detail_answers.control(self, command, raw, send)
                elif command in hostile_answers.CONTROL_COMMANDS:
                    hostile_answers.control(self, command, raw, send)
                elif command == "WEBPORT":
                    send("OK %d\n" % getattr(self, "web_port", 0))
                elif command == "STOP":
                    send("OK\n")
                    return
                else:
                    send("ERROR unknown command\n")
            except (IndexError, KeyError, ValueError) as error:
                send("ERROR %s\n" % str(error).replace("\n", " "))


# ---------------------------------------------------------------- settings

def letter_pairs(data):
    """Signed letter-pair encoding of the communication settings files."""
    out = []
    for b in data:
        v = b - 256 if b >= 128 else b
        q = int(v / 16)
        r = v - 16 * q
        out.append(chr(65 + r) + chr(65 + q))
    return "".join(out)


def put_text(buffer, offset, size, text):
    raw = gbk(text)[:size - 1]
    buffer[offset:offset + len(raw)] = raw


def write_communication_ini(client_dir, server_name, port, user):
    """Setting\\Communication.ini (and its _Default twin) naming one quote server."""
    site = bytearray(1606)
    put_text(site, 0, 128, server_name)        # current server of kind 1
    site[768] = 1                              # connect at start-up
    site[776] = 1                              # one server kind in use
    struct.pack_into("<i", site, 1210, 1)      # second login area present
    record = bytearray(830)
    put_text(record, 0, 128, server_name)
    put_text(record, 193, 64, user)            # no password: saved ones are protected by the client
    struct.pack_into("<HH", record, 338, port, 8)
    put_text(record, 358, 128, "127.0.0.1")
    folder = os.path.join(client_dir, "Setting")
    os.makedirs(folder, exist_ok=True)
    site_section = "[站点公共信息]\r\n站点公共信息=%s\r\n" % letter_pairs(site)
    server_section = "[%s]\r\n%s=%s\r\n" % (server_name, server_name, letter_pairs(record))
    with open(os.path.join(folder, "Communication.ini"), "wb") as f:
        f.write(gbk(site_section + server_section))
    with open(os.path.join(folder, "Communication_Default.ini"), "wb") as f:
        f.write(gbk(site_section))
    return folder


# ---------------------------------------------------------------- main

def watch_process(pid):
    while True:
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            os._exit(0)
        except PermissionError:
            pass
        time.sleep(1)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter,
                                     epilog="control commands:\n" + CONTROL_HELP)
    parser.add_argument("--control", help="HOST:PORT of the test that drives the server")
    parser.add_argument("--site", action="append", default=[], help="NAME[=PORT] a listening site")
    parser.add_argument("--user", action="append", default=[], help="NAME:PASSWORD a user who may log in")
    parser.add_argument("--rights", action="append", default=[],
                        help="NAME:CLASS:WORD the user's rights (see RIGHTS); a user not named has none")
    parser.add_argument("--open", action="store_true", help="accept any user id without a password check")
    parser.add_argument("--market", choices=("synthetic", "none"), default="synthetic")
    parser.add_argument("--stocks", type=int, default=40, help="synthetic securities per exchange")
    parser.add_argument("--write-ini", metavar="CLIENT_DIR",
                        help="write Setting\\Communication.ini for the first site into CLIENT_DIR")
    parser.add_argument("--info-settings", metavar="CLIENT_DIR",
                        help="write SelectStockType.ini and SelectStockTree.ini into CLIENT_DIR; logins carry "
                             "the information providers (infopath.ini) and tree nodes too")
    parser.add_argument("--intraday-info", action="store_true",
                        help="with --info-settings, the first provider has the intraday information paths "
                             "too (\"%%s分时资讯路径\"): the trend pages ask for the day's items")
    parser.add_argument("--server-name", default="行情模拟服务器", help="server name in Communication.ini")
    parser.add_argument("--ini-user", default="guest", help="user id in Communication.ini")
    parser.add_argument("--settings", default="",
                        help='settings text of accepted logins on every site ("\\n" ends a line)')
    parser.add_argument("--setup-file", default=None, metavar="PATH",
                        help="the update setup program the web responder serves at /setup/Setup.EXE")
    parser.add_argument("--web-port", type=int, default=None, metavar="PORT",
                        help="also serve the web pages of web_answers.py on this port (0: any free one); "
                             "with --write-ini, FilterMenu.cfg gets the status bar's strip on it")
    parser.add_argument("--block-files", metavar="CLIENT_DIR",
                        help="write system block files made from the market model into CLIENT_DIR\\Block "
                             "(block_answers.py) unless block.def has their sections")
    parser.add_argument("--condition-ini", metavar="CLIENT_DIR",
                        help="write Setting\\condition.ini (the screening conditions of condition_answers.py) "
                             "into CLIENT_DIR unless it has one")
    parser.add_argument("--day-files", metavar="CLIENT_DIR",
                        help="write the newest past day bars of every security as the client's local day "
                             "files (data\\<market>\\day\\<code>.day) into CLIENT_DIR (see day_files.py)")
    parser.add_argument("--hong-kong", metavar="CLIENT_DIR",
                        help="list the Hong Kong market (stocks 00001-00003, warrant 18001) and write its "
                             "Setting\\broker.ini and Setting\\hkstatic.dat into CLIENT_DIR (see hk_answers.py)")
    parser.add_argument("--client-seeds", metavar="CLIENT_DIR",
                        help="write Setting\\oldname.ini (former names of the model's shares) and newface\\ "
                             "(face.ini and seven skin pictures), Setting\\HACompare.txt and Setting\\UniteAnalyseStock.ini "
                             "into CLIENT_DIR unless there (see client_seeds.py)")
    parser.add_argument("--push-blocks", action="store_true",
                        help="answer the client's system block request (0x0806) with the system block package "
                             "(sysblock.ini and sysblock.dat pushed as 0x0505 files; see block_answers.py)")
    parser.add_argument("--log", help="append the packet log to this file")
    parser.add_argument("--files", metavar="DIR", help="files answered to 0x0505 besides the synthetic ones")
    parser.add_argument("--push-ms", type=int, default=0, metavar="MS",
                        help="move the clock on and push what changed every MS milliseconds (0: only on command)")
    parser.add_argument("--clock-step", type=int, default=60, metavar="SECONDS",
                        help="trading seconds the clock moves on at each push (default 60)")
    parser.add_argument("--clock", default=None, metavar="HH:MM[:SS]",
                        help="the server clock at the start (default: after 120 minutes, 11:29)")
    parser.add_argument("--date", type=int, default=None, metavar="YYYYMMDD",
                        help="the trading date (default: today, a weekend's Friday)")
    parser.add_argument("--hostile", choices=hostile_answers.CASES, default=None,
                        help="hostile: every link gets this case once, --hostile-after seconds after its login "
                             "(see hostile_answers.py; default: off)")
    parser.add_argument("--hostile-after", type=float, default=3.0, metavar="SECONDS")
    parser.add_argument("--background", action="store_true", help="serve in a child process; print its pid")
    parser.add_argument("--exit-with", type=int, metavar="PID", help="end when this process has ended")
    options = parser.parse_args(argv)

    date = None
    if options.date:
        date = datetime.date(options.date // 10000, options.date // 100 % 100, options.date % 100)
    model = market_model.MarketModel(options.stocks if options.market == "synthetic" else 0, date)
    if options.clock:
        model_control.set_clock(model, options.clock)
    if options.hong_kong and options.market == "synthetic":
        model.hong_kong_listed = True
        hk_answers.write_files(options.hong_kong, model)
    blocks = market_blocks(model) if options.market == "synthetic" else []
    log_file = open(options.log, "a", encoding="utf-8") if options.log else None
    server = QuoteServer(blocks, options.open, log_file, model)
    if options.hostile:
        server.hostile = (options.hostile, options.hostile_after)
    made = {}
    if options.market == "synthetic":
        made["curfinance.fin"] = frame_answers.finance_file(model)
        made["hisfinance.dat"] = frame_answers.statements_file(model)
        made.update(block_answers.sysblock_files(model))
    server.push_blocks = options.push_blocks
    server.files = file_answers.load_files(options.files, made)
    for entry in options.user:
        name, _, password = entry.partition(":")
        server.users[gbk(name)] = gbk(password)
    for entry in options.rights:
        name, level, word = entry.split(":")
        server.user_rights[gbk(name)] = (int(level), int(word, 0))

    # Bind first, so the settings name a port that is already listening.
    listeners = []
    for entry in options.site:
        name, _, port = entry.partition("=")
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", int(port or 0)))
        listener.listen(16)
        listeners.append((name, listener))
    if options.write_ini:
        if not listeners:
            parser.error("--write-ini needs a --site")
        port = listeners[0][1].getsockname()[1]
        folder = write_communication_ini(options.write_ini, options.server_name, port, options.ini_user)
        print("quote server: 127.0.0.1:%d, settings in %s" % (port, folder), file=sys.stderr)

    if options.condition_ini:
        condition_answers.write_ini(options.condition_ini)
    if options.block_files:
        block_answers.write_blocks(options.block_files, model)
    if options.client_seeds:
        client_seeds.write_former_names(options.client_seeds, model)
        client_seeds.write_faces(options.client_seeds)
        client_seeds.write_service_tree(options.client_seeds)
        client_seeds.write_pairs(options.client_seeds, model)
    if options.day_files and options.market == "synthetic":
        day_files.write(options.day_files, model)
    # The client folder, when one is named: the data download answers by its day files.
    server.client_dir = options.day_files or options.write_ini
    if options.info_settings:
        info_answers.write_settings(options.info_settings)
    web_server = None
    if options.web_port is not None:
        web_server = web_answers.make(options.web_port, model)
        web_server.quote = server
        web_server.setup_file = options.setup_file
        web_port = web_server.server_address[1]
        server.web_port = web_port
        if options.write_ini:
            web_answers.write_filter_menu(options.write_ini, web_port)
            info_site.write_site_ini(options.write_ini, web_port)
            update_answers.write_version_url(options.write_ini, web_port)
        print("web pages: http://127.0.0.1:%d/" % web_port, file=sys.stderr)

    if options.background:
        pid = os.fork()
        if pid > 0:
            print(pid)
            return 0
        os.setsid()
        devnull = os.open(os.devnull, os.O_RDWR)
        for fd in (0, 1, 2):
            os.dup2(devnull, fd)

    if web_server is not None:
        web_answers.serve(web_server)

    for (name, listener) in listeners:
        site = server.open_site(name, listener=listener)
        site.settings = gbk(options.settings.replace("\\n", "\r\n"))
        if options.info_settings:
            site.info_settings = gbk(info_answers.login_settings(options.intraday_info, getattr(server, "web_port", 0)))
    if options.stocks > 100:
        threading.Thread(target=model.warm, daemon=True).start()
    if options.push_ms > 0:
        threading.Thread(target=server.push_every, args=(options.push_ms, options.clock_step), daemon=True).start()
    if options.exit_with:
        threading.Thread(target=watch_process, args=(options.exit_with,), daemon=True).start()

    if options.control:
        host, _, port = options.control.rpartition(":")
        sock = socket.create_connection((host or "127.0.0.1", int(port)), timeout=20)
        sock.settimeout(None)
        try:
            server.control(sock)
        except OSError:
            pass
        os._exit(0)
    while True:
        time.sleep(3600)


if __name__ == "__main__":
    sys.exit(main())
