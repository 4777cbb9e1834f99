# Two-dimensional arrays of doubles: two 160 x 160 matrices multiplied.
def main():
    n = 160
    a = [[0.0] * n for _ in range(n)]
    b = [[0.0] * n for _ in range(n)]
    c = [[0.0] * n for _ in range(n)]
    for i in range(n):
        for j in range(n):
            a[i][j] = (i * n + j) % 17 * 0.5 + 0.25
            b[i][j] = (i + 2 * j) % 11 * 0.75 - 2.0
    for i in range(n):
        for j in range(n):
            s = 0.0
            for k in range(n):
                s = s + a[i][k] * b[k][j]
            c[i][j] = s
    total = 0.0
    for i in range(n):
        for j in range(n):
            total = total + c[i][j]
    assert total == 30457310.75

main()
