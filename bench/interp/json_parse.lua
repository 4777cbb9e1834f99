-- A JSON parser: a 2,000-record text parsed ten times into a tree of small
-- tables by a parser object whose methods call each other, then walked;
-- every parse drops the previous tree.
local Item = {}
Item.__index = Item
function Item.new(kind)
    return setmetatable({kind = kind, num = 0, text = "", n = 0, items = {}, keys = {}}, Item)
end

local Parser = {}
Parser.__index = Parser
function Parser.new(text)
    return setmetatable({text = text, pos = 1, len = #text}, Parser)
end

function Parser:skip_space()
    while self.pos <= self.len and string.byte(self.text, self.pos) == 32 do
        self.pos = self.pos + 1
    end
end

function Parser:read_value()
    self:skip_space()
    local c = string.byte(self.text, self.pos)
    if c == 123 then return self:read_record() end
    if c == 91 then return self:read_list() end
    if c == 34 then
        local node = Item.new(1)
        node.text = self:read_text()
        return node
    end
    if c == 116 then
        self.pos = self.pos + 4
        local node = Item.new(4)
        node.num = 1
        return node
    end
    if c == 102 then
        self.pos = self.pos + 5
        return Item.new(4)
    end
    return self:read_number()
end

function Parser:read_text()
    self.pos = self.pos + 1
    local start = self.pos
    while string.byte(self.text, self.pos) ~= 34 do self.pos = self.pos + 1 end
    local s = string.sub(self.text, start, self.pos - 1)
    self.pos = self.pos + 1
    return s
end

function Parser:read_number()
    local sign = 1
    if string.byte(self.text, self.pos) == 45 then
        sign = -1
        self.pos = self.pos + 1
    end
    local v = 0
    local c = string.byte(self.text, self.pos)
    while c >= 48 and c <= 57 do
        v = v * 10 + (c - 48)
        self.pos = self.pos + 1
        c = string.byte(self.text, self.pos)
    end
    local node = Item.new(0)
    node.num = sign * v
    return node
end

function Parser:read_list()
    local node = Item.new(2)
    self.pos = self.pos + 1
    self:skip_space()
    if string.byte(self.text, self.pos) == 93 then
        self.pos = self.pos + 1
        return node
    end
    while true do
        node.items[node.n] = self:read_value()
        node.n = node.n + 1
        self:skip_space()
        local c = string.byte(self.text, self.pos)
        self.pos = self.pos + 1
        if c == 93 then return node end
    end
end

function Parser:read_record()
    local node = Item.new(3)
    self.pos = self.pos + 1
    self:skip_space()
    if string.byte(self.text, self.pos) == 125 then
        self.pos = self.pos + 1
        return node
    end
    while true do
        self:skip_space()
        node.keys[node.n] = self:read_text()
        self:skip_space()
        self.pos = self.pos + 1
        node.items[node.n] = self:read_value()
        node.n = node.n + 1
        self:skip_space()
        local c = string.byte(self.text, self.pos)
        self.pos = self.pos + 1
        if c == 125 then return node end
    end
end

local nodes = 0

-- Sum of the numbers plus the length of every text and key.
local function walk(node)
    nodes = nodes + 1
    if node.kind == 0 or node.kind == 4 then return node.num end
    if node.kind == 1 then return #node.text end
    local sum = 0
    for i = 0, node.n - 1 do
        if node.kind == 3 then sum = sum + #node.keys[i] end
        sum = sum + walk(node.items[i])
    end
    return sum
end

local parts = {"["}
for i = 0, 1999 do
    if i > 0 then parts[#parts + 1] = ", " end
    parts[#parts + 1] = '{"id": ' .. i .. ', "name": "item' .. i .. '", "price": ' .. ((i * 37) % 1000 - 500)
    parts[#parts + 1] = ', "tags": ["t' .. (i % 7) .. '", "group' .. (i % 13) .. '"], "pos": [' .. (i % 640) .. ", " .. (i % 480) .. "]"
    local flag = "false"
    if i % 3 == 0 then flag = "true" end
    parts[#parts + 1] = ', "ok": ' .. flag .. ', "more": {}}'
end
parts[#parts + 1] = "]"
local json = table.concat(parts)
local total = 0
for pass = 1, 10 do
    local p = Parser.new(json)
    local tree = p:read_value()
    total = total + walk(tree)
end
if nodes ~= 240010 or total ~= 31576170 then error("wrong result") end
