-- A task scheduler: 39 tasks of three kinds whose run methods, chosen by
-- their constructor, pass messages through linked inboxes, ordered by a
-- binary heap of due times kept in the scheduler object; 300,000 steps.
local Task = {}
Task.__index = Task

local function new_message(sender, value)
    return {sender = sender, value = value, next = nil}
end

function Task:post(m)
    if self.last == nil then
        self.inbox = m
    else
        self.last.next = m
    end
    self.last = m
    self.waiting = self.waiting + 1
end

function Task:take()
    local m = self.inbox
    self.inbox = m.next
    if self.inbox == nil then self.last = nil end
    m.next = nil
    self.waiting = self.waiting - 1
    return m
end

-- A producer sends a new message to its target on each run.
local function producer_run(self, now)
    self.count = self.count + 1
    self.target:post(new_message(self, (self.id * 7 + self.count + now) % 101))
    return self.period
end

-- A relay passes on up to four waiting messages, their values changed.
local function relay_run(self, now)
    local n = 0
    while self.waiting > 0 and n < 4 do
        local m = self:take()
        m.value = (m.value * 2 + 1) % 997
        self.target:post(m)
        n = n + 1
    end
    self.count = self.count + n
    if n == 0 then return self.period * 2 end
    return self.period
end

-- A consumer adds up everything waiting.
local function consumer_run(self, now)
    while self.waiting > 0 do
        local m = self:take()
        self.sum = self.sum + m.value
        self.count = self.count + 1
    end
    return self.period
end

local function new_task(id, kind, period)
    local t = setmetatable({id = id, kind = kind, period = period, due = 0, inbox = nil, last = nil,
                            waiting = 0, sum = 0, count = 0, target = nil}, Task)
    if kind == 0 then
        t.run = producer_run
    elseif kind == 1 then
        t.run = relay_run
    else
        t.run = consumer_run
    end
    return t
end

-- Task order in the heap: due time, then id.
local function before(a, b)
    if a.due ~= b.due then return a.due < b.due end
    return a.id < b.id
end

local Scheduler = {}
Scheduler.__index = Scheduler

function Scheduler.new()
    return setmetatable({size = 0, heap = {}}, Scheduler)
end

function Scheduler:push(t)
    self.size = self.size + 1
    local i = self.size
    while i > 1 do
        local parent = i // 2
        local p = self.heap[parent]
        if not before(t, p) then break end
        self.heap[i] = p
        i = parent
    end
    self.heap[i] = t
end

function Scheduler:pop()
    local top = self.heap[1]
    local last = self.heap[self.size]
    self.size = self.size - 1
    local n = self.size
    local i = 1
    while i * 2 <= n do
        local c = i * 2
        if c < n and before(self.heap[c + 1], self.heap[c]) then c = c + 1 end
        local child = self.heap[c]
        if not before(child, last) then break end
        self.heap[i] = child
        i = c
    end
    if n > 0 then self.heap[i] = last end
    return top
end

local s = Scheduler.new()
local tasks = {}
for k = 0, 38 do tasks[k] = new_task(k, k % 3, 1 + k % 5) end
for k = 0, 38 do
    local t = tasks[k]
    if t.kind ~= 2 then t.target = tasks[(k + 1) % 39] end
end
for k = 0, 38 do s:push(tasks[k]) end
local now = 0
for step = 1, 300000 do
    local t = s:pop()
    now = t.due
    t.due = now + t.run(t, now)
    s:push(t)
end
local total, count = 0, 0
for k = 0, 38 do
    total = total + tasks[k].sum
    count = count + tasks[k].count
end
if total ~= 11083722 or count ~= 329223 or now ~= 17373 then error("wrong result") end
