# A JSON parser: a 2,000-record text parsed ten times into a tree of small
# objects by a parser object whose methods call each other, then walked;
# every parse drops the previous tree.
class Item:
    def __init__(self, kind):
        self.kind = kind
        self.num = 0
        self.text = ""
        self.n = 0
        self.items = []
        self.keys = []


class Parser:
    def __init__(self, text):
        self.text = text
        self.pos = 0
        self.len = len(text)

    def skip_space(self):
        while self.pos < self.len and ord(self.text[self.pos]) == 32:
            self.pos += 1

    def read_value(self):
        self.skip_space()
        c = ord(self.text[self.pos])
        if c == 123:
            return self.read_record()
        if c == 91:
            return self.read_list()
        if c == 34:
            node = Item(1)
            node.text = self.read_text()
            return node
        if c == 116:
            self.pos += 4
            node = Item(4)
            node.num = 1
            return node
        if c == 102:
            self.pos += 5
            return Item(4)
        return self.read_number()

    def read_text(self):
        self.pos += 1
        start = self.pos
        while ord(self.text[self.pos]) != 34:
            self.pos += 1
        s = self.text[start:self.pos]
        self.pos += 1
        return s

    def read_number(self):
        sign = 1
        if ord(self.text[self.pos]) == 45:
            sign = -1
            self.pos += 1
        v = 0
        c = ord(self.text[self.pos])
        while 48 <= c <= 57:
            v = v * 10 + (c - 48)
            self.pos += 1
            c = ord(self.text[self.pos])
        node = Item(0)
        node.num = sign * v
        return node

    def read_list(self):
        node = Item(2)
        self.pos += 1
        self.skip_space()
        if ord(self.text[self.pos]) == 93:
            self.pos += 1
            return node
        while True:
            node.items.append(self.read_value())
            node.n += 1
            self.skip_space()
            c = ord(self.text[self.pos])
            self.pos += 1
            if c == 93:
                return node

    def read_record(self):
        node = Item(3)
        self.pos += 1
        self.skip_space()
        if ord(self.text[self.pos]) == 125:
            self.pos += 1
            return node
        while True:
            self.skip_space()
            node.keys.append(self.read_text())
            self.skip_space()
            self.pos += 1
            node.items.append(self.read_value())
            node.n += 1
            self.skip_space()
            c = ord(self.text[self.pos])
            self.pos += 1
            if c == 125:
                return node


nodes = 0


def walk(node):
    # Sum of the numbers plus the length of every text and key.
    global nodes
    nodes += 1
    if node.kind == 0 or node.kind == 4:
        return node.num
    if node.kind == 1:
        return len(node.text)
    total = 0
    for i in range(node.n):
        if node.kind == 3:
            total += len(node.keys[i])
        total += walk(node.items[i])
    return total


parts = ["["]
for i in range(2000):
    if i > 0:
        parts.append(", ")
    parts.append('{"id": ' + str(i) + ', "name": "item' + str(i) + '", "price": ' + str((i * 37) % 1000 - 500))
    parts.append(', "tags": ["t' + str(i % 7) + '", "group' + str(i % 13) + '"], "pos": [' + str(i % 640) + ", " + str(i % 480) + "]")
    flag = "true" if i % 3 == 0 else "false"
    parts.append(', "ok": ' + flag + ', "more": {}}')
parts.append("]")
json = "".join(parts)
total = 0
for pass_ in range(10):
    p = Parser(json)
    tree = p.read_value()
    total += walk(tree)
if nodes != 240010 or total != 31576170:
    raise SystemExit("wrong result")
