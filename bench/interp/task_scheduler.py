# A task scheduler: 39 tasks of three kinds whose run methods, chosen by
# their constructor, pass messages through linked inboxes, ordered by a
# binary heap of due times kept in the scheduler object; 300,000 steps.
class Message:
    def __init__(self, sender, value):
        self.sender = sender
        self.value = value
        self.next = None


class Task:
    def __init__(self, id, kind, period):
        self.id = id
        self.kind = kind
        self.period = period
        self.due = 0
        self.inbox = None
        self.last = None
        self.waiting = 0
        self.sum = 0
        self.count = 0
        self.target = None
        if kind == 0:
            self.run = self.producer_run
        elif kind == 1:
            self.run = self.relay_run
        else:
            self.run = self.consumer_run

    def post(self, m):
        if self.last is None:
            self.inbox = m
        else:
            self.last.next = m
        self.last = m
        self.waiting += 1

    def take(self):
        m = self.inbox
        self.inbox = m.next
        if self.inbox is None:
            self.last = None
        m.next = None
        self.waiting -= 1
        return m

    # A producer sends a new message to its target on each run.
    def producer_run(self, now):
        self.count += 1
        self.target.post(Message(self, (self.id * 7 + self.count + now) % 101))
        return self.period

    # A relay passes on up to four waiting messages, their values changed.
    def relay_run(self, now):
        n = 0
        while self.waiting > 0 and n < 4:
            m = self.take()
            m.value = (m.value * 2 + 1) % 997
            self.target.post(m)
            n += 1
        self.count += n
        if n == 0:
            return self.period * 2
        return self.period

    # A consumer adds up everything waiting.
    def consumer_run(self, now):
        while self.waiting > 0:
            m = self.take()
            self.sum += m.value
            self.count += 1
        return self.period


# Task order in the heap: due time, then id.
def before(a, b):
    if a.due != b.due:
        return a.due < b.due
    return a.id < b.id


class Scheduler:
    def __init__(self):
        self.size = 0
        self.heap = [None]

    def push(self, t):
        self.size += 1
        if len(self.heap) <= self.size:
            self.heap.append(None)
        i = self.size
        while i > 1:
            parent = i // 2
            p = self.heap[parent]
            if not before(t, p):
                break
            self.heap[i] = p
            i = parent
        self.heap[i] = t

    def pop(self):
        top = self.heap[1]
        last = self.heap[self.size]
        self.size -= 1
        n = self.size
        i = 1
        while i * 2 <= n:
            c = i * 2
            if c < n and before(self.heap[c + 1], self.heap[c]):
                c += 1
            child = self.heap[c]
            if not before(child, last):
                break
            self.heap[i] = child
            i = c
        if n > 0:
            self.heap[i] = last
        return top


s = Scheduler()
tasks = [Task(k, k % 3, 1 + k % 5) for k in range(39)]
for k in range(39):
    t = tasks[k]
    if t.kind != 2:
        t.target = tasks[(k + 1) % 39]
for k in range(39):
    s.push(tasks[k])
now = 0
for step in range(300000):
    t = s.pop()
    now = t.due
    t.due = now + t.run(now)
    s.push(t)
total = 0
count = 0
for t in tasks:
    total += t.sum
    count += t.count
if total != 11083722 or count != 329223 or now != 17373:
    raise SystemExit("wrong result")
