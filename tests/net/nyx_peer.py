#!/usr/bin/env python3
"""An independent Nyx peer (standard library only), written from the
protocol's tables: it plays the server or the player against a test
executable on 127.0.0.1 and checks the bytes the other side sends.

  nyx_peer.py exchange CMD...   every message type, both directions, both roles
  nyx_peer.py hostile CMD...    broken and abusive clients against a server

CMD is the test executable (with its runner, e.g. wine-test.sh). It is run
with TW_NYX_PEER_ROLE and TW_NYX_PEER_PORT set; the port handshake is:
  exchange: the peer listens on P (TCP, 127.0.0.1) and P + 1 (UDP, 127.0.0.2)
            for the program's player; the program then listens on Q = P + 2
            (TCP) and Q + 1 (UDP) for the peer's player.
  hostile:  the program listens on P; the peer connects its clients.
Every loop here is bounded in count and time; nothing leaves loopback.
"""
import os
import socket
import struct
import subprocess
import sys
import threading
import time

# Field codes: H u16, I u32, S text (u32 length + bytes), T tail text (datagrams).
PLAYER_TCP = {1: "HIS", 2: "HS", 3: "HIIS", 5: "S", 6: "I", 12: "S", 13: "HS"}
SERVER_TCP = {1: "HIIS", 6: "III", 7: "IIISS", 8: "IIISS", 9: "IIISSS", 11: "S", 12: "IS", 13: "HI"}
UDP = {1: "HIIT", 2: "HIT", 3: "HIIIT"}

CHANNEL = 0x11223344
# The messages each side sends, as (type, values in field order).
PLAYER_MESSAGES = [
    (1, [0x0102, CHANNEL, b"hello channel"]),
    (2, [0x0203, b"hello server"]),
    (3, [0x0304, CHANNEL, 0x55667788, b"hello user"]),
    (5, [b"lobby"]),
    (6, [CHANNEL]),
    (12, [b"renamed"]),
    (13, [0, b""]),
]
SERVER_MESSAGES = [
    (1, [0x0405, CHANNEL, 0x55667788, b"from a user"]),
    (6, [0x55667788, CHANNEL, 9]),
    (7, [0x0A, CHANNEL, 9, b"bob", b"127.0.0.1"]),
    (8, [0x0B, CHANNEL, 9, b"carol", b"127.0.0.2"]),
    (9, [0x0C, CHANNEL, 9, b"me", b"127.0.0.1", b"lobby"]),
    (11, [b"message of the day"]),
    (12, [0x0A, b"bobby"]),
    (13, [3, 0x0C]),
]
DATAGRAMS = [
    (1, [0x0506, CHANNEL, 0x0C, b"blast channel"]),
    (2, [0x0607, 0x0C, b"blast server"]),
    (3, [0x0708, CHANNEL, 0x0C, 0x0A, b"blast user"]),
]
TIMEOUT = 20.0
# Starting the program may take long (a virtual display, Wine, a busy machine).
START_TIMEOUT = 180.0


def encode(layout, mtype, values):
    out = bytes([mtype])
    for code, v in zip(layout, values):
        if code == "H":
            out += struct.pack("<H", v)
        elif code == "I":
            out += struct.pack("<I", v)
        elif code == "S":
            out += struct.pack("<I", len(v)) + v
        else:
            out += v
    return out


def decode_stream(table, buf):
    """(type, values, size) of the message at the front, or None if incomplete."""
    if not buf:
        return None
    mtype = buf[0]
    if mtype not in table:
        raise ValueError("unknown type %d" % mtype)
    pos, values = 1, []
    for code in table[mtype]:
        if code == "H":
            if len(buf) < pos + 2:
                return None
            values.append(struct.unpack_from("<H", buf, pos)[0])
            pos += 2
        elif code == "I":
            if len(buf) < pos + 4:
                return None
            values.append(struct.unpack_from("<I", buf, pos)[0])
            pos += 4
        else:
            if len(buf) < pos + 4:
                return None
            n = struct.unpack_from("<I", buf, pos)[0]
            if len(buf) < pos + 4 + n:
                return None
            values.append(bytes(buf[pos + 4:pos + 4 + n]))
            pos += 4 + n
    return mtype, values, pos


