#!/usr/bin/env python3
"""Checks that the HTML manual is true to the program.

  test_manual.py pictures --binary PATH   every manual script renders with exit 0, to the recorded
                                          digest and echo, and its PNG holds exactly its pixels;
                                          the usage text shown is the one the program prints
  test_manual.py links                    every picture, link and anchor of the HTML resolves;
                                          every script is shown, every picture described; every
                                          example's playground link holds exactly its script;
                                          every command and message of the source is in the
                                          manual, its quick reference and its search index
  test_manual.py current                  the committed HTML is what pandoc makes of the sources
  test_manual.py browser                  a real browser loads every page, its pictures and anchors

A check that cannot run here (no pandoc, no chromium) exits with 77, which CTest reports as
skipped.
"""
import argparse
import base64
import html
import json
import html.parser
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
import manual  # noqa: E402

SKIP = 77
failures = []


def fail(message):
    failures.append(message)


# ---------------------------------------------------------------------------------------------
# PNG decoding: enough for the 8-bit RGB pictures the manual's build writes.

def png_pixels(path):
    """(width, height, RGB rows top first) of an 8-bit RGB, non-interlaced PNG."""
    data = Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    position, idat, header = 8, [], None
    while position < len(data):
        (length,) = struct.unpack(">I", data[position:position + 4])
        kind = data[position + 4:position + 8]
        body = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 2, 0):
        raise ValueError(f"not 8-bit RGB without interlace: {header}")
    raw = zlib.decompress(b"".join(idat))
    stride = 3 * width
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        unfilter(kind, row, previous)
        rows.append(bytes(row))
        previous = row
    return width, height, rows


def unfilter(kind, row, previous):
    n = len(row)
    if kind == 0:
        return
    if kind == 1:
        for i in range(3, n):
            row[i] = (row[i] + row[i - 3]) & 255
    elif kind == 2:
        for i in range(n):
            row[i] = (row[i] + previous[i]) & 255
    elif kind == 3:
        for i in range(n):
            left = row[i - 3] if i >= 3 else 0
            row[i] = (row[i] + ((left + previous[i]) >> 1)) & 255
    elif kind == 4:
        for i in range(n):
            a = row[i - 3] if i >= 3 else 0
            b = previous[i]
            c = previous[i - 3] if i >= 3 else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    else:
        raise ValueError(f"unknown PNG filter {kind}")


def check_usage(binary):
    """The usage text in running.html is what the program prints without arguments."""
    shown = re.search(r'<pre class="usage"><code>(.*?)</code></pre>',
                      (manual.HTML / "running.html").read_text(), re.S)
    printed = subprocess.run([str(binary)], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             timeout=60).stdout.decode("latin-1")
    if shown is None or html.unescape(shown.group(1)).rstrip() != printed.rstrip():
        fail(f"running.html does not show the usage text the program prints:\n{printed}")


def check_pictures(binary):
    digests = manual.read_digests()
    names = manual.script_names()
    for missing in sorted(set(digests) - set(names)):
        fail(f"SHA256SUMS names {missing}.bmp, but there is no script {missing}.txt")
    with tempfile.TemporaryDirectory() as temp:
        work = Path(temp)
        manual.copy_scripts(work)
        results = manual.render_all(binary, work)
        for name in names:
            code, echo, bmp = results[name]
            if code != 0:
                fail(f"{name}.txt: exit code {code}, expected 0\n{echo}")
                continue
            if digests.get(name) != manual.sha256(bmp):
                fail(f"{name}.txt renders a picture other than the one recorded in SHA256SUMS")
            recorded = manual.SCRIPTS / f"{name}.echo"
            if not recorded.exists() or recorded.read_text() != echo:
                fail(f"{name}.txt echoes other console lines than {name}.echo holds:\n{echo}")
            png = manual.PICTURES / f"{name}.png"
            if not png.exists():
                fail(f"{name}.txt has no picture {png.relative_to(manual.MANUAL)}")
                continue
            try:
                if png_pixels(png) != manual.bmp_pixels(bmp):
                    fail(f"{png.relative_to(manual.MANUAL)} is not the picture {name}.txt renders")
            except ValueError as error:
                fail(f"{png.relative_to(manual.MANUAL)}: {error}")


