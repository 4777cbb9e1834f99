# The longest Collatz chain below 50,000: a while loop around if/else.
best = 0
best_length = 0
for s in range(1, 50000):
    x = s
    length = 1
    while x != 1:
        if x % 2 == 0:
            x = x // 2
        else:
            x = 3 * x + 1
        length += 1
    if length > best_length:
        best_length = length
        best = s
assert best == 35655
