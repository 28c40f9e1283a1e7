#!/usr/bin/python3
"""Socket command rounds against a running viewer.

  socket_bench.py QELM DIR [PROBE]   DIR is a scratch directory; $DISPLAY names the X server;
                                     PROBE is bench_x_event_wait (the queue cases need it)

A round is "load_image" of a 4096 x 4096 unsigned 16-bit SMV frame (two
files, in turn) and "colors Invert", ended by a marker command whose stderr
echo ("Bad Input") says the round has run. Beside it: rounds of a trivial
command ("stride 1"), python3-fabio reading the same frame, and a python
loopback echo round trip (the floor of any socket round). Then 300
one-command connections in a row (each client connects, sends "stride 1"
and closes at once, so the next one connects while it is served), beside a
python server that serves its clients the same way, one at a time.

The queue cases drive the viewer as data collection does, with load_image
of 4148 x 4362 Eiger masters (bitshuffle+LZ4, tests/fixtures/
socket_burst_fixtures.py): 300 frames in one burst, 300 frames at 20 Hz,
and 2,000 lines of 20 masters at once with a "contrast_max" after the
first 1,000, the last line naming a new master.
Beside the frames sent they print the loads the viewer ran and skipped,
loads per second, how long after the last command the last frame was
shown, and the longest time an X event waited: PROBE opens the Magnify
window with a right click and closes it as a window manager does, over and
over, each timed from the event sent to the window mapped or unmapped.
"""
import os
import re
import socket
import subprocess
import sys
import threading
import time

import numpy as np
import fabio
from fabio.adscimage import AdscImage

SIDE = 4096
HERE = os.path.dirname(os.path.abspath(__file__))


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
        self.log = b""  # everything read so far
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
                self.log += chunk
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


def queue_case(viewer, probe, window, masters, hz, lines=None, label=None):
    """Sends load_image of every master (or the lines given), at hz a second
    (all at once for 0), then a marker; the figures once the marker has run."""
    prober = subprocess.Popen([probe, window], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    time.sleep(0.5)  # the probe is sending
    start_log = len(viewer.log)
    lines = lines or [b"load_image %s\n" % m.encode() for m in masters]
    t0 = time.perf_counter()
    if hz == 0:
        viewer.sock.sendall(b"".join(lines))
    else:
        for k, line in enumerate(lines):
            viewer.sock.sendall(line)
            pause = t0 + (k + 1) / hz - time.perf_counter()
            if pause > 0:
                time.sleep(pause)
    last_sent = time.perf_counter()
    viewer.round(b"", 900000 + hz)
    shown = time.perf_counter()
    prober.stdin.write("stop\n")
    prober.stdin.flush()
    waits = prober.stdout.read().split()
    prober.wait(60)
    log = viewer.log[start_log:]
    loads = log.count(b"Loading " + os.path.dirname(masters[0]).encode())
    skipped = sum(int(m) for m in re.findall(rb"Skipped (\d+) queued load_image", log))
    figures = dict(zip(waits[0::2], waits[1::2]))
    label = label or ("burst" if hz == 0 else "%g Hz" % hz)
    print("qelm queue, %d lines sent (%s): %d loaded, %d skipped, %.1f loads/s; last frame shown %.2f s after "
          "the last command; X events: %s probes, longest wait %s ms, median %s ms" %
          (len(lines), label, loads, skipped, loads / (shown - t0), shown - last_sent, figures.get("probes"),
           figures.get("longest_ms"), figures.get("median_ms")))


def two_thousand_lines(masters):
    """Data collection's longest queue: 2,000 loads of 20 masters, a contrast
    change after the first 1,000, the last line naming a master not yet shown."""
    lines = []
    for k in range(2000):
        lines.append(b"load_image %s\n" % masters[20 if k == 1999 else k % 20].encode())
        if k == 999:
            lines.append(b"contrast_max 4000\n")
    return lines


def image_window(name_regex):
    for _ in range(600):
        found = subprocess.run(["xdotool", "search", "--name", name_regex], capture_output=True, text=True).stdout
        if found.split():
            return found.split()[0]
        time.sleep(0.1)
    raise SystemExit("no window named %s" % name_regex)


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


def main(qelm, directory, probe=None):
    paths = [os.path.join(directory, name) for name in ("a.img", "b.img")]
    for seed, path in enumerate(paths):
        AdscImage(data=frame(seed), header={}).write(path)
    viewer = Viewer(qelm, directory, paths[0])
    rounds = 20
    connections = 300
    try:
        viewer.round(b"", -1)  # the first picture is up
        if probe:
            series = os.path.join(directory, "series")
            subprocess.run([sys.executable, os.path.join(HERE, "..", "tests", "fixtures", "socket_burst_fixtures.py"),
                            series, "300"], check=True)
            masters = [os.path.join(series, "m_%04d_master.h5" % k) for k in range(300)]
            window = image_window("^Qelm - %s$" % re.escape(paths[0]))
            queue_case(viewer, probe, window, masters, 0)
            queue_case(viewer, probe, window, masters, 20)
            queue_case(viewer, probe, window, masters, 0, two_thousand_lines(masters),
                       "2,000 lines of 20 masters and a contrast change")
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
    main(*sys.argv[1:4])
