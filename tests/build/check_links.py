#!/usr/bin/env python3
"""Check that every relative link in the project's Markdown pages resolves.

Usage: check_links.py SOURCE_DIR

A link to a file needs the file (or folder); a link with #anchor into a Markdown page needs a heading
that GitHub would give that anchor. Links to web addresses are not followed: the check runs offline.
"""
import os
import re
import sys

LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
FENCE = re.compile(r"^\s*(```|~~~)")
HEADING = re.compile(r"^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
CODE_SPAN = re.compile(r"(`+)(.*?)\1")


def prose_lines(text):
    """(line number, line) outside fenced code blocks."""
    in_fence = False
    for number, line in enumerate(text.splitlines(), 1):
        if FENCE.match(line):
            in_fence = not in_fence
            continue
        if not in_fence:
            yield number, line


def slug(heading):
    """The anchor GitHub gives a heading: its text, lower case, punctuation dropped, spaces as hyphens."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    text = CODE_SPAN.sub(lambda m: m.group(2), text)
    text = re.sub(r"<[^>]+>", "", text).lower()
    text = "".join(c for c in text if c.isalnum() or c in "-_ ")
    return text.replace(" ", "-")


def anchors(path, cache):
    if path not in cache:
        seen = {}
        found = set()
        with open(path, encoding="utf-8") as page:
            for _, line in prose_lines(page.read()):
                match = HEADING.match(line)
                if not match:
                    continue
                base = slug(match.group(2))
                count = seen.get(base, 0)
                seen[base] = count + 1
                found.add(base if count == 0 else "%s-%d" % (base, count))
        cache[path] = found
    return cache[path]


def pages(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith(".")
                               and not (folder == root and d == "build"))
        for name in sorted(files):
            if name.endswith(".md"):
                yield os.path.join(folder, name)


def prose(text):
    """The page with fenced code blocks blanked and code spans dropped, lines kept where they were."""
    kept = dict(prose_lines(text))
    lines = (kept.get(number, "") for number in range(1, len(text.splitlines()) + 1))
    return "\n".join(CODE_SPAN.sub("", line) for line in lines)


def broken_links(page, cache):
    with open(page, encoding="utf-8") as source:
        text = prose(source.read())
    # A link's text may run over a line end, so the page is searched whole.
    for match in LINK.finditer(text):
        target = match.group(1)
        if re.match(r"[a-z][a-z0-9+.-]*:", target, re.I):
            continue
        number = text.count("\n", 0, match.start()) + 1
        file_part, _, anchor = target.partition("#")
        path = os.path.normpath(os.path.join(os.path.dirname(page), file_part)) if file_part else page
        if not os.path.exists(path):
            yield number, target, "no such file"
        elif anchor and path.endswith(".md") and anchor.lower() not in anchors(path, cache):
            yield number, target, "no heading with that anchor"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = os.path.abspath(sys.argv[1])
    cache = {}
    failures = 0
    checked = 0
    for page in pages(root):
        checked += 1
        for number, target, why in broken_links(page, cache):
            print("%s:%d: %s: %s" % (os.path.relpath(page, root), number, target, why))
            failures += 1
    if checked == 0:
        sys.exit("no Markdown pages under %s" % root)
    print("%d broken links in %d pages" % (failures, checked))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
