#!/usr/bin/python3
"""Stress of the viewer's command socket over loopback.

  socket_stress.py PORT PID ERRFILE WINDOW

PORT is the viewer's socket port, PID its process, ERRFILE its standard
error stream (run with -debug) and WINDOW the id of its image window.
Checks, in order:
  - 5000 commands in one send all run, in order;
  - ten queued clients run one after the other, in the order they connected,
    and a client that connects while another is connected runs only after
    that one has left;
  - 300 clients that connect while another is connected are all taken into
    the listening queue at once (none has to wait to connect) and run in the
    order they connected once it has left;
  - 1 MiB of random bytes with zero bytes, a 1 MiB line, a reset in the
    middle of a command (SO_LINGER 0) and a client silent for 5 s while
    another waits leave the viewer serving: the rest of a reset client never
    starts the next client's command, the window redraws after an unmap and
    map, and the viewer uses almost no processor time while it waits.
Prints what failed and exits 1, or exits 0.
"""
import os
import random
import socket
import struct
import subprocess
import sys
import time

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED: " + what, flush=True)


def err_text(path):
    with open(path, "rb") as f:
        return f.read().decode("latin-1")


def wait_for(path, text, seconds=120):
    end = time.time() + seconds
    while time.time() < end:
        if text in err_text(path):
            return True
        time.sleep(0.1)
    return False


def connect(port):
    return socket.create_connection(("127.0.0.1", port), timeout=120)


def send_and_close(port, data):
    s = connect(port)
    try:
        s.sendall(data)
        s.shutdown(socket.SHUT_WR)
        while s.recv(4096):
            pass
    except OSError:  # the viewer closes on a command too long for its buffer
        pass
    s.close()


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def window_picture(window):
    xwd = subprocess.run(["xwd", "-silent", "-id", window], capture_output=True).stdout
    return subprocess.run(["convert", "xwd:-", "-depth", "8", "ppm:-"], input=xwd, capture_output=True).stdout


def in_order(text, marks):
    at = 0
    for m in marks:
        at = text.find(m, at)
        if at < 0:
            return False
        at += len(m)
    return True


def main(port, pid, err, window):
    # 5000 commands in one send.
    marks = ["parse_input: stride %d\n" % k for k in range(5000)]
    send_and_close(port, "".join("stride %d\n" % k for k in range(5000)).encode())
    check(in_order(err_text(err), marks), "5000 commands in one send run in order")

    # A client that connects early waits for the current one to leave.
    first = connect(port)
    first.sendall(b"stride 7001\n")
    check(wait_for(err, "parse_input: stride 7001\n"), "the first client's command runs")
    early = connect(port)
    early.sendall(b"stride 7002\n")
    early.shutdown(socket.SHUT_WR)
    time.sleep(1.0)
    check("stride 7002" not in err_text(err), "a queued client waits while another is connected")
    first.close()
    check(wait_for(err, "parse_input: stride 7002\n"), "the queued client runs once the first has left")
    early.close()

    # Ten clients queued at once run in the order they connected.
    clients = []
    for k in range(10):
        c = connect(port)
        c.sendall(b"stride %d\n" % (8000 + k))
        c.shutdown(socket.SHUT_WR)
        clients.append(c)
    check(wait_for(err, "parse_input: stride 8009\n"), "ten queued clients all run")
    check(in_order(err_text(err), ["parse_input: stride %d\n" % (8000 + k) for k in range(10)]),
          "ten queued clients run in the order they connected")
    for c in clients:
        c.close()

    # 300 clients queued behind a connected one. A queue shorter than that
    # would drop their connection requests, and connect would wait for it.
    holder = connect(port)
    holder.sendall(b"stride 6999\n")
    check(wait_for(err, "parse_input: stride 6999\n"), "the holding client's command runs")
    queued = []
    try:
        for k in range(300):
            c = socket.create_connection(("127.0.0.1", port), timeout=30)
            queued.append(c)
            c.sendall(b"stride %d\n" % (10000 + k))
            c.shutdown(socket.SHUT_WR)
    except OSError as e:
        check(False, "300 clients connect while another is connected (client %d: %s)" % (len(queued), e))
    holder.close()
    if len(queued) == 300:
        check(wait_for(err, "parse_input: stride 10299\n"), "300 queued clients all run")
        check(in_order(err_text(err), ["parse_input: stride %d\n" % (10000 + k) for k in range(300)]),
              "300 queued clients run in the order they connected")
    for c in queued:
        c.close()

    # Random bytes with zero bytes among them, then a line of 1 MiB.
    rng = random.Random(36)
    noise = bytearray(rng.randbytes(1 << 20))
    for k in range(0, len(noise), 97):
        noise[k] = 0
    send_and_close(port, bytes(noise))
    send_and_close(port, b"x" * (1 << 20) + b"\n")
    send_and_close(port, b"stride 9000\n")
    check(wait_for(err, "parse_input: stride 9000\n"), "the viewer serves after random bytes and a 1 MiB line")

    # A reset in the middle of a command: its rest never starts the next command.
    r = connect(port)
    r.sendall(b"load_ima")
    time.sleep(0.5)
    r.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    r.close()
    send_and_close(port, b"stride 9001\n")
    check(wait_for(err, "parse_input: stride 9001\n"), "the command after a reset runs")
    check("load_imastride" not in err_text(err), "a reset client's rest is dropped")

    # A silent client while another waits: no processor time spent, the window redraws.
    before = window_picture(window)
    silent = connect(port)
    waiting = connect(port)
    waiting.sendall(b"stride 9002\n")
    waiting.shutdown(socket.SHUT_WR)
    start = cpu_seconds(pid)
    subprocess.run(["xdotool", "windowunmap", "--sync", window])
    subprocess.run(["xdotool", "windowmap", "--sync", window])
    time.sleep(5.0)
    spent = cpu_seconds(pid) - start
    check(spent < 1.0, "the viewer waits on a silent client without using the processor (%.2f s)" % spent)
    check("stride 9002" not in err_text(err), "the waiting client waits for the silent one")
    after = window_picture(window)
    check(len(before) > 0 and before == after, "the window shows its picture again after an unmap and a map")
    silent.close()
    check(wait_for(err, "parse_input: stride 9002\n"), "the waiting client runs after the silent one left")
    waiting.close()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]))
