# Recursion with three arguments: tak(24, 16, 8), about 2,500,000 calls.
def tak(x, y, z):
    if y >= x:
        return z
    a = tak(x - 1, y, z)
    b = tak(y - 1, z, x)
    c = tak(z - 1, x, y)
    return tak(a, b, c)

def main():
    assert tak(24, 16, 8) == 9

main()
