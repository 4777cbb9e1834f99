#!/usr/bin/env python3
"""Hostile Nyx ends (standard library only) against the program's player and
hosted server on 127.0.0.1; what the program must make of them is checked on
its side (tests/net/nyx_hostile_cases.h).

  nyx_hostile_peer.py server CMD...    a server telling the program's player
                                       about channels and users that do not
                                       exist, floods of users and renames
  nyx_hostile_peer.py players CMD...   connect-and-close storms, floods of
                                       joins and renames against the
                                       program's server

CMD is the test executable (with its runner); it is run with
TW_NYX_HOSTILE_ROLE and TW_NYX_HOSTILE_PORT set. Every loop is bounded in
count and time; nothing leaves loopback.
"""
import os
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nyx_peer import PLAYER_TCP, SERVER_TCP, START_TIMEOUT, encode, free_port, own_report, split_messages  # noqa: E402

ADDR = b"127.0.0.1"


def run_program(cmd, role, port):
    env = dict(os.environ, TW_NYX_HOSTILE_ROLE=role, TW_NYX_HOSTILE_PORT=str(port))
    return subprocess.Popen(cmd + ["--gtest_filter=NyxHostile*"], env=own_report(env, "hostile_" + role))


def to_player(mtype, *values):
    return encode(SERVER_TCP[mtype], mtype, list(values))


def to_server(mtype, *values):
    return encode(PLAYER_TCP[mtype], mtype, list(values))


def wait_for_join(conn, deadline):
    """Reads the player's messages until it asks to join a channel."""
    buf = b""
    while time.time() < deadline:
        conn.settimeout(max(0.01, deadline - time.time()))
        data = conn.recv(4096)
        if not data:
            return False
        messages, buf = split_messages(PLAYER_TCP, buf + data)
        if any(mtype == 5 and values[0] == b"room" for mtype, values in messages):
            return True
    return False


def hostile_server(cmd):
    p = free_port(2)
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", p))
    listener.listen(3)
    program = run_program(cmd, "server", p)
    conn = None
    try:
        listener.settimeout(START_TIMEOUT)
        conn, _ = listener.accept()
        conn.sendall(to_player(13, 1, 1) + to_player(11, b"hostile"))
        if not wait_for_join(conn, time.time() + 60):
            raise RuntimeError("the player never asked to join")
        out = [
            to_player(9, 1, 100, 999, b"hp", ADDR, b"room"),        # master naming nobody
            to_player(9, 1, 200, 1, b"hp", ADDR, b"elsewhere"),     # a channel never asked for
            to_player(7, 5, 300, 0, b"ghost", ADDR),                # unknown channel
            to_player(8, 6, 300, 0, b"ghost2", ADDR),
            to_player(6, 77, 300, 0),                               # unknown channel, user
            to_player(6, 77, 100, 999),                             # unknown user, master nobody
            to_player(12, 4242, b"ghost3"),                         # rename of nobody
            to_player(7, 2, 100, 0, b"dup", ADDR),
            to_player(7, 2, 100, 0, b"dup", ADDR),                  # the same user again
            to_player(6, 2, 100, 0),
        ]
        out += [to_player(7, u, 100, 0, b"u%d" % u, ADDR) for u in range(1000, 7000)]
        out += [to_player(12, 1001, b"u1001-renamed-%d" % k) for k in range(2000)]
        out += [to_player(6, 77, 100, 1000), to_player(1, 7, 0, 0, b"done")]
        conn.sendall(b"".join(out))
        rc = program.wait(timeout=180)
    except Exception as e:
        print("nyx_hostile_peer: %r" % e, file=sys.stderr)
        program.kill()
        rc = program.wait() or 1
    finally:
        if conn:
            conn.close()
        listener.close()
    return rc


def connect(p, deadline):
    while True:
        try:
            return socket.create_connection(("127.0.0.1", p), timeout=5)
        except OSError:
            if time.time() > deadline:
                raise
            time.sleep(0.05)


def hostile_players(cmd):
    p = free_port(2)
    program = run_program(cmd, "players", p)
    keep = []
    try:
        connect(p, time.time() + START_TIMEOUT).close()
        # The renamer joins "lobby" twice before the joiner fills the server.
        renamer = connect(p, time.time() + 10)
        renamer.sendall(to_server(13, 0, b"renamer") + to_server(5, b"lobby") + to_server(5, b"lobby"))
        keep.append(renamer)
        time.sleep(0.5)
        # Connect-and-close storms: bare, and after a hello.
        for k in range(40):
            s = connect(p, time.time() + 10)
            if k % 2:
                s.sendall(to_server(13, 0, b"storm"))
            s.close()
        joiner = connect(p, time.time() + 10)
        keep.append(joiner)
        out = [to_server(13, 0, b"joiner")]
        out += [to_server(5, b"s%d" % k) for k in range(5000)]
        out += [to_server(6, 123456), to_server(1, 1, 123456, b"to no channel"),
                to_server(3, 1, 123456, 654321, b"to no user"), to_server(2, 0, b"joined all")]
        joiner.sendall(b"".join(out))
        out = [to_server(12, b"renamer-%d" % k) for k in range(2000)]
        out += [to_server(12, b"renamer-final"), to_server(2, 0, b"renamed all")]
        renamer.sendall(b"".join(out))
        rc = program.wait(timeout=180)
    except Exception as e:
        print("nyx_hostile_peer: %r" % e, file=sys.stderr)
        program.kill()
        rc = program.wait() or 1
    finally:
        for s in keep:
            s.close()
    return rc


if __name__ == "__main__":
    if len(sys.argv) < 3 or sys.argv[1] not in ("server", "players"):
        raise SystemExit(__doc__)
    sys.exit((hostile_server if sys.argv[1] == "server" else hostile_players)(sys.argv[2:]))
