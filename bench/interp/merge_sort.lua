-- Merge sort of 30,000 records (tables) by a field, stable.
local function merge_sort(a, tmp, lo, hi)
    if hi - lo < 2 then return 0 end
    local mid = (lo + hi) // 2
    merge_sort(a, tmp, lo, mid)
    merge_sort(a, tmp, mid, hi)
    local i, j, k = lo, mid, lo
    while i < mid and j < hi do
        local x = a[i]
        local y = a[j]
        if y.key < x.key then
            tmp[k] = y
            j = j + 1
        else
            tmp[k] = x
            i = i + 1
        end
        k = k + 1
    end
    while i < mid do
        tmp[k] = a[i]
        i = i + 1
        k = k + 1
    end
    while j < hi do
        tmp[k] = a[j]
        j = j + 1
        k = k + 1
    end
    for k = lo, hi - 1 do a[k] = tmp[k] end
    return 0
end
local v, t = {}, {}
local seed = 3
for k = 0, 29999 do
    seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
    v[k] = {id = k, key = (seed >> 8) % 1000}
    t[k] = 0
end
merge_sort(v, t, 0, 30000)
for k = 1, 29999 do
    local a, b = v[k - 1], v[k]
    assert(not (a.key > b.key or (a.key == b.key and a.id > b.id)))
end
