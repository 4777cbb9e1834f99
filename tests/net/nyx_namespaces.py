#!/usr/bin/env python3
"""Nyx datagrams between participants on addresses of their own.

Every player binds the same UDP port (the server's port + 1), so players on
one address cannot meet by datagram. This script makes network namespaces
joined by a bridge (root only), runs the program's hosted server in the root
namespace (where Wine's wineserver makes its sockets) and the players in the
namespaces, then compares what each one got.

  nyx_namespaces.py run [--program-players | --script] CMD...
      CMD is the test executable (with its runner, e.g. wine-test.sh); it is
      run with --gtest_filter=NyxNamespaceRole* and TW_NYX_NS_* set.
      With --program-players, "ann" and "bob" are the program's own players
      (natively: each one run inside its namespace); "cat" is always this
      script's. Without it, all three players are this script's.
      With --script, a script hosts the server for the Python players bob
      and cat and plays "ann" on a Python server in a namespace of its own.
  nyx_namespaces.py player NAME HOST PORT SENDS
      a Python player (run inside a namespace by the script): joins "room",
      prints every datagram it gets, blasts to the server once it sees the
      room full (SENDS 1) or once a datagram came (SENDS blast; the script's
      handlers are set by then), and ends when the server closes.
  nyx_namespaces.py serve PORT NAME=ADDRESS...
      the Python server for the script's player (run inside a namespace).

Exit 77 (skipped) without root or without network namespaces.
Every wait is bounded; nothing leaves the namespaces made here.
"""
import os
import signal
import socket
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nyx_peer import PLAYER_TCP, SERVER_TCP, UDP, decode_datagram, encode, free_port, own_report, split_messages  # noqa: E402

SKIP = 77
MEMBERS = 3
# Starting the program may take long (Wine, a busy machine).
LIFETIME = 300.0


