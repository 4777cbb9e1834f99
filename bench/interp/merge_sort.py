# Merge sort of 30,000 records (objects) by an attribute, stable.
class Record:
    def __init__(self, id, key):
        self.id = id
        self.key = key

def merge_sort(a, tmp, lo, hi):
    if hi - lo < 2:
        return 0
    mid = (lo + hi) // 2
    merge_sort(a, tmp, lo, mid)
    merge_sort(a, tmp, mid, hi)
    i = lo
    j = mid
    k = lo
    while i < mid and j < hi:
        x = a[i]
        y = a[j]
        if y.key < x.key:
            tmp[k] = y
            j += 1
        else:
            tmp[k] = x
            i += 1
        k += 1
    while i < mid:
        tmp[k] = a[i]
        i += 1
        k += 1
    while j < hi:
        tmp[k] = a[j]
        j += 1
        k += 1
    for k in range(lo, hi):
        a[k] = tmp[k]
    return 0

def main():
    v = []
    seed = 3
    for k in range(30000):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        v.append(Record(k, (seed >> 8) % 1000))
    t = [0] * 30000
    merge_sort(v, t, 0, 30000)
    for k in range(1, 30000):
        a = v[k - 1]
        b = v[k]
        assert not (a.key > b.key or (a.key == b.key and a.id > b.id))

main()
