def qsort(a, lo, hi):
    if lo >= hi: return 0
    p = a[(lo + hi) // 2]
    i, j = lo, hi
    while i <= j:
        while a[i] < p: i += 1
        while a[j] > p: j -= 1
        if i <= j:
            t = a[i]
            a[i] = a[j]
            a[j] = t
            i += 1
            j -= 1
    qsort(a, lo, j)
    qsort(a, i, hi)
    return 0

def main():
    v = [0] * 100000
    seed = 7
    for k in range(100000):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        v[k] = seed % 100000
    qsort(v, 0, 99999)
    for k in range(1, 100000): assert v[k - 1] <= v[k]

main()
