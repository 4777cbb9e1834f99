-- Building a 60,000-line report: integers padded with zeros, doubles written
-- as text ("%g"), the lines gathered and joined.
local lines = {}
local total = 0.0
for i = 0, 59999 do
    local price = (i % 997) * 0.25 + 1.5
    local qty = i % 13 + 1
    local amount = price * qty
    total = total + amount
    local id = tostring(i)
    while #id < 6 do id = "0" .. id end
    lines[#lines + 1] = "line " .. id .. ": " .. qty .. " x " .. string.format("%g", price) .. " = " ..
        string.format("%g", amount) .. " (" .. string.format("%g", total) .. ")|"
end
local r = table.concat(lines)
assert(#r == 2653208)
