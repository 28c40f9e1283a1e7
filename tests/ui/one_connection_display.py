#!/usr/bin/python3
"""An X display that takes one connection only.

  one_connection_display.py SERVER_DISPLAY_NUMBER READY_FILE

Listens on the local socket of the first free display number from 300 on,
writes that number to READY_FILE, and passes the first client's connection
through to the X server of SERVER_DISPLAY_NUMBER. It stops listening the
moment that client is in, so a second connection is refused, and ends when the
client leaves (or after 300 s without one). A program that opens the display
twice, like one that meets a server resetting between its two connections,
cannot start on it.
"""
import os
import select
import socket
import sys


def listen_on_free_number():
    for n in range(300, 400):
        path = "/tmp/.X11-unix/X%d" % n
        if os.path.exists(path) or os.path.exists("/tmp/.X%d-lock" % n):
            continue
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            s.bind(path)
        except OSError:
            s.close()
            continue
        s.listen(4)
        return n, path, s
    raise SystemExit("no free display number")


def pass_through(a, b):
    ends = [a, b]
    while True:
        readable, _, _ = select.select(ends, [], [], 300)
        if not readable:
            return
        for s in readable:
            data = s.recv(65536)
            if not data:
                return
            (b if s is a else a).sendall(data)


def main(server_number, ready_file):
    n, path, listener = listen_on_free_number()
    try:
        with open(ready_file + ".part", "w") as f:
            f.write("%d\n" % n)
        os.rename(ready_file + ".part", ready_file)
        listener.settimeout(300)
        client, _ = listener.accept()
    finally:
        listener.close()
        os.unlink(path)
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.connect("/tmp/.X11-unix/X%d" % server_number)
    pass_through(client, server)


if __name__ == "__main__":
    main(int(sys.argv[1]), sys.argv[2])
