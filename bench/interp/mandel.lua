-- The Mandelbrot set on a 200 x 200 grid, up to 50 steps: doubles in a
-- while loop with a two-part condition.
local inside = 0
for py = 0, 199 do
  for px = 0, 199 do
    local cr = px * 3.0 / 200 - 2.0
    local ci = py * 2.0 / 200 - 1.0
    local zr, zi, k = 0.0, 0.0, 0
    while k < 50 and zr * zr + zi * zi < 4.0 do
      local t = zr * zr - zi * zi + cr
      zi = 2.0 * zr * zi + ci
      zr = t
      k = k + 1
    end
    if k == 50 then inside = inside + 1 end
  end
end
assert(inside == 10626)