def split_messages(table, buf):
    """The whole messages at the front of buf as (type, values), and the rest."""
    out = []
    while True:
        got = decode_stream(table, buf)
        if got is None:
            return out, buf
        out.append(got[:2])
        buf = buf[got[2]:]


def decode_datagram(data):
    mtype = data[0]
    pos, values = 1, []
    for code in UDP[mtype]:
        if code == "H":
            values.append(struct.unpack_from("<H", data, pos)[0])
            pos += 2
        elif code == "I":
            values.append(struct.unpack_from("<I", data, pos)[0])
            pos += 4
        else:
            values.append(bytes(data[pos:]))
    return mtype, values


class Check:
    def __init__(self):
        self.failures = []

    def equal(self, what, got, want):
        if got != want:
            self.failures.append("%s: got %r, want %r" % (what, got, want))


def receive_messages(conn, table, count, check, what):
    buf = bytearray()
    got = []
    deadline = time.time() + TIMEOUT
    while len(got) < count and time.time() < deadline:
        parsed = decode_stream(table, buf)
        if parsed:
            got.append(parsed[:2])
            del buf[:parsed[2]]
            continue
        conn.settimeout(max(0.01, deadline - time.time()))
        try:
            data = conn.recv(4096)
        except socket.timeout:
            break
        if not data:
            break
        buf += data
    check.equal(what + " messages", got, [(t, v) for t, v in (PLAYER_MESSAGES if table is PLAYER_TCP else SERVER_MESSAGES)])


def receive_datagrams(udp, check, what):
    got = []
    deadline = time.time() + TIMEOUT
    while len(got) < len(DATAGRAMS) and time.time() < deadline:
        udp.settimeout(max(0.01, deadline - time.time()))
        try:
            data, _ = udp.recvfrom(4096)
        except socket.timeout:
            break
        got.append(decode_datagram(data))
    check.equal(what + " datagrams", got, DATAGRAMS)


def udp_socket(port):
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    udp.bind(("127.0.0.2", port))
    return udp


def send_datagrams(udp, port):
    for t, v in DATAGRAMS:
        udp.sendto(encode(UDP[t], t, v), ("127.0.0.1", port))


def as_server(listener, udp, udp_port, check):
    """The program's player connects: the peer is its server."""
    listener.settimeout(START_TIMEOUT)
    conn, _ = listener.accept()
    with conn:
        for t, v in SERVER_MESSAGES:
            conn.sendall(encode(SERVER_TCP[t], t, v))
        receive_messages(conn, PLAYER_TCP, len(PLAYER_MESSAGES), check, "player-to-server")
        receive_datagrams(udp, check, "player")
        send_datagrams(udp, udp_port)
        # Stay until the program is done with this connection.
        conn.settimeout(TIMEOUT)
        try:
            conn.recv(1)
        except OSError:
            pass


def as_player(port, udp, check):
    """The program listens: the peer is its player."""
    deadline = time.time() + START_TIMEOUT
    while True:
        try:
            conn = socket.create_connection(("127.0.0.1", port), timeout=1)
            break
        except OSError:
            if time.time() > deadline:
                check.failures.append("could not connect to the program's server")
                return
            time.sleep(0.05)
    with conn:
        for t, v in PLAYER_MESSAGES:
            conn.sendall(encode(PLAYER_TCP[t], t, v))
        send_datagrams(udp, port + 1)
        receive_messages(conn, SERVER_TCP, len(SERVER_MESSAGES), check, "server-to-player")
        receive_datagrams(udp, check, "server")


def free_port(count):
    """A port P with P .. P + count - 1 free for TCP and UDP."""
    for _ in range(100):
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            p = s.getsockname()[1]
        if p + count > 65535:
            continue
        ok = True
        for q in range(p, p + count):
            for kind in (socket.SOCK_STREAM, socket.SOCK_DGRAM):
                with socket.socket(socket.AF_INET, kind) as s:
                    try:
                        s.bind(("0.0.0.0", q))
                    except OSError:
                        ok = False
        if ok:
            return p
    raise SystemExit("no free ports")


