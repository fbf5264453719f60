"""Checks that an HTML page is well formed: a doctype, every element closed
in order (void elements and self-closed SVG elements apart), nothing left
open at the end. Prints each problem; exit status 1 when there is one."""
import sys
from html.parser import HTMLParser

VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"}


class Balance(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open = []
        self.problems = []
        self.doctype = False

    def handle_decl(self, decl):
        self.doctype = self.doctype or decl.lower() == "doctype html"

    def handle_starttag(self, tag, attrs):
        if tag not in VOID:
            self.open.append((tag, self.getpos()))

    def handle_endtag(self, tag):
        if not self.open or self.open[-1][0] != tag:
            expected = self.open[-1] if self.open else ("nothing", (0, 0))
            self.problems.append(f"line {self.getpos()[0]}: </{tag}> closes <{expected[0]}> of line {expected[1][0]}")
            return
        self.open.pop()


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        text = f.read()
    p = Balance()
    p.feed(text)
    p.close()
    if not p.doctype:
        p.problems.append("no <!DOCTYPE html>")
    for tag, (line, _) in p.open:
        p.problems.append(f"<{tag}> of line {line} is never closed")
    for problem in p.problems:
        print(problem)
    return 1 if p.problems else 0


if __name__ == "__main__":
    sys.exit(main())
