-- Two-dimensional arrays of doubles: two 160 x 160 matrices multiplied.
local n = 160
local a, b, c = {}, {}, {}
for i = 0, n - 1 do
    a[i], b[i], c[i] = {}, {}, {}
    for j = 0, n - 1 do
        a[i][j] = (i * n + j) % 17 * 0.5 + 0.25
        b[i][j] = (i + 2 * j) % 11 * 0.75 - 2.0
    end
end
for i = 0, n - 1 do
    for j = 0, n - 1 do
        local s = 0.0
        for k = 0, n - 1 do s = s + a[i][k] * b[k][j] end
        c[i][j] = s
    end
end
local total = 0.0
for i = 0, n - 1 do for j = 0, n - 1 do total = total + c[i][j] end end
assert(total == 30457310.75)
