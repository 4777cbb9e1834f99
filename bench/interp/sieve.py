# Sieve of the primes below 500,000: an array filled, then crossed off in
# while loops of every stride.
n = 500000
flags = [0] * (n + 1)
for i in range(2, n + 1):
    flags[i] = 1
count = 0
for i in range(2, n + 1):
    if flags[i]:
        count += 1
        j = i + i
        while j <= n:
            flags[j] = 0
            j += i
assert count == 41538
