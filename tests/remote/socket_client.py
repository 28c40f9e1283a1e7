#!/usr/bin/python3
"""A display client: sends its standard input to the viewer's command socket.

  socket_client.py PORT

Connects to 127.0.0.1:PORT, sends every byte of stdin, closes its sending
side and waits until the viewer closes the connection, so that every command
sent has run when it returns.
"""
import socket
import sys


def main(port):
    data = sys.stdin.buffer.read()
    with socket.create_connection(("127.0.0.1", port), timeout=120) as s:
        s.sendall(data)
        s.shutdown(socket.SHUT_WR)
        while s.recv(4096):
            pass


if __name__ == "__main__":
    main(int(sys.argv[1]))
