-- Sieve of the primes below 500,000: an array filled, then crossed off in
-- while loops of every stride.
local n = 500000
local flags = {}
for i = 2, n do flags[i] = 1 end
local count = 0
for i = 2, n do
  if flags[i] == 1 then
    count = count + 1
    local j = i + i
    while j <= n do
      flags[j] = 0
      j = j + i
    end
  end
end
assert(count == 41538)
