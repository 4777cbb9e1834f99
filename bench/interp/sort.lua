-- Bubble sort of 2,000 numbers in a function, the swap in its own block.
local function sort(a, n)
  for i = 0, n - 2 do
    for j = 0, n - 2 - i do
      if a[j] > a[j + 1] then
        local t = a[j]
        a[j] = a[j + 1]
        a[j + 1] = t
      end
    end
  end
end
local v = {}
local seed = 7
for k = 0, 1999 do
  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
  v[k] = seed % 10000
end
sort(v, 2000)
for k = 1, 1999 do assert(v[k - 1] <= v[k]) end