# ---------------------------------------------------------------------------------------------
# The HTML pages: pictures, links, anchors, commands and messages.

class Page(html.parser.HTMLParser):
    def __init__(self, path):
        super().__init__()
        self.ids, self.links, self.images, self.text = set(), [], [], []
        self.alts, self.playground, self.examples = {}, [], 0
        self.feed(path.read_text())

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if "id" in attrs:
            self.ids.add(attrs["id"])
        classes = (attrs.get("class") or "").split()
        if tag == "div" and "rendered" in classes:
            self.examples += 1
        if tag == "a" and "playground" in classes:
            self.playground.append((attrs.get("data-script"), attrs.get("href", "")))
        elif tag == "a" and "href" in attrs:
            self.links.append(attrs["href"])
        if tag == "img":
            self.alts[attrs.get("src")] = attrs.get("alt")
        if tag in ("img", "link", "script") and (attrs.get("src") or attrs.get("href")):
            self.images.append(attrs.get("src") or attrs.get("href"))

    def handle_data(self, data):
        self.text.append(data)


def html_pages():
    return {p.name: Page(p) for p in sorted(manual.HTML.glob("*.html"))}


def check_links(pages):
    expected = {p.stem + ".html" for p in manual.pages()}
    if set(pages) != expected:
        fail(f"the HTML pages {sorted(set(pages))} are not those of the sources {sorted(expected)}")
    if "index.html" not in pages:
        fail("there is no index.html")
        return
    for name, page in pages.items():
        for source in page.images:
            if not (manual.HTML / source).is_file():
                fail(f"{name} names {source}, which does not exist")
        for link in page.links:
            if re.match(r"^[a-z]+:", link):
                fail(f"{name} links outside the manual: {link}")
                continue
            target, _, anchor = link.partition("#")
            target = target or name
            if target not in pages:
                fail(f"{name} links to {target}, which is no page of the manual")
            elif anchor and anchor not in pages[target].ids:
                fail(f"{name} links to {link}, but {target} has no anchor {anchor}")
    reachable, todo = {"index.html"}, ["index.html"]
    while todo:
        for link in pages[todo.pop()].links:
            target = link.partition("#")[0]
            if target in pages and target not in reachable:
                reachable.add(target)
                todo.append(target)
    for name in sorted(set(pages) - reachable):
        fail(f"{name} cannot be reached from index.html")
    scripts = set(manual.script_names())
    for picture in sorted(manual.PICTURES.rglob("*.png")):
        if picture.relative_to(manual.PICTURES).with_suffix("").as_posix() not in scripts:
            fail(f"pictures/{picture.relative_to(manual.PICTURES)} belongs to no script")
    for echo in sorted(manual.SCRIPTS.rglob("*.echo")):
        if echo.relative_to(manual.SCRIPTS).with_suffix("").as_posix() not in scripts:
            fail(f"scripts/{echo.relative_to(manual.SCRIPTS)} belongs to no script")
    shown = {src for page in pages.values() for src in page.images if src.startswith("pictures/")}
    for name in manual.script_names():
        if f"pictures/{name}.png" not in shown:
            fail(f"the picture of {name}.txt is shown on no page")


def check_descriptions(pages):
    """Every picture has a description of its own, not a placeholder."""
    for name, page in pages.items():
        for source, alt in page.alts.items():
            if not alt or len(alt) < 12 or alt.startswith("The picture "):
                fail(f"{name}: the picture {source} has no description (alt {alt!r})")


def decode_fragment(href):
    """The script bytes in the fragment #s=<base64url without padding>, or None."""
    base, marker, encoded = href.partition("#s=")
    if not marker or not base or re.fullmatch(r"[A-Za-z0-9_-]*", encoded) is None:
        return None
    if len(encoded) % 4 == 1:
        return None
    return base64.urlsafe_b64decode(encoded + "=" * (-len(encoded) % 4))


