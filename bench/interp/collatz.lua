-- The longest Collatz chain below 50,000: a while loop around if/else.
local best, bestLength = 0, 0
for s = 1, 49999 do
  local x, length = s, 1
  while x ~= 1 do
    if x % 2 == 0 then x = x // 2 else x = 3 * x + 1 end
    length = length + 1
  end
  if length > bestLength then
    bestLength = length
    best = s
  end
end
assert(best == 35655)
