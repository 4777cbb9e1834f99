# The Mandelbrot set on a 200 x 200 grid, up to 50 steps: doubles in a
# while loop with a two-part condition.
inside = 0
for py in range(200):
    for px in range(200):
        cr = px * 3.0 / 200 - 2.0
        ci = py * 2.0 / 200 - 1.0
        zr = 0.0
        zi = 0.0
        k = 0
        while k < 50 and zr * zr + zi * zi < 4.0:
            t = zr * zr - zi * zi + cr
            zi = 2.0 * zr * zi + ci
            zr = t
            k += 1
        if k == 50:
            inside += 1
assert inside == 10626
