"""Checks of tools/quote-server/quote_server.py, run in this process against
its own sites on 127.0.0.1 (see quoteserver.sh)."""

import os
import re
import shutil
import socket
import struct
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, sys.argv.pop(1))
import quote_server as qs  # noqa: E402


def recv_exact(sock, count):
    data = bytearray()
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            raise ConnectionError("closed")
        data += chunk
    return bytes(data)


def read_frame(sock):
    (length,) = struct.unpack("<I", recv_exact(sock, 4))
    body = recv_exact(sock, length)
    return body[0], body[1:]


class Client:
    """A client link of one site, logged in as tester/secret."""

    def __init__(self, server, site):
        self.sock = socket.create_connection(("127.0.0.1", site.port), timeout=60)
        user, link_id = b"tester", 0x0102
        hello = bytes([1, 0]) + struct.pack("<i", link_id) + bytes([len(user)]) + user
        qs.send_frame(self.sock, qs.HELLO, hello)
        kind, body = read_frame(self.sock)
        assert kind == qs.CHALLENGE
        proof = qs.login_proof(b"secret", body[1:33], user, link_id)
        qs.send_frame(self.sock, qs.AUTH, proof)
        kind, _ = read_frame(self.sock)
        assert kind == qs.LOGIN_OK

    def close(self):
        self.sock.close()


class QuoteServerChecks(unittest.TestCase):
    def setUp(self):
        self.server = qs.QuoteServer(qs.synthetic_market(4))
        self.server.users[b"tester"] = b"secret"
        self.site = self.server.open_site("main")

    def tearDown(self):
        self.server.close_site("main")

    def server_link(self):
        deadline = time.monotonic() + 60   # bounds a hang only
        while time.monotonic() < deadline:
            links = self.server.live_links("main")
            if links and self.server.count("login-ok") >= 1:
                return links[0]
            time.sleep(0.01)
        self.fail("no live link")

    def test_frames_from_several_threads_arrive_whole(self):
        client = Client(self.server, self.site)
        link = self.server_link()
        senders, frames, size = 4, 4, 4 * 1024 * 1024

        def send_many(mark):
            for _ in range(frames):
                qs.send_frame(link, qs.PACKET, bytes([mark]) * size)

        threads = [threading.Thread(target=send_many, args=(i + 1,)) for i in range(senders)]
        for thread in threads:
            thread.start()
        received = []
        try:
            for _ in range(senders * frames):
                kind, body = read_frame(client.sock)
                received.append((kind, len(body), len(set(body))))
        finally:
            for thread in threads:
                thread.join()
            client.close()
        self.assertEqual([(qs.PACKET, size, 1)] * (senders * frames), received)

    def test_a_deeply_nested_composite_is_refused_without_an_error(self):
        request = qs.market_init_answer(bytes(20), [])[:20]
        packet = request
        for _ in range(1500):
            packet = qs.composite_packet(0, [packet])
        self.assertLessEqual(len(packet), 32767)
        self.assertEqual([], self.server.answer(packet))
        # Nesting within the limit is still answered.
        shallow = qs.composite_packet(0, [qs.composite_packet(0, [request])])
        self.assertEqual(1, len(self.server.answer(shallow)))

    def test_a_huge_frame_before_the_login_ends_the_link(self):
        sock = socket.create_connection(("127.0.0.1", self.site.port), timeout=60)
        try:
            sock.sendall(struct.pack("<IB", 64 * 1024 * 1024, qs.HELLO) + b"x" * 1000)
            # Closed (or reset, with the sent bytes unread), not waiting for
            # the rest of 64 MiB.
            try:
                self.assertEqual(b"", sock.recv(16))
            except ConnectionResetError:
                pass
        finally:
            sock.close()

    def test_log_file_lines_never_mix(self):
        path = os.path.join(tempfile.mkdtemp(), "server.log")
        log_file = open(path, "a", encoding="utf-8")
        server = qs.QuoteServer([], log_file=log_file)

        def log_many(n):
            for i in range(2000):
                server.log("site%d" % n, n, "event-with-a-long-name-%d" % i, 0x0101, i, n)

        threads = [threading.Thread(target=log_many, args=(n,)) for n in range(8)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        log_file.close()
        with open(path, encoding="utf-8") as written:
            lines = written.read().splitlines()
        shutil.rmtree(os.path.dirname(path))
        self.assertEqual(16000, len(lines))
        pattern = re.compile(r"^\d\d:\d\d:\d\d \d+ site\d \d event-with-a-long-name-\d+ 0101 \d+ \d$")
        self.assertEqual([], [line for line in lines if not pattern.match(line)][:5])
        numbers = [int(line.split()[1]) for line in lines]
        self.assertEqual(list(range(1, 16001)), numbers)


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=1).result
    failed = len(result.failures) + len(result.errors)
    print("%d passed, %d failed" % (result.testsRun - failed, failed))
    sys.exit(1 if failed else 0)
