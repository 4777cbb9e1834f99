#!/usr/bin/env python3
"""A Nyx player in Python (standard library only) for the programs that host
a server on 127.0.0.1: it says hello as "cat", joins "room", and renames
itself to "kit" when the server sends it the text "rename"; it stays until
the server closes the connection (bounded in time).

  nyx_player_peer.py play P READY_FILE   plays against port P (tried until
                                         the program listens), writing
                                         READY_FILE at once
  nyx_player_peer.py run CMD...          plays on a free port while CMD
                                         runs with TW_NYX_PLAYER_PORT=P
"""
import os
import socket
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nyx_peer import PLAYER_TCP, SERVER_TCP, encode, free_port, split_messages  # noqa: E402

LIFETIME = 300.0


def play(port):
    deadline = time.time() + LIFETIME
    while True:
        try:
            conn = socket.create_connection(("127.0.0.1", port), timeout=1)
            break
        except OSError:
            if time.time() > deadline:
                return
            time.sleep(0.05)
    conn.settimeout(LIFETIME)
    with conn:
        conn.sendall(encode(PLAYER_TCP[13], 13, [0, b"cat"]))
        conn.sendall(encode(PLAYER_TCP[5], 5, [b"room"]))
        buf = b""
        while time.time() < deadline:
            data = conn.recv(65536)
            if not data:
                return
            messages, buf = split_messages(SERVER_TCP, buf + data)
            for mtype, values in messages:
                if mtype == 1 and values[3] == b"rename":
                    conn.sendall(encode(PLAYER_TCP[12], 12, [b"kit"]))


def main(argv):
    if len(argv) == 3 and argv[0] == "play":
        with open(argv[2], "w") as f:
            f.write("ready\n")
        play(int(argv[1]))
        return 0
    if len(argv) >= 2 and argv[0] == "run":
        p = free_port(2)
        threading.Thread(target=play, args=(p,), daemon=True).start()
        env = dict(os.environ, TW_NYX_PLAYER_PORT=str(p))
        return subprocess.call(argv[1:], env=env, timeout=LIFETIME)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
