# Scanning a 30,000-character text: every character by index and by code, a
# word found by find, the words cut out by slicing; 20 passes.
def main():
    words = ["alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"]
    s = ""
    seed = 11
    while len(s) < 30000:
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        s += words[(seed >> 8) % 8] + " "
    n = len(s)
    spaces = codes = gammas = letters = deltas = 0
    for _ in range(20):
        for i in range(n):
            if s[i] == " ":
                spaces += 1
        for i in range(n):
            codes += ord(s[i])
        p = s.find("gamma", 0)
        while p >= 0:
            gammas += 1
            p = s.find("gamma", p + 1)
        start = 0
        p = s.find(" ", 0)
        while p >= 0:
            w = s[start:p]
            letters += len(w)
            if w == "delta":
                deltas += 1
            start = p + 1
            p = s.find(" ", start)
    assert (n, spaces, codes, gammas, letters, deltas) == (30004, 104400, 55689800, 13000, 495680, 12960)

main()
