#!/usr/bin/env python3
"""Lists the C++ functions longer than a number of lines (default 300),
counted from the first line of the signature to the closing brace.

    scripts/long-functions.py [--max N] FILE...

Reads the sources with a small brace scanner (comments, strings and
character literals skipped): a body is a function's when the text before
its brace ends in a parameter list, optionally followed by qualifiers, a
trailing return type or a constructor's initialiser list. Namespace, class,
struct, union and enum bodies are looked into; lambdas and local classes
count as part of the function holding them. Prints "lines file:line name",
longest first; exits 1 when any function is over the limit.
"""
import argparse
import re
import sys

NOT_FUNCTIONS = re.compile(r"^\s*(namespace|class|struct|union|enum|extern\s+\"C\"|if|for|while|switch|catch|do|else)\b")
SCOPES = re.compile(r"\b(namespace|class|struct|union|enum)\b")


def blank(text):
    """The text with comments, strings and character literals replaced by spaces (newlines kept)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i)
            delimiter = text[i + 2:open_paren]
            j = text.find(")" + delimiter + '"', open_paren)
            j = n if j < 0 else j + len(delimiter) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():  # digit separator as in 1'000
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        else:
            out.append(c)
            i += 1
    code = "".join(out)
    # Preprocessor lines (with their continuations) hold no function bodies.
    return re.sub(r"(?m)^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", lambda m: re.sub(r"[^\n]", " ", m.group(0)), code)


def head_of(code, brace):
    """The declaration text before the brace at `brace`: back to the previous ; { } or preprocessor line."""
    start = max(code.rfind(";", 0, brace), code.rfind("{", 0, brace), code.rfind("}", 0, brace)) + 1
    head = code[start:brace]
    # Drop an access label that precedes the declaration.
    head = re.sub(r"^\s*(public|private|protected)\s*:", "", head)
    return start, head


def is_function(head):
    text = " ".join(head.split())
    if not text or NOT_FUNCTIONS.match(text) or "(" not in text:
        return False
    if re.search(r"=\s*$", text) or re.search(r"\breturn\b", text):
        return False
    # Cut a constructor's initialiser list and trailing qualifiers: the signature ends in ')'.
    depth = 0
    last_close = -1
    for k, ch in enumerate(text):
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
            if depth == 0:
                last_close = k
                break
    if last_close < 0:
        return False
    before = text[:text.index("(")].strip()
    if not before or before.endswith(("=", ",", "(", "[")) or re.search(r"[=+\-*/%<>&|!?]\s*$", before) and not before.endswith(("operator" + before[-1:], ">")):
        return False
    if SCOPES.search(before.split("<")[0]) and not before.endswith(")"):
        return False
    return True


def functions(path):
    text = open(path, encoding="utf-8", errors="replace").read()
    code = blank(text)
    line_of = [0] * (len(code) + 1)
    line = 1
    for k, ch in enumerate(code):
        line_of[k] = line
        if ch == "\n":
            line += 1
    line_of[len(code)] = line
    found = []
    stack = []  # one entry per open brace: None for a scope looked into, or (start, name) of a function
    inside = 0  # open braces of the function being measured, 0 when outside one
    current = None
    for k, ch in enumerate(code):
        if ch == "{":
            if inside:
                inside += 1
                continue
            start, head = head_of(code, k)
            if is_function(head):
                first = start + (len(code[start:k]) - len(code[start:k].lstrip()))
                name = " ".join(head.split())
                name = re.sub(r"__attribute__\s*\(\(.*?\)\)|\[\[.*?\]\]", "", name)
                name = name[:name.index("(")].split()[-1] if "(" in name else name
                current = (line_of[first], name)
                inside = 1
            else:
                stack.append(k)
        elif ch == "}":
            if inside:
                inside -= 1
                if inside == 0:
                    first, name = current
                    found.append((line_of[k] - first + 1, first, name))
            elif stack:
                stack.pop()
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--max", type=int, default=300)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    long = []
    for path in args.files:
        long += [(lines, path, first, name) for lines, first, name in functions(path) if lines > args.max]
    for lines, path, first, name in sorted(long, reverse=True):
        print(f"{lines:6d} {path}:{first} {name}")
    return 1 if long else 0


if __name__ == "__main__":
    sys.exit(main())
