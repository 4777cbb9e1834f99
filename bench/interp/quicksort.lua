local function qsort(a, lo, hi)
    if lo >= hi then return 0 end
    local p = a[(lo + hi) // 2]
    local i, j = lo, hi
    while i <= j do
        while a[i] < p do i = i + 1 end
        while a[j] > p do j = j - 1 end
        if i <= j then
            local t = a[i]
            a[i] = a[j]
            a[j] = t
            i = i + 1
            j = j - 1
        end
    end
    qsort(a, lo, j)
    qsort(a, i, hi)
    return 0
end
local v = {}
local seed = 7
for k = 0, 99999 do
    seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
    v[k] = seed % 100000
end
qsort(v, 0, 99999)
for k = 1, 99999 do assert(v[k - 1] <= v[k]) end
