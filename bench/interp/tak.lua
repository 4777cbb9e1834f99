-- Recursion with three arguments: tak(24, 16, 8), about 2,500,000 calls.
local function tak(x, y, z)
    if y >= x then return z end
    local a = tak(x - 1, y, z)
    local b = tak(y - 1, z, x)
    local c = tak(z - 1, x, y)
    return tak(a, b, c)
end
assert(tak(24, 16, 8) == 9)
