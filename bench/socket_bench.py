#!/usr/bin/python3
"""Socket command rounds against a running viewer.

  socket_bench.py QELM DIR     DIR is a scratch directory; $DISPLAY names the X server

A round is "load_image" of a 4096 x 4096 unsigned 16-bit SMV frame (two
files, in turn) and "colors Invert", ended by a marker command whose stderr
echo ("Bad Input") says the round has run. Beside it: rounds of a trivial
command ("stride 1"), python3-fabio reading the same frame, and a python
loopback echo round trip (the floor of any socket round). Then 300
one-command connections in a row (each client connects, sends "stride 1"
and closes at once, so the next one connects while it is served), beside a
python server that serves its clients the same way, one at a time.
"""
import os
import socket
import subprocess
import sys
import threading
import time

import numpy as np
import fabio
from fabio.adscimage import AdscImage

SIDE = 4096


def frame(seed):
    rng = np.random.default_rng(seed)
    y, x = np.mgrid[0:SIDE, 0:SIDE]
    data = 30 + (x + y) % 23 + rng.integers(0, 16, (SIDE, SIDE))
    data[(x % 37 < 3) & (y % 41 < 3)] = 900
    return data.astype(np.uint16)


class Viewer:
    def __init__(self, qelm, directory, first):
        self.err_path = os.path.join(directory, "qelm.err")
        self.err = open(self.err_path, "wb")
        self.process = subprocess.Popen([qelm, "-socket", "0", first], stdout=subprocess.DEVNULL, stderr=self.err,
                                        cwd=directory)
        self.reader = open(self.err_path, "rb")
        self.seen = b""
        try:
            self.wait_for(b"listening on socket port ")
            self.wait_for(b"\n")
            self.port = int(self.before_mark)
            self.sock = socket.create_connection(("127.0.0.1", self.port))
        except BaseException:
            self.process.kill()
            raise

    def wait_for(self, mark, seconds=300):
        end = time.time() + seconds
        while mark not in self.seen:
            chunk = self.reader.read()
            if chunk:
                self.seen = self.seen[-4096:] + chunk
                continue
            if time.time() > end or self.process.poll() is not None:
                raise SystemExit("qelm never printed %r" % mark)
            time.sleep(0.0005)
        at = self.seen.index(mark)
        self.before_mark = self.seen[:at]
        self.seen = self.seen[at + len(mark):]

    def round(self, commands, k):
        mark = b"bench_mark_%d" % k
        self.sock.sendall(commands + mark + b"\n")
        self.wait_for(b'Bad Input: "' + mark)

    def one_command_connections(self, count):
        """Seconds until count clients in a row, each closing right after its
        one command, have all run."""
        self.sock.close()
        mark = b"bench_connections_mark"
        t0 = time.perf_counter()
        clients_in_a_row(self.port, count, mark)
        self.wait_for(b'Bad Input: "' + mark)
        seconds = time.perf_counter() - t0
        self.sock = socket.create_connection(("127.0.0.1", self.port))
        return seconds

    def close(self):
        self.sock.sendall(b"exit\n")
        self.sock.close()
        self.process.wait(60)


def rate(label, rounds, work):
    t0 = time.perf_counter()
    for k in range(rounds):
        work(k)
    seconds = time.perf_counter() - t0
    print("%-44s %9.1f rounds/s %10.3f ms/round" % (label, rounds / seconds, 1000 * seconds / rounds))


def clients_in_a_row(port, count, mark):
    for k in range(count):
        with socket.create_connection(("127.0.0.1", port)) as s:
            s.sendall(b"stride 1\n" if k < count - 1 else mark + b"\n")


def print_connections(label, count, seconds):
    print("%-44s %9.3f s for %d %10.3f ms/connection" % (label, seconds, count, 1000 * seconds / count))


def one_at_a_time_server(listener, count, done):
    """Serves count clients one after the other, each read to its end."""
    for _ in range(count):
        conn, _ = listener.accept()
        with conn:
            while conn.recv(4096):
                pass
    done.append(time.perf_counter())


def echo_server(listener):
    conn, _ = listener.accept()
    with conn:
        while True:
            data = conn.recv(4096)
            if not data:
                return
            conn.sendall(data)


def main(qelm, directory):
    paths = [os.path.join(directory, name) for name in ("a.img", "b.img")]
    for seed, path in enumerate(paths):
        AdscImage(data=frame(seed), header={}).write(path)
    viewer = Viewer(qelm, directory, paths[0])
    rounds = 20
    connections = 300
    try:
        viewer.round(b"", -1)  # the first picture is up
        rate("qelm load_image 4096x4096 SMV + Invert", rounds,
             lambda k: viewer.round(b"load_image %s\ncolors Invert\n" % paths[k % 2].encode(), k))
        rate("qelm trivial command (stride 1)", 2000, lambda k: viewer.round(b"stride 1\n", 100000 + k))
        print_connections("qelm one-command connections in a row", connections,
                          viewer.one_command_connections(connections))
        viewer.close()
    finally:
        if viewer.process.poll() is None:
            viewer.process.kill()
    rate("python3-fabio reading the same frame", rounds, lambda k: fabio.open(paths[k % 2]).data.sum())
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    server = threading.Thread(target=echo_server, args=(listener,))
    server.start()
    client = socket.create_connection(listener.getsockname())
    client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def echo(k):
        client.sendall(b"stride 1\n")
        client.recv(4096)

    rate("python loopback echo round trip", 2000, echo)
    client.close()
    server.join()
    listener.close()

    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(socket.SOMAXCONN)
    done = []
    server = threading.Thread(target=one_at_a_time_server, args=(listener, connections, done))
    server.start()
    t0 = time.perf_counter()
    clients_in_a_row(listener.getsockname()[1], connections, b"mark")
    server.join()
    print_connections("python one-at-a-time server, same clients", connections, done[0] - t0)
    listener.close()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
