-- A state machine: a tokenizer's four states driven by 4,000,000 generated
-- symbols (0 digit, 1 letter, 2 space, 3 comment mark, 4 end of line).
local state, numbers, names, comments, lines = 0, 0, 0, 0, 0
local seed = 5
for i = 0, 3999999 do
    seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
    local sym = (seed >> 16) % 5
    if state == 0 then
        if sym == 0 then
            state = 1
            numbers = numbers + 1
        elseif sym == 1 then
            state = 2
            names = names + 1
        elseif sym == 3 then
            state = 3
            comments = comments + 1
        elseif sym == 4 then
            lines = lines + 1
        end
    elseif state == 1 then
        if sym == 0 then
        elseif sym == 1 then
            state = 2
            names = names + 1
        elseif sym == 4 then
            state = 0
            lines = lines + 1
        else
            state = 0
        end
    elseif state == 2 then
        if sym == 0 or sym == 1 then
        elseif sym == 3 then
            state = 3
            comments = comments + 1
        elseif sym == 4 then
            state = 0
            lines = lines + 1
        else
            state = 0
        end
    elseif state == 3 then
        if sym == 4 then
            state = 0
            lines = lines + 1
        end
    end
end
assert(numbers == 258156 and names == 324243 and comments == 368006 and lines == 799417)
