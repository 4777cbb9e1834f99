def dist2(x1, y1, x2, y2):
    dx = x2 - x1
    dy = y2 - y1
    d = dx * dx + dy * dy
    return d

def step(k):
    a = k % 17
    b = k % 23
    return dist2(a, b, b, a) + a

def main():
    s = 0
    for i in range(300000):
        s += step(i)
    assert s == 48599348

main()
