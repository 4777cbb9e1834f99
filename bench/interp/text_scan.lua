-- Scanning a 30,000-character text: every character by sub and by byte, a
-- word found by find, the words cut out by sub; 20 passes.
local words = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"}
local s = ""
local seed = 11
while #s < 30000 do
    seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
    s = s .. words[(seed >> 8) % 8 + 1] .. " "
end
local n = #s
local spaces, codes, gammas, letters, deltas = 0, 0, 0, 0, 0
for _ = 1, 20 do
    for i = 1, n do
        if s:sub(i, i) == " " then spaces = spaces + 1 end
    end
    for i = 1, n do
        codes = codes + s:byte(i)
    end
    local p = s:find("gamma", 1, true)
    while p do
        gammas = gammas + 1
        p = s:find("gamma", p + 1, true)
    end
    local start = 1
    p = s:find(" ", 1, true)
    while p do
        local w = s:sub(start, p - 1)
        letters = letters + #w
        if w == "delta" then deltas = deltas + 1 end
        start = p + 1
        p = s:find(" ", start, true)
    end
end
assert(n == 30004 and spaces == 104400 and codes == 55689800 and gammas == 13000 and letters == 495680 and deltas == 12960)
