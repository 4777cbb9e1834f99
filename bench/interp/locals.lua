local function dist2(x1, y1, x2, y2)
    local dx = x2 - x1
    local dy = y2 - y1
    local d = dx * dx + dy * dy
    return d
end
local function step(k)
    local a = k % 17
    local b = k % 23
    return dist2(a, b, b, a) + a
end
local s = 0
for i = 0, 299999 do
    s = s + step(i)
end
assert(s == 48599348)