def own_report(env, name):
    """The environment with a test report of the program's own: programs of
    one executable that run at once (this script's and other tests') would
    race for the same report name and write into one file."""
    env = dict(os.environ if env is None else env)
    out = env.get("GTEST_OUTPUT", "")
    if out.startswith("xml:") and out[-1:] in ("/", "\\"):
        env["GTEST_OUTPUT"] = "%snyx_%d_%s.xml" % (out, os.getpid(), name)
    return env


def run_program(cmd, role, port):
    env = dict(os.environ, TW_NYX_PEER_ROLE=role, TW_NYX_PEER_PORT=str(port))
    return subprocess.Popen(cmd + ["--gtest_filter=NyxPeer*"], env=own_report(env, "peer_" + role))


def exchange(cmd):
    p = free_port(4)
    check = Check()
    listener = socket.socket()
    listener.bind(("127.0.0.1", p))
    listener.listen(1)
    udp = udp_socket(p + 1)
    program = run_program(cmd, "exchange", p)
    try:
        as_server(listener, udp, p + 1, check)
        udp.close()
        udp = udp_socket(p + 3)
        as_player(p + 2, udp, check)
    except Exception as e:  # a failure of the peer's own is a failure too
        check.failures.append("peer: %r" % e)
    rc = program.wait(timeout=120)
    listener.close()
    udp.close()
    return report(check, rc)


def expect_dropped(conn, check, what):
    conn.settimeout(5)
    try:
        while conn.recv(4096):
            pass
    except socket.timeout:
        check.failures.append(what + ": the program kept the connection")
    except OSError:
        pass


def hostile(cmd):
    p = free_port(2)
    check = Check()
    program = run_program(cmd, "hostile", p)
    try:
        deadline = time.time() + START_TIMEOUT
        while True:
            try:
                socket.create_connection(("127.0.0.1", p), timeout=1).close()
                break
            except OSError:
                if time.time() > deadline:
                    raise
                time.sleep(0.05)
        # A text length of 0xFFFFFFFF, then an unknown type: each drops the connection.
        for what, data in (("length 0xFFFFFFFF", b"\x02\x00\x00\xff\xff\xff\xff" + b"x" * 100),
                           ("unknown type", b"\x63" + b"\x00" * 16)):
            conn = socket.create_connection(("127.0.0.1", p), timeout=5)
            conn.sendall(data)
            expect_dropped(conn, check, what)
            conn.close()
        # A message trickled one byte at a time is handled whole.
        conn = socket.create_connection(("127.0.0.1", p), timeout=5)
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        for b in encode(PLAYER_TCP[2], 2, [7, b"trickled"]):
            conn.send(bytes([b]))
            time.sleep(0.005)
        # A flood of small messages, for at most 3 s or 8 MiB.
        flood = socket.create_connection(("127.0.0.1", p), timeout=5)
        flood.setblocking(False)
        chunk = encode(PLAYER_TCP[6], 6, [1]) * 2000
        sent, end = 0, time.time() + 3
        while time.time() < end and sent < 8 << 20:
            try:
                sent += flood.send(chunk)
            except BlockingIOError:
                time.sleep(0.01)
        # A close in mid-message.
        half = socket.create_connection(("127.0.0.1", p), timeout=5)
        half.sendall(encode(PLAYER_TCP[13], 13, [0, b"never finished"])[:9])
        half.close()
        # The last word: a hello named "done".
        done = socket.create_connection(("127.0.0.1", p), timeout=5)
        done.sendall(encode(PLAYER_TCP[13], 13, [0, b"done"]))
        rc = program.wait(timeout=120)
        for s in (conn, flood, done):
            s.close()
    except Exception as e:
        check.failures.append("peer: %r" % e)
        program.kill()
        rc = program.wait()
    return report(check, rc)


def report(check, rc):
    for f in check.failures:
        print("nyx_peer: " + f, file=sys.stderr)
    if rc != 0:
        print("nyx_peer: the program exited with %d" % rc, file=sys.stderr)
    ok = not check.failures and rc == 0
    print("nyx_peer: " + ("passed" if ok else "FAILED"))
    return 0 if ok else 1


if __name__ == "__main__":
    if len(sys.argv) < 3 or sys.argv[1] not in ("exchange", "hostile"):
        raise SystemExit(__doc__)
    sys.exit((exchange if sys.argv[1] == "exchange" else hostile)(sys.argv[2:]))
