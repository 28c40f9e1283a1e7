#!/usr/bin/python3
"""A display client that sends a load_image for every new frame at a fixed rate.

  paced_client.py PORT RATE DIR COUNT STOPFILE

Sends "load_image DIR/m_NNNN_master.h5" for N = 0, 1, ... (modulo COUNT) at
RATE commands a second until STOPFILE exists, then prints the number of
commands sent and the last path, closes its sending side and waits until the
viewer closes the connection (every command has run then).
"""
import os
import socket
import sys
import time


def main(port, rate, directory, count, stop_file):
    sent = 0
    path = ""
    with socket.create_connection(("127.0.0.1", port), timeout=900) as s:
        start = time.monotonic()
        while not os.path.exists(stop_file):
            path = os.path.join(directory, "m_%04d_master.h5" % (sent % count))
            s.sendall(b"load_image %s\n" % path.encode())
            sent += 1
            pause = start + sent / rate - time.monotonic()
            if pause > 0:
                time.sleep(pause)
        print(sent, path, flush=True)
        s.shutdown(socket.SHUT_WR)
        while s.recv(4096):
            pass


if __name__ == "__main__":
    main(int(sys.argv[1]), float(sys.argv[2]), sys.argv[3], int(sys.argv[4]), sys.argv[5])
