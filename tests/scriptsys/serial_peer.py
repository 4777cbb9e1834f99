#!/usr/bin/env python3
"""The far end of the Serial class's port under Wine.

Usage: serial_peer.py WINE_TEST TEST_EXE

Makes a socat pty pair, links one end as COM5 in the Wine prefix the test
executable runs in, and runs the executable's SerialPeerTest cases while
answering at the other end: first the four values the test sends are checked
(framed integer 1 answers that they were right), then each framed integer k
the test sends is answered with the bytes of step k."""
import os, struct, subprocess, sys, tempfile, time, select, fcntl, termios, tty

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))


def framed(kind, payload, order=None):
    head = struct.pack(">I", kind) + (struct.pack(">I", order) if order else b"")
    return head + struct.pack(">I", len(payload)) + payload


EXPECTED = (framed(1, struct.pack(">i", 258)) + framed(3, b"hi\0") + framed(2, struct.pack(">d", 2.5))
            + framed(4, bytes([7, 8, 9]), 1))
STEPS = {
    1: framed(2, struct.pack(">d", -0.125)) + framed(3, b"back\0") + framed(4, bytes([4, 5, 6]), 1),
    2: struct.pack("<i", 0x01020304) + struct.pack("<d", 6.5) + b"raw\0" + struct.pack("<I", 3) + bytes([1, 2, 3])
       + bytes([9, 8]),
    3: framed(3, b"ab\0"),
    4: struct.pack(">II", 2, 8) + b"\x40\x04",
    5: struct.pack(">II", 3, 0xFFFFFFFF) + b"ab\0",
    6: b"abc",
    7: struct.pack(">III", 4, 1, 0xFFFFFFFF),
}


def read_exact(fd, n, timeout=30):
    data = b""
    end = time.time() + timeout
    while len(data) < n:
        ready, _, _ = select.select([fd], [], [], max(0, end - time.time()))
        if not ready:
            return None
        data += os.read(fd, n - len(data))
    return data


def prefix_of(exe):
    out = subprocess.run(["bash", "-c", '. "%s/scripts/wine-env.sh"; tw_wine_select "$(tw_pe_arch "$1")"; '
                          'echo "$WINEPREFIX"' % ROOT, "-", exe],
                         capture_output=True, text=True, check=True)
    return out.stdout.strip().splitlines()[-1]


def main():
    wine_test, exe = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="twserial")
    ours, theirs = os.path.join(work, "peer"), os.path.join(work, "com5")
    socat = subprocess.Popen(["socat", "pty,raw,echo=0,link=" + ours, "pty,raw,echo=0,link=" + theirs],
                             stderr=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(ours) and os.path.exists(theirs):
            break
        time.sleep(0.05)
    prefix = prefix_of(exe)
    if not os.path.isdir(os.path.join(prefix, "dosdevices")):
        # The prefix is made by the first Wine run, on a display.
        subprocess.run([wine_test, exe, "--gtest_filter=-*"], stdout=subprocess.DEVNULL)
    link = os.path.join(prefix, "dosdevices", "com5")
    lock = open(os.path.join(os.path.dirname(link), "..", ".tw-com5.lock"), "w")
    fcntl.flock(lock, fcntl.LOCK_EX)
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(os.path.realpath(theirs), link)
    fd = os.open(ours, os.O_RDWR | os.O_NOCTTY)
    tty.setraw(fd)
    env = dict(os.environ, TW_SERIAL_PEER="1")
    test = subprocess.Popen([wine_test, exe, "--gtest_filter=SerialPeerTest.*"], env=env)
    problems = []
    try:
        first = True
        while test.poll() is None:
            if first:
                got = read_exact(fd, len(EXPECTED), timeout=60)
                if got is None:
                    continue
                first = False
                if got != EXPECTED:
                    problems.append("sent bytes differ: %s" % got.hex())
                os.write(fd, framed(1, struct.pack(">i", 1 if got == EXPECTED else 0)))
                continue
            ready, _, _ = select.select([fd], [], [], 0.2)
            if not ready:
                continue
            ask = read_exact(fd, 12, timeout=5)
            if ask is None or ask[:8] != struct.pack(">II", 1, 4):
                problems.append("unexpected request %r" % ask)
                continue
            step = struct.unpack(">i", ask[8:])[0]
            os.write(fd, STEPS.get(step, b""))
        rc = test.wait()
    finally:
        if test.poll() is None:
            test.kill()
        os.close(fd)
        if os.path.islink(link):
            os.remove(link)
        fcntl.flock(lock, fcntl.LOCK_UN)
        socat.terminate()
        socat.wait()
    for p in problems:
        print("serial_peer:", p)
    sys.exit(rc if rc else (1 if problems else 0))


if __name__ == "__main__":
    main()
