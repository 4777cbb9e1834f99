#!/usr/bin/env python3
"""The other end of the raw script sockets on 127.0.0.1 (standard library only).

Ports from P on (P is the first argument, or a free one):
  P      echoes every byte back;
  P + 1  answers every line (bytes up to CR LF) with the hex of its bytes,
         so that a script sees exactly what it sent;
  P + 2  closes every connection at once;
  P + 3  sends a 10 MiB line without CR LF, then waits for the close;
  P + 4  sends a flood of short lines, then waits for the close;
  P + 5  is left closed.

  nyx_echo_peer.py serve P READY_FILE   serves until killed (at most LIFETIME s),
                                        writing READY_FILE once listening
  nyx_echo_peer.py run CMD...           serves on free ports while CMD runs
                                        with TW_NYX_ECHO_PORT=P; CMD's status
  nyx_echo_peer.py timed P READY OUT N   echoes on P alone, and writes to OUT,
                                        per connection, the seconds from its
                                        first byte to its N-th line echoed
  nyx_echo_peer.py bench N              N lines echoed between two Python
                                        sockets: lines per second
"""
import os
import socket
import subprocess
import sys
import threading
import time

from nyx_peer import own_report

LIFETIME = 300
PORTS = 6
LONG_LINE = 10 << 20
FLOOD_LINES = 20000


def free_port(count):
    for _ in range(100):
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            p = s.getsockname()[1]
        if p + count > 65535:
            continue
        ok = True
        for q in range(p, p + count):
            with socket.socket() as s:
                try:
                    s.bind(("127.0.0.1", q))
                except OSError:
                    ok = False
        if ok:
            return p
    raise SystemExit("no free ports")


def echo(conn):
    while True:
        data = conn.recv(65536)
        if not data:
            return
        conn.sendall(data)


def hex_lines(conn):
    pending = b""
    while True:
        data = conn.recv(65536)
        if not data:
            return
        pending += data
        while b"\r\n" in pending:
            line, pending = pending.split(b"\r\n", 1)
            conn.sendall(" ".join("%02X" % b for b in line).encode() + b"\r\n")


def close_at_once(conn):
    pass


def long_line(conn):
    chunk = b"x" * 65536
    try:
        for _ in range(LONG_LINE // len(chunk)):
            conn.sendall(chunk)
        while conn.recv(65536):
            pass
    except OSError:
        pass  # the program closed first


def flood(conn):
    try:
        conn.sendall(b"".join(b"flood %05d\r\n" % i for i in range(FLOOD_LINES)))
        while conn.recv(65536):
            pass
    except OSError:
        pass


HANDLERS = [echo, hex_lines, close_at_once, long_line, flood]


def serve_port(listener, handler):
    while True:
        conn, _ = listener.accept()

        def run(c=conn):
            try:
                handler(c)
            except OSError:
                pass
            finally:
                c.close()

        threading.Thread(target=run, daemon=True).start()


def start(p):
    for i, handler in enumerate(HANDLERS):
        listener = socket.socket()
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", p + i))
        listener.listen(8)
        threading.Thread(target=serve_port, args=(listener, handler), daemon=True).start()


def timed_echo(conn, out, n):
    reader = conn.makefile("rb")
    first = None
    for _ in range(n):
        line = reader.readline()
        if not line:
            return
        if first is None:
            first = time.perf_counter()
        conn.sendall(line)
    with open(out, "a") as f:
        f.write("%d %.6f\n" % (n, time.perf_counter() - first))
    while reader.readline():
        pass


def bench(n):
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    threading.Thread(target=serve_port, args=(listener, echo), daemon=True).start()
    client = socket.create_connection(listener.getsockname())
    client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    reader = client.makefile("rb")
    began = time.perf_counter()
    for i in range(n):
        client.sendall(b"line %d\r\n" % i)
        reader.readline()
    return n / (time.perf_counter() - began)


def main(argv):
    if len(argv) >= 3 and argv[0] == "serve":
        start(int(argv[1]))
        with open(argv[2], "w") as f:
            f.write("ready\n")
        time.sleep(LIFETIME)
        return 0
    if len(argv) >= 2 and argv[0] == "run":
        p = free_port(PORTS + 1)
        start(p)
        env = own_report(dict(os.environ, TW_NYX_ECHO_PORT=str(p)), "echo")
        return subprocess.call(argv[1:], env=env, timeout=LIFETIME)
    if len(argv) == 5 and argv[0] == "timed":
        listener = socket.socket()
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", int(argv[1])))
        listener.listen(8)
        out, n = argv[3], int(argv[4])
        threading.Thread(target=serve_port, args=(listener, lambda c: timed_echo(c, out, n)), daemon=True).start()
        with open(argv[2], "w") as f:
            f.write("ready\n")
        time.sleep(LIFETIME)
        return 0
    if len(argv) == 2 and argv[0] == "bench":
        print("python sockets: %.0f lines/s" % bench(int(argv[1])))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
