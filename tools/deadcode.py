#!/usr/bin/env python3
"""Lists the functions and methods defined under src/ whose name nothing in the program refers to.

Definitions come from Universal Ctags (package universal-ctags): every function body under src/,
src/spare left out. The program is src/ (src/spare left out) plus modules/; its text is read with
comments removed and string literals kept, so a name invoked by its text still counts. A name
counts as used when it occurs anywhere in that text outside its own definitions and declarations.

Name-based, so it errs towards "used": an overload, a same-named method of another class or a
same-named local counts as a use of every function of that name. Left out as never dead: a
constructor or destructor, an operator, `main`, an override of a base virtual (declared with
`override`), and the names the language or Qt call without naming them (range-for's begin/end,
qHash, swap).

Usage: tools/deadcode.py [ROOT]      prints one "file:line name" per function, then the count;
                                     exits 1 when the count is not zero.
"""

import json
import os
import re
import subprocess
import sys
from collections import defaultdict

SOURCE_SUFFIXES = (".cpp", ".h", ".c", ".hpp", ".cc")
IMPLICIT_NAMES = {"main", "begin", "end", "cbegin", "cend", "qHash", "swap", "size"}
IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
# Comments go; literals stay (a name may be invoked by its text, as invokeMethod does).
COMMENT_OR_LITERAL = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def source_files(root, folder, skip=()):
    base = os.path.join(root, folder)
    for top, dirs, files in os.walk(base):
        dirs[:] = sorted(d for d in dirs if os.path.join(top, d) not in skip)
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(top, name)


def without_comments(text):
    def keep(match):
        token = match.group(0)
        if token.startswith("//") or token.startswith("/*"):
            return "\n" * token.count("\n") + " "
        return token
    return COMMENT_OR_LITERAL.sub(keep, text)


def read_all(paths):
    texts = {}
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            texts[path] = without_comments(f.read()).split("\n")
    return texts


def ctags(files):
    out = subprocess.run(
        ["ctags", "--output-format=json", "--languages=C,C++", "--language-force=C++",
         "--kinds-C++=fp", "--fields=+neS", "--fields-C++=+{properties}", "-o", "-"] + files,
        check=True, capture_output=True, text=True).stdout
    return [json.loads(line) for line in out.splitlines() if line.startswith("{")]


def is_special(tag):
    name = tag["name"]
    if name.startswith("__anon"):
        return True  # a lambda: its uses are its own expression
    scope = tag.get("scope", "").split("::")[-1]
    return (name in IMPLICIT_NAMES or name.startswith("operator") or name.startswith("~")
            or name == scope)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    spare = os.path.join(root, "src", "spare")
    program = list(source_files(root, "src", skip={spare})) + list(source_files(root, "modules"))
    lines = read_all(program)

    # ctags reads static_assert(F()) as a declaration of F: it is a use.
    tags = [t for t in ctags([p for p in program if p.startswith(os.path.join(root, "src"))])
            if not is_special(t) and "static_assert" not in t.get("typeref", "")]
    # Where each name is its own: the lines of its definitions and declarations.
    own = defaultdict(set)
    overrides = set()
    for t in tags:
        span = range(t["line"], t.get("end", t["line"]) + 1)
        own[t["name"]].update((t["path"], n) for n in span)
        # The head of a declaration or definition, up to its body.
        head = " ".join(lines[t["path"]][n - 1] for n in span).split("{")[0]
        if re.search(r"\b(override|final)\b", head):
            overrides.add(t["name"])

    def count_uses(texts):
        uses = defaultdict(int)
        for path, rows in texts.items():
            for number, row in enumerate(rows, 1):
                for word in IDENT.findall(row):
                    if word in own and (path, number) not in own[word]:
                        uses[word] += 1
        return uses

    uses = count_uses(lines)
    dead = sorted({(os.path.relpath(t["path"], root), t["line"], t.get("scope", ""), t["name"])
                   for t in tags if t["kind"] == "function" and t["name"] not in overrides
                   and uses[t["name"]] == 0})
    outside = count_uses(read_all(list(source_files(root, "tests")) + list(source_files(root, "bench"))
                                  + list(source_files(root, "src/spare"))))
    groups = [("Referred to by nothing, not even a test:", [d for d in dead if not outside[d[3]]]),
              ("Referred to only by tests, benchmarks or src/spare:", [d for d in dead if outside[d[3]]])]
    for title, group in groups:
        print(title)
        for path, line, scope, name in group:
            shown = scope + "::" if scope and not scope.startswith("__anon") else ""
            print(f"  {path}:{line} {shown}{name}")
    print(f"{len(dead)} functions nothing in the program refers to "
          f"({len(groups[1][1])} of them only tests, benchmarks or src/spare)")
    return 1 if dead else 0


if __name__ == "__main__":
    sys.exit(main())