def check_playground(pages):
    """Every example opens in the playground, and its link holds exactly the script's bytes."""
    for name, page in pages.items():
        if len(page.playground) != page.examples:
            fail(f"{name} shows {page.examples} examples but has {len(page.playground)} "
                 "playground links")
        for script, href in page.playground:
            path = manual.SCRIPTS / f"{script}.txt"
            if script is None or not path.is_file():
                fail(f"{name}: the playground link {href[:60]} names no script ({script})")
                continue
            if decode_fragment(href) != path.read_bytes():
                fail(f"{name}: the playground link of {script}.txt does not hold exactly its "
                     "script")


def check_gallery():
    """The gallery shows the showpieces of examples/ as they are."""
    for example, _ in manual.GALLERY:
        copy = manual.SCRIPTS / "gallery" / f"{Path(example).name}.txt"
        original = manual.EXAMPLES / f"{example}.txt"
        if not copy.is_file() or copy.read_bytes() != original.read_bytes():
            fail(f"scripts/gallery/{copy.name} is not examples/{example}.txt: run make docs")


def source_commands():
    """Every command the compiler knows, from the handler list: `void compileX(Compiler& c);
    // AB, CD`, also `extern template void compileX<'L'>(Compiler& c); // XL`."""
    commands = set()
    for header in (manual.ROOT / "src").rglob("*.h"):
        handler = r"void compile\w+(?:<'[A-Z]'>)?\(Compiler& c\);\s*//\s*([A-Z][A-Z, ]*?)\s*$"
        for match in re.finditer(handler, header.read_text(), re.M):
            commands.update(c.strip() for c in match.group(1).split(","))
    return commands


def check_commands(pages):
    commands = source_commands()
    if len(commands) < 70:
        fail(f"only {len(commands)} commands found in the handler list of src/: has it moved?")
    anchors = {anchor: name for name, page in pages.items() for anchor in page.ids}
    index = set(pages["commands.html"].links) if "commands.html" in pages else set()
    reference = set(pages["reference.html"].links) if "reference.html" in pages else set()
    searched = {entry["href"] for entry in search_entries() if entry["kind"] == "command"}
    for command in sorted(commands):
        anchor = f"cmd-{command}"
        if anchor not in anchors:
            fail(f"the command {command} has no section (anchor {anchor}) in the manual")
            continue
        target = f"{anchors[anchor]}#{anchor}"
        if target not in index:
            fail(f"the command {command} is not in the list of commands.html")
        if target not in reference:
            fail(f"the command {command} is not in the quick reference")
        if target not in searched:
            fail(f"the command {command} cannot be found with the search")


def search_entries():
    """The entries of the committed search index."""
    text = (manual.HTML / "search-index.js").read_text()
    match = re.search(r"window\.plovaneSearch = (.*);\s*$", text, re.S)
    return json.loads(match.group(1)) if match else []


def source_messages():
    """The console messages of the program: the string literals in src/ that the program prints
    or ends with, split at their printf conversions into the fixed parts a reader sees."""
    messages = set()
    for source in (manual.ROOT / "src").rglob("*.cpp"):
        text = re.sub(r"'(\\.|[^'\\])'", "''", source.read_text())
        text = re.sub(r"^\s*//.*$", "", text, flags=re.M)
        for match in re.finditer(r'"((?:[^"\\]|\\.)*)"', text):
            literal = match.group(1)
            before = text[max(0, match.start() - 40):match.start()]
            printed = re.search(r"(Printf|AtLine)\($", before.rstrip()) is not None
            if not re.search(r"[A-Za-z]{3}", literal):
                continue
            if not (printed or literal.startswith("\\n") or literal.endswith("\\n")):
                continue
            messages.add(literal)
    return messages


