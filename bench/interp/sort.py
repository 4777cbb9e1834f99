# Bubble sort of 2,000 numbers in a function, the swap in its own block.
def sort(a, n):
    for i in range(n - 1):
        for j in range(n - 1 - i):
            if a[j] > a[j + 1]:
                t = a[j]
                a[j] = a[j + 1]
                a[j + 1] = t

v = [0] * 2000
seed = 7
for k in range(2000):
    seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
    v[k] = seed % 10000
sort(v, 2000)
for k in range(1, 2000):
    assert v[k - 1] <= v[k]
