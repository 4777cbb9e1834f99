# A state machine: a tokenizer's four states driven by 4,000,000 generated
# symbols (0 digit, 1 letter, 2 space, 3 comment mark, 4 end of line).
def main():
    state = numbers = names = comments = lines = 0
    seed = 5
    for i in range(4000000):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        sym = (seed >> 16) % 5
        if state == 0:
            if sym == 0:
                state = 1
                numbers += 1
            elif sym == 1:
                state = 2
                names += 1
            elif sym == 3:
                state = 3
                comments += 1
            elif sym == 4:
                lines += 1
        elif state == 1:
            if sym == 0:
                pass
            elif sym == 1:
                state = 2
                names += 1
            elif sym == 4:
                state = 0
                lines += 1
            else:
                state = 0
        elif state == 2:
            if sym == 0 or sym == 1:
                pass
            elif sym == 3:
                state = 3
                comments += 1
            elif sym == 4:
                state = 0
                lines += 1
            else:
                state = 0
        elif state == 3:
            if sym == 4:
                state = 0
                lines += 1
    assert (numbers, names, comments, lines) == (258156, 324243, 368006, 799417)

main()