def check_messages(pages):
    page = pages.get("messages.html")
    if page is None:
        fail("there is no messages.html")
        return
    text = re.sub(r"\s+", " ", "".join(page.text))
    searched = " ".join(e["title"] for e in search_entries() if e["kind"] == "message")
    found = source_messages()
    if len(found) < 40:
        fail(f"only {len(found)} messages found in src/: has the console code moved?")
    for literal in sorted(found):
        shown = literal.replace("\\n", " ").replace("\\r", " ").replace("%%", "%")
        shown = shown.replace('\\"', '"').replace("\\\\", "\\")
        for part in re.split(r"%[-0-9.]*[a-zA-Z]|<line|>", shown):
            part = re.sub(r"\s+", " ", part).strip()
            if len(part) >= 3 and re.search(r"[A-Za-z]{2}", part) and part not in text:
                fail(f"the message {literal!r} is not in messages.html (missing: {part!r})")
                break
    entries = [e for e in search_entries() if e["kind"] == "message"]
    if len(entries) < 40 or "Level Nesting Over." not in searched:
        fail(f"the search index holds {len(entries)} messages: not every row of messages.html")


# What a reader types into the search box, and the section that must come first.
SEARCHES = [
    ("vignette", "cmd-lights.html#cmd-OD"),
    ("tint", "cmd-colour.html#cmd-CC"),
    ("glow", "cmd-lights.html#cmd-D"),
    ("gauss", "distributions.html#fn-G"),
    ("orientation", "bmp-files.html#png-jpeg"),
    ("ring", "distributions.html#fn-R"),
    ("rings", "distributions.html#fn-R"),
    ("PNG", "bmp-files.html#png-jpeg"),
    ("png output", "running.html#png-output"),
    ("threads", "running.html#options"),
    ("BC", "cmd-colour.html#cmd-BC"),
    ("colour filter", "cmd-colour.html#cmd-CC"),
    ("Level Nesting", "messages.html#script-errors"),
    ("watch", "running.html#options"),
]

# Runs the manual's own search (manual.js) in node over the committed index: the first address
# found for each query, one a line.
SEARCH_RUNNER = """
const fs = require("fs"), vm = require("vm");
const context = {window: {}, module: {exports: {}}};
vm.createContext(context);
for (const file of process.argv.slice(1, 3)) vm.runInContext(fs.readFileSync(file, "utf8"), context);
const {prepare, search} = context.module.exports;
const prepared = prepare(context.window.plovaneSearch);
for (const query of JSON.parse(process.argv[3])) {
  const found = search(prepared, query);
  console.log(found.length > 0 ? found[0].href : "(nothing)");
}
"""


def check_search():
    node = shutil.which("node")
    if node is None:
        print("node is not installed: skipped")
        sys.exit(SKIP)
    queries = [query for query, _ in SEARCHES]
    first = subprocess.run([node, "-e", SEARCH_RUNNER, str(manual.HTML / "search-index.js"),
                            str(manual.HTML / "manual.js"), json.dumps(queries)],
                           capture_output=True, text=True, check=True).stdout.splitlines()
    for (query, wanted), found in zip(SEARCHES, first):
        if found != wanted:
            fail(f"the search for {query!r} finds {found} first, not {wanted}")


# ---------------------------------------------------------------------------------------------

def check_current():
    if shutil.which("pandoc") is None:
        print("pandoc is not installed: skipped")
        sys.exit(SKIP)
    with tempfile.TemporaryDirectory() as temp:
        manual.render_html(Path(temp))
        for fresh in sorted(Path(temp).iterdir()):
            committed = manual.HTML / fresh.name
            if not committed.exists() or committed.read_bytes() != fresh.read_bytes():
                fail(f"docs/manual/html/{fresh.name} is not what make docs makes of the sources")
        for committed in manual.HTML.glob("*.html"):
            if not (Path(temp) / committed.name).exists():
                fail(f"docs/manual/html/{committed.name} has no source page")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("check", choices=["pictures", "links", "current", "browser", "search"])
    parser.add_argument("--binary", type=Path)
    args = parser.parse_args()
    if args.check == "pictures":
        check_pictures(args.binary.resolve())
        check_usage(args.binary.resolve())
    elif args.check == "links":
        pages = html_pages()
        check_links(pages)
        check_descriptions(pages)
        check_playground(pages)
        check_gallery()
        check_commands(pages)
        check_messages(pages)
    elif args.check == "current":
        check_current()
    elif args.check == "search":
        check_search()
    else:
        import browser_check
        browser_check.run(fail)
    for message in failures:
        print("FAIL:", message)
    if failures:
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