def ip(*args):
    subprocess.run(["ip", *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


class Namespaces:
    """A hub namespace with a bridge, one namespace per player, and a veth
    from the root namespace into the hub; removed again by close()."""

    def __init__(self, players):
        tag = "twn%d" % (os.getpid() % 100000)
        self.subnet = "10.231.%d" % (os.getpid() % 250)
        self.hub = tag + "h"
        self.names = {}
        self.made = []
        self.root_link = tag + "r"
        try:
            self._add_ns(self.hub)
            ip("-n", self.hub, "link", "add", "br0", "type", "bridge")
            ip("-n", self.hub, "link", "set", "br0", "up")
            self._wire(None, self.root_link, self.subnet + ".1")
            for k, name in enumerate(players):
                ns = "%s%s" % (tag, name)
                self._add_ns(ns)
                self._wire(ns, ns + "p", "%s.%d" % (self.subnet, k + 2))
                self.names[name] = (ns, "%s.%d" % (self.subnet, k + 2))
        except BaseException:
            self.close()  # what was made so far goes again
            raise
        self.server = self.subnet + ".1"

    def _add_ns(self, ns):
        ip("netns", "add", ns)
        self.made.append(ns)
        ip("-n", ns, "link", "set", "lo", "up")

    def _wire(self, ns, link, address):
        """A veth from ns (None: the root namespace) into the hub's bridge."""
        ip("link", "add", link, "type", "veth", "peer", "name", link + "b")
        ip("link", "set", link + "b", "netns", self.hub)
        ip("-n", self.hub, "link", "set", link + "b", "master", "br0", "up")
        if ns:
            ip("link", "set", link, "netns", ns)
            ip("-n", ns, "addr", "add", address + "/24", "dev", link)
            ip("-n", ns, "link", "set", link, "up")
        else:
            ip("addr", "add", address + "/24", "dev", link)
            ip("link", "set", link, "up")

    def close(self):
        # Removing a namespace removes its veth ends and so their peers.
        for ns in reversed(self.made):
            subprocess.run(["ip", "netns", "del", ns], stderr=subprocess.DEVNULL)
        subprocess.run(["ip", "link", "del", self.root_link], stderr=subprocess.DEVNULL)


def namespaces_usable():
    if os.geteuid() != 0:
        return "not root"
    probe = "twnprobe%d" % (os.getpid() % 100000)
    try:
        ip("netns", "add", probe)
        ip("-n", probe, "link", "add", "br0", "type", "bridge")
    except (OSError, subprocess.CalledProcessError) as e:
        return "network namespaces unavailable: %s" % getattr(e, "stderr", e)
    finally:
        subprocess.run(["ip", "netns", "del", probe], stderr=subprocess.DEVNULL)
    return None


# --- the Python player -------------------------------------------------------

def play(name, host, port, sends, members=MEMBERS, other_udp=0):
    deadline = time.time() + LIFETIME
    udps = []
    for p in (port + 1, other_udp):
        if p:
            u = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            u.bind(("0.0.0.0", p))
            u.setblocking(False)
            udps.append(u)
    udp = udps[0]
    while True:
        try:
            conn = socket.create_connection((host, port), timeout=1)
            break
        except OSError:
            if time.time() > deadline:
                return 1
            time.sleep(0.1)
    conn.setblocking(False)
    conn.sendall(encode(PLAYER_TCP[13], 13, [0, name.encode()]))
    conn.sendall(encode(PLAYER_TCP[5], 5, [b"room"]))
    users, buf, sent, own_id, got_any = set(), b"", False, None, False
    while time.time() < deadline:
        buf = receive_some(conn, buf)
        if buf is None:
            print_datagrams(name, udps)  # what came just before
            return 0  # the server went
        messages, buf = split_messages(SERVER_TCP, buf)
        for mtype, values in messages:
            # 9 names this player (its id first), 7 and 8 the others.
            if mtype == 9:
                own_id = values[0]
                users.add(own_id)
            elif mtype in (7, 8):
                users.add(values[0])
        ready = len(users) >= members if sends == "1" else sends == "blast" and got_any
        if ready and not sent and own_id is not None:
            udp.sendto(encode(UDP[2], 2, [40, own_id, ("%s to server" % name).encode()]), (host, port + 1))
            sent = True
        got_any = print_datagrams(name, udps) or got_any
        time.sleep(0.01)
    return 1


def receive_some(conn, buf):
    """buf and what the non-blocking conn has for it; None once it closed."""
    try:
        data = conn.recv(65536)
    except BlockingIOError:
        return buf
    except OSError:
        return None
    return buf + data if data else None


def print_datagrams(name, udps):
    """Prints what waits on the sockets; True if anything did."""
    printed = False
    for u in udps:
        while True:
            try:
                data, _ = u.recvfrom(65536)
            except (BlockingIOError, InterruptedError):
                break
            mtype, values = decode_datagram(data)
            print("nyxlog %s got %d kind %d: %s" % (name, mtype, values[0], values[-1].decode()), flush=True)
            printed = True
    return printed


def serve(port, addresses):
    """A Python server for the script's player "ann": its channel "room"
    lists the Python players by their addresses; prints what reaches its
    UDP port; ends when ann goes."""
    deadline = time.time() + LIFETIME
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.bind(("0.0.0.0", port + 1))
    udp.setblocking(False)
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("0.0.0.0", port))
    listener.listen(3)
    print("nyxlog pysrv listening", flush=True)  # the script's player may connect now
    listener.settimeout(LIFETIME)
    conn, (ann_address, _) = listener.accept()
    conn.setblocking(False)
    buf = b""
    while time.time() < deadline:
        buf = receive_some(conn, buf)
        if buf is None:
            return 0  # ann went
        messages, buf = split_messages(PLAYER_TCP, buf)
        for mtype, values in messages:
            if mtype == 13:
                conn.sendall(encode(SERVER_TCP[13], 13, [1, 1]) + encode(SERVER_TCP[11], 11, [b"python"]))
            elif mtype == 5 and values[0] == b"room":
                out = encode(SERVER_TCP[9], 9, [1, 100, 1, b"ann", ann_address.encode(), b"room"])
                for k, (name, address) in enumerate(addresses):
                    out += encode(SERVER_TCP[8], 8, [k + 2, 100, 1, name.encode(), address.encode()])
                conn.sendall(out)
        print_datagrams("pysrv", [udp])
        time.sleep(0.01)
    return 1


# --- the driver --------------------------------------------------------------

def collect(proc, lines):
    for raw in proc.stdout:
        line = raw.decode(errors="replace").rstrip("\r\n")
        if line.startswith("nyxlog "):
            lines.append(line[len("nyxlog "):])
        elif os.environ.get("TW_NYX_NS_VERBOSE"):
            print("  | " + line, flush=True)


def start(cmd, lines, env=None):
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    t = threading.Thread(target=collect, args=(proc, lines), daemon=True)
    t.start()
    return proc, t


def expected(program_players):
    """Each participant's datagram lines (as sets) and the server's 13s."""
    want = {}
    from_server = {"got 1 kind 21: to all", "got 1 kind 22: to session"}
    if program_players:
        # The program's players raise callback 1 for blasts from a user only:
        # the channel blast reaches the sender too, the user blast only bob,
        # the one to an id nobody has is dropped.
        want["ann"] = {"1 ann: ann to room 31", "1 bob: ready 30"}
        want["bob"] = {"1 ann: ann to room 31", "1 ann: ann to bob 32"}
        want["cat"] = from_server | {"got 1 kind 23: to cat", "got 1 kind 31: ann to room"}
        want["srv"] = {"13 ann: ann to server 34"}
    else:
        for name in ("ann", "bob"):
            want[name] = set(from_server)
        want["cat"] = from_server | {"got 1 kind 23: to cat"}
        want["srv"] = {"13 %s: %s to server 40" % (n, n) for n in ("ann", "bob", "cat")}
    return want


def expected_script():
    both = {"got 1 kind 21: server to all", "got 1 kind 22: session to all", "got 1 kind 31: ann to room"}
    return {
        "script": {"everyone 1", "member bob", "member cat", "from bob [bob to server] 40",
                   "from cat [cat to server] 40", "ann got from ann [ann to room] 31"},
        "bob": both | {"got 3 kind 32: ann to bob"},
        "cat": both | {"got 1 kind 23: server to cat"},
        "pysrv": {"got 2 kind 34: ann to server"},
    }


def run_script(cmd):
    """The script hosts a server for bob and cat and plays ann on pysrv."""
    why = namespaces_usable()
    if why:
        print("skipped: %s" % why)
        return SKIP
    ns = Namespaces(("bob", "cat", "srv"))
    procs = []
    lines = {n: [] for n in ("script", "bob", "cat", "pysrv")}
    try:
        port = free_port(4)
        other = port + 2
        me = os.path.abspath(__file__)
        srv_ns, srv_address = ns.names["srv"]
        players = [(n, ns.names[n][1]) for n in ("bob", "cat")]
        procs.append(start(["ip", "netns", "exec", srv_ns, sys.executable, me, "serve", str(other)]
                           + ["%s=%s" % p for p in players], lines["pysrv"]))
        for name in ("bob", "cat"):
            procs.append(start(["ip", "netns", "exec", ns.names[name][0], sys.executable, me, "player", name,
                                ns.server, str(port), "blast", "1", str(other + 1)], lines[name]))
        # The script's player connects once, without retrying: a busy machine
        # may start it before the Python server listens.
        if not wait_for_line(lines["pysrv"], "pysrv listening", procs[0][0]):
            print("FAIL: the Python server did not listen")
            return 1
        env = dict(os.environ, TW_NYX_NS_PORT=str(port), TW_NYX_NS_SCRIPT_HOST=srv_address,
                   TW_NYX_NS_SCRIPT_PORT=str(other))
        procs.append(start(cmd + ["--gtest_filter=NyxNamespaceScript*"], lines["script"], own_report(env, "script")))
        if not wait_all(procs):
            return 1
    finally:
        stop_all(procs, ns)
    return compare(expected_script(), lines, procs)


def wait_for_line(lines, line, proc):
    deadline = time.time() + LIFETIME
    while line not in lines:
        if proc.poll() is not None or time.time() > deadline:
            return False
        time.sleep(0.02)
    return True


def wait_all(procs):
    """Waits for every participant, bounded; False when one did not end."""
    deadline = time.time() + LIFETIME
    try:
        for proc, _ in procs:
            proc.wait(timeout=max(1.0, deadline - time.time()))
    except subprocess.TimeoutExpired:
        print("FAIL: a participant did not end in time")
        return False
    for _, t in procs:
        t.join(timeout=5)
    return True


def stop_all(procs, ns):
    for proc, _ in procs:
        if proc.poll() is None:
            proc.kill()
    ns.close()


def compare(want_all, lines, procs):
    failed = 0
    for who, want in want_all.items():
        prefix = who + " "
        got = {l[len(prefix):] for l in lines[who] if l.startswith(prefix)}
        if who == "srv":
            got = {l for l in got if l.startswith("13 ")}
        elif who != "script":
            got = {l for l in got if l.startswith("1 ") or l.startswith("got ")}
        print("%s %s: %s" % ("ok  " if got == want else "FAIL", who, sorted(got)))
        if os.environ.get("TW_NYX_NS_VERBOSE"):
            print("     all: %s" % lines[who])
        if got != want:
            print("     wanted: %s" % sorted(want))
            failed += 1
    rc = [p.returncode for p, _ in procs]
    if any(rc):
        print("FAIL: exit codes %s" % rc)
        failed += 1
    return 1 if failed else 0


def run(argv):
    if argv[:1] == ["--script"]:
        return run_script(argv[1:])
    program_players = argv[:1] == ["--program-players"]
    cmd = argv[1:] if program_players else argv
    why = namespaces_usable()
    if why:
        print("skipped: %s" % why)
        return SKIP
    players = ("ann", "bob", "cat")
    ns = Namespaces(players)
    procs = []
    try:
        port = free_port(2)
        base = dict(os.environ, TW_NYX_NS_PORT=str(port), TW_NYX_NS_MEMBERS=str(MEMBERS),
                    TW_NYX_NS_HOST=ns.server, TW_NYX_NS_TO_SERVER="1" if program_players else "3")
        lines = {n: [] for n in ("srv",) + players}
        role = ["--gtest_filter=NyxNamespaceRole*"]
        procs.append(start(cmd + role, lines["srv"], own_report(dict(base, TW_NYX_NS_ROLE="server"), "server")))
        # The program's players connect once: the server must listen first.
        # (This script's players retry; under wine-test.sh the server's
        # output only comes when it ends.)
        deadline = time.time() + LIFETIME
        while program_players and "srv listening" not in lines["srv"]:
            if time.time() > deadline or procs[0][0].poll() is not None:
                print("FAIL: the server did not start listening")
                return 1
            time.sleep(0.05)
        me = os.path.abspath(__file__)
        for name in players:
            inside = ["ip", "netns", "exec", ns.names[name][0]]
            if program_players and name != "cat":
                procs.append(start(inside + cmd + role, lines[name], own_report(dict(base, TW_NYX_NS_ROLE=name), name)))
            else:
                sends = "0" if program_players else "1"
                procs.append(start(inside + [sys.executable, me, "player", name, ns.server, str(port), sends],
                                   lines[name]))
        if not wait_all(procs):
            return 1
    finally:
        stop_all(procs, ns)
    return compare(expected(program_players), lines, procs)


def main(argv):
    # An ending by signal still removes the namespaces (through finally).
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, lambda *_: sys.exit(1))
    if len(argv) in (5, 7) and argv[0] == "player":
        extra = (int(argv[5]), int(argv[6])) if len(argv) == 7 else (MEMBERS, 0)
        return play(argv[1], argv[2], int(argv[3]), argv[4], *extra)
    if len(argv) >= 2 and argv[0] == "serve":
        return serve(int(argv[1]), [tuple(a.split("=", 1)) for a in argv[2:]])
    if len(argv) >= 2 and argv[0] == "run":
        return run(argv[1:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
