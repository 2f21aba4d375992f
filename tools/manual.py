#!/usr/bin/env python3
"""Builds the HTML manual from docs/manual/*.md and the manual's own example scripts.

  tools/manual.py build --binary build/plovane [--playground BASE]

copies the showpieces of examples/ into docs/manual/scripts/gallery/, renders every script of docs/manual/scripts/ with the program (conversion examples after the
pictures they read; input pictures the program cannot make, such as a run-length file, come from
INPUT_PICTURES below), records each picture's SHA-256 in docs/manual/scripts/SHA256SUMS and what
the program echoed in <script>.echo, converts every picture to PNG under docs/manual/html/pictures/,
and renders every page with pandoc into docs/manual/html/, with the search index of every
page's text. Every example links to the playground at BASE (by default the relative path from the
HTML to web/ at the top of the source, which works when the manual and web/ are served together),
with the script's exact bytes in the fragment: BASE#s=<base64url, no padding>. The checks in
tests/manual/ import the helpers below, so that the test renders exactly as the build does.
"""
import argparse
import base64
import concurrent.futures
import hashlib
import html
import html.parser
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
MANUAL = ROOT / "docs" / "manual"
SCRIPTS = MANUAL / "scripts"
HTML = MANUAL / "html"
PICTURES = HTML / "pictures"
DIGESTS = SCRIPTS / "SHA256SUMS"
EXAMPLES = ROOT / "examples"
# The playground page, where an example opens; the manual's own pages link to it relatively.
DEFAULT_PLAYGROUND = os.path.relpath(ROOT / "web" / "index.html", HTML)

# The showpieces of examples/ that the gallery page shows, each with the picture it converts (or
# None): copied into scripts/gallery/ by every build, so that they render and are checked like
# every other script of the manual.
GALLERY = [
    ("sunset", None), ("neon", None), ("spotlight", None), ("lattice", None),
    ("ellipses", None), ("roundbox", None), ("sinerings", None), ("steps", None),
    ("shear_aspect", None), ("gammas", None), ("convert/keyout", "sample.bmp"),
]

# The designator chart: every function letter against every direction letter. Each function is
# drawn with the parameters written here (percent of the 64-pixel cell), white light on black.
CHART_FUNCTIONS = [
    ("G", "2", "25%"),
    ("E", "2", "25%"),
    ("M", "2", "15%,10%"),
    ("H", "2", "25%,10%"),
    ("R", "2", "25%,8%,8%"),
    ("F", "2", "15%"),
    ("L", "1", "2%,40%"),
    ("I", "1", "40%"),
    ("P", "1", "40%"),
    ("Q", "1", "40%,4"),
    ("S", "2", "10%"),
    ("C", "2", "10%"),
    ("B", "2", "25%,20%"),
]
CHART_DIRECTIONS = "CSHVUTBLR"
# "B" with direction "C" is the rounded box, which takes a half width, a half height and a softness.
CHART_BOX = "30%,20%,5%"

# A conversion example names the picture it converts on its first line.
RUN_LINE = re.compile(r"^' Run: plovane (\S+\.txt) (\S+\.bmp)\s*$")


def chart_script(function, steepness, params, direction):
    if function == "B" and direction == "C":
        params = CHART_BOX
    designator = f"{function}{steepness}{direction}"
    return (f"' Chart cell {designator}: white light on black, the light at the centre.\n"
            f"S 64,64\nBC 0,0,0\nLC 255,255,255\nD {designator},{params}\n")


def write_chart_scripts():
    chart = SCRIPTS / "chart"
    chart.mkdir(parents=True, exist_ok=True)
    wanted = set()
    for function, steepness, params in CHART_FUNCTIONS:
        for direction in CHART_DIRECTIONS:
            path = chart / f"{function}{direction}.txt"
            wanted.add(path)
            text = chart_script(function, steepness, params, direction)
            if not path.exists() or path.read_text() != text:
                path.write_text(text)
    for stale in chart.glob("*.txt"):
        if stale not in wanted:
            stale.unlink()


def write_gallery_scripts():
    gallery = SCRIPTS / "gallery"
    gallery.mkdir(parents=True, exist_ok=True)
    wanted = set()
    for example, _ in GALLERY:
        path = gallery / f"{Path(example).name}.txt"
        wanted.add(path)
        text = (EXAMPLES / f"{example}.txt").read_bytes()
        if not path.exists() or path.read_bytes() != text:
            path.write_bytes(text)
    for stale in gallery.glob("*.txt"):
        if stale not in wanted:
            stale.unlink()


def gallery_input(name):
    """The picture a gallery script converts, or None."""
    for example, source in GALLERY:
        if name == f"gallery/{Path(example).name}":
            return source
    return None


def script_names():
    """Every manual script, as a path relative to SCRIPTS without the .txt."""
    return sorted(str(p.relative_to(SCRIPTS).with_suffix("")) for p in SCRIPTS.rglob("*.txt"))


def input_picture(name):
    """The picture a conversion example reads, relative to the script's folder, or None."""
    if name.startswith("gallery/"):
        return gallery_input(name)
    first = (SCRIPTS / f"{name}.txt").read_text().split("\n", 1)[0]
    match = RUN_LINE.match(first)
    return match.group(2) if match else None


def echo_of(stdout):
    """What the console showed after the banner, without the progress line."""
    text = stdout.decode("latin-1")
    text = re.sub(r"\rLeft *\d+ lines  ", "", text)
    return text.split("\n", 1)[1].lstrip("\n")


def render_all(binary, work):
    """Renders every script in the folder work (a copy of SCRIPTS). Returns {name: (exit code,
    echo, bmp path)}; conversion examples run after the examples whose pictures they read."""
    results = {}
    names = script_names()
    ordered = [n for n in names if input_picture(n) is None] + \
        [n for n in names if input_picture(n) is not None]

    # The console shows the same in any locale and with any number of threads.
    environment = {k: v for k, v in os.environ.items() if k != "PLOVANE_THREADS"}
    environment["LC_ALL"] = "C"

    def render(name):
        script = work / f"{name}.txt"
        args = [str(binary), script.name]
        source = input_picture(name)
        if source is not None:
            args.append(source)
        run = subprocess.run(args, cwd=script.parent, stdin=subprocess.DEVNULL, env=environment,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        echo = echo_of(run.stdout)
        if run.returncode != 0:
            echo += run.stderr.decode("latin-1")
        results[name] = (run.returncode, echo, script.with_suffix(".bmp"))

    # New pictures first, four at a time; then the conversions, which read them.
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        list(pool.map(render, [n for n in ordered if input_picture(n) is None]))
        list(pool.map(render, [n for n in ordered if input_picture(n) is not None]))
    return results


def run_length_bands():
    """bands-rle8.bmp: 320 x 200 pixels of 8 bits, run-length encoded (compression 1) after a
    40-byte header. Eight bands of colour from the bottom row up; the stream skips a rectangle in
    the middle with deltas and ends with its end-of-picture mark 30 rows below the top."""
    width, height = 320, 200
    bands = [(60, 20, 90), (110, 30, 100), (170, 50, 90), (220, 90, 60), (245, 150, 60),
             (250, 200, 110), (160, 190, 220), (70, 110, 180)]
    palette = [(0, 0, 0)] + bands + [(0, 0, 0)] * (256 - 1 - len(bands))
    stream = bytearray()
    for y in range(170):
        index = 1 + y * len(bands) // height
        if 60 <= y < 140:  # 100 pixels, a delta 120 to the right, 100 pixels, end of line
            stream += bytes([100, index, 0, 2, 120, 0, 100, index, 0, 0])
        else:  # 255 and 65 pixels, end of line
            stream += bytes([255, index, 65, index, 0, 0])
    stream += bytes([0, 1])
    table = b"".join(bytes([b, g, r, 0]) for r, g, b in palette)
    offset = 14 + 40 + len(table)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(stream), 0, 0, 0, 0)
    return (b"BM" + struct.pack("<IHHI", offset + len(stream), 0, 0, offset) + header + table +
            bytes(stream))


# Input pictures of conversion examples that the program cannot make itself, written beside the
# scripts whenever they are rendered.
INPUT_PICTURES = {"bands-rle8.bmp": run_length_bands}


def copy_scripts(work):
    shutil.copytree(SCRIPTS, work, dirs_exist_ok=True)
    for name, make in INPUT_PICTURES.items():
        (work / name).write_bytes(make())
    for _, source in GALLERY:
        if source is not None:
            shutil.copyfile(EXAMPLES / "convert" / source, work / "gallery" / source)


def sha256(path):
    return hashlib.sha256(Path(path).read_bytes()).hexdigest()


def read_digests():
    digests = {}
    if DIGESTS.exists():
        for line in DIGESTS.read_text().splitlines():
            digest, name = line.split("  ", 1)
            digests[name[:-len(".bmp")]] = digest
    return digests


def bmp_pixels(path):
    """(width, height, RGB rows top first) of a 24-bit BMP as the program writes it."""
    data = Path(path).read_bytes()
    offset = int.from_bytes(data[10:14], "little")
    width = int.from_bytes(data[18:22], "little", signed=True)
    height = int.from_bytes(data[22:26], "little", signed=True)
    stride = (3 * width + 3) // 4 * 4
    rows = []
    for y in range(abs(height)):
        row = data[offset + y * stride: offset + y * stride + 3 * width]
        rgb = bytearray(len(row))
        rgb[0::3], rgb[1::3], rgb[2::3] = row[2::3], row[1::3], row[0::3]
        rows.append(bytes(rgb))
    if height > 0:
        rows.reverse()
    return width, abs(height), rows


def pages():
    return sorted(MANUAL.glob("*.md"))


def playground_link(base, script_bytes):
    """The address that opens a script in the playground: its exact bytes, base64url without
    padding (RFC 4648, section 5), in the fragment."""
    encoded = base64.urlsafe_b64encode(script_bytes).decode("ascii").rstrip("=")
    return f"{base}#s={encoded}"


def pandoc_command(page, output, playground=DEFAULT_PLAYGROUND):
    return ["pandoc", "--from", "markdown-smart", "--to", "html5", "--standalone",
            "--lua-filter", str(MANUAL / "filter.lua"), "--css", "style.css",
            "--include-before-body", str(MANUAL / "nav.html"),
            "--toc", "--toc-depth", "2", "--metadata", "lang=en",
            "--metadata", f"playground={playground}",
            "--output", str(output), page.name]


class _Rows(html.parser.HTMLParser):
    """The headings with their anchors and the table rows (cells as text, first link) of a page."""

    def __init__(self):
        super().__init__()
        self.items, self.heading, self.row, self.cell, self.link = [], None, None, None, None
        self.anchor = None  # the first id inside the row
        self.section = ""

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag in ("h2", "h3"):
            self.heading = [attrs.get("id", ""), []]
            self.section = attrs.get("id", self.section)
        elif tag == "tr":
            self.row, self.link, self.anchor = [], None, None
        elif tag in ("td", "th") and self.row is not None:
            self.cell = []
        elif tag == "a" and self.row is not None and self.link is None:
            self.link = attrs.get("href")
        if self.row is not None and self.anchor is None and attrs.get("id"):
            self.anchor = attrs["id"]

    def handle_endtag(self, tag):
        if tag in ("h2", "h3") and self.heading is not None:
            self.items.append(("heading", self.heading[0], "".join(self.heading[1]).strip()))
            self.heading = None
        elif tag in ("td", "th") and self.cell is not None:
            self.row.append(re.sub(r"\s+", " ", "".join(self.cell)).strip())
            self.cell = None
        elif tag == "tr" and self.row is not None:
            self.items.append(("row", self.section, self.row, self.link, self.anchor))
            self.row = None

    def handle_data(self, data):
        if self.heading is not None:
            self.heading[1].append(data)
        if self.cell is not None:
            self.cell.append(data)


class _Sections(html.parser.HTMLParser):
    """The text of a page cut at its h2 and h3 headings: (anchor, heading, text) for each, the
    page's opening text first (anchor ""). Navigation, scripts and the console echoes are left
    out: they are the same on every page, or not words a reader looks for."""

    SKIPPED = ("nav", "script", "style", "head", "details", "header")

    def __init__(self):
        super().__init__()
        self.sections = [["", "", []]]
        self.skipping = 0
        self.heading = None

    def handle_starttag(self, tag, attrs):
        if tag in self.SKIPPED:
            self.skipping += 1
        elif tag in ("h2", "h3") and not self.skipping:
            self.heading = []
            self.sections.append([dict(attrs).get("id", ""), "", []])

    def handle_endtag(self, tag):
        if tag in self.SKIPPED:
            self.skipping = max(0, self.skipping - 1)
        elif tag in ("h2", "h3") and self.heading is not None:
            self.sections[-1][1] = re.sub(r"\s+", " ", "".join(self.heading)).strip()
            self.heading = None
        elif tag in ("p", "li", "td", "th", "pre", "h4") and not self.skipping:
            self.sections[-1][2].append(" ")

    def handle_data(self, data):
        if self.skipping:
            return
        if self.heading is not None:
            self.heading.append(data)
        else:
            self.sections[-1][2].append(data)


def functions_anchor(item):
    """The anchor of a row of the distributions' table of functions, or None."""
    return item[4] if item[4] and item[4].startswith("fn-") else None


def _summary(text, length=160):
    """The first words of a text, at most about \a length characters."""
    if len(text) <= length:
        return text
    cut = text.rfind(" ", 0, length)
    return text[:cut if cut > 0 else length] + " …"


def search_index(target):
    """The entries of the search box: every section of every page with its whole text; the
    sections of the commands carry the command's parameters and what it does from the list on
    commands.html, and every message of messages.html is an entry of its own, with its cause."""
    entries, by_href = [], {}
    for page in sorted(target.glob("*.html")):
        sections = _Sections()
        sections.feed(page.read_text())
        title = re.search(r"<title>(.*?)</title>", page.read_text(), re.S)
        page_title = html.unescape(title.group(1)).strip() if title else page.stem
        for anchor, heading, parts in sections.sections:
            text = re.sub(r"\s+", " ", "".join(parts)).strip()
            if not text and not heading:
                continue
            href = f"{page.name}#{anchor}" if anchor else page.name
            entry = {"kind": "section", "title": heading or page_title, "page": page_title,
                     "text": _summary(text), "href": href, "body": text.lower()}
            entries.append(entry)
            by_href[href] = entry
    commands = _Rows()
    commands.feed((target / "commands.html").read_text())
    for item in commands.items:
        if item[0] == "row" and item[3] and len(item[2]) >= 3 and item[2][0] != "Command":
            name, params, what = item[2][:3]
            command = {"kind": "command", "title": f"{name} {params}".strip(), "text": what,
                       "href": item[3]}
            section = by_href.get(item[3])
            if section is not None and section["kind"] == "section":
                section.update(command)
            else:
                command["body"] = what.lower()
                entries.append(command)
                by_href[item[3]] = command
    # The letters of the distributions' functions, each with its name and what it is.
    functions = _Rows()
    functions.feed((target / "distributions.html").read_text())
    for item in functions.items:
        if item[0] == "row" and functions_anchor(item) and len(item[2]) >= 6:
            letter, name = item[2][0], item[2][1]
            text = f"{name}: {item[2][5]}"
            entries.append({"kind": "function", "title": f"{letter} {name}", "text": text,
                            "href": f"distributions.html#{functions_anchor(item)}",
                            "body": " ".join(item[2]).lower()})
    # The program's options, each with what it does.
    options = _Rows()
    options.feed((target / "running.html").read_text())
    for item in options.items:
        if item[0] == "row" and item[1] == "options" and len(item[2]) >= 2 and \
                item[2][0].startswith("-"):
            entries.append({"kind": "option", "title": item[2][0], "text": _summary(item[2][1]),
                            "href": "running.html#options", "body": item[2][1].lower()})
    messages = _Rows()
    messages.feed((target / "messages.html").read_text())
    for item in messages.items:
        if item[0] == "row" and len(item[2]) >= 2 and item[2][0] not in ("Message", ""):
            entries.append({"kind": "message", "title": item[2][0], "text": item[2][1],
                            "href": f"messages.html#{item[1]}", "body": item[2][1].lower()})
    return ("// The search index of the manual, written by tools/manual.py.\n"
            "window.plovaneSearch = " + json.dumps(entries, ensure_ascii=False, indent=0) + ";\n")


def render_html(target, playground=DEFAULT_PLAYGROUND):
    target.mkdir(parents=True, exist_ok=True)
    def render(page):
        subprocess.run(pandoc_command(page, target / (page.stem + ".html"), playground),
                       cwd=MANUAL, check=True)

    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        list(pool.map(render, pages()))
    shutil.copyfile(MANUAL / "style.css", target / "style.css")
    shutil.copyfile(MANUAL / "manual.js", target / "manual.js")
    (target / "search-index.js").write_text(search_index(target))


def build(binary, playground=DEFAULT_PLAYGROUND):
    write_chart_scripts()
    write_gallery_scripts()
    with tempfile.TemporaryDirectory() as temp:
        work = Path(temp)
        copy_scripts(work)
        results = render_all(binary, work)
        failed = [n for n, (code, _, _) in results.items() if code != 0]
        if failed:
            sys.exit("These manual scripts do not render: " + ", ".join(failed))
        lines = []
        wanted = set()
        for name, (_, echo, bmp) in sorted(results.items()):
            lines.append(f"{sha256(bmp)}  {name}.bmp")
            (SCRIPTS / f"{name}.echo").write_text(echo)
            png = PICTURES / f"{name}.png"
            png.parent.mkdir(parents=True, exist_ok=True)
            wanted.add(png)
            subprocess.run(["convert", str(bmp), "-strip", "-define",
                            "png:exclude-chunks=date,time", f"PNG24:{png}"], check=True)
        DIGESTS.write_text("\n".join(lines) + "\n")
        for stale in PICTURES.rglob("*.png"):
            if stale not in wanted:
                stale.unlink()
        for stale in SCRIPTS.rglob("*.echo"):
            if stale.with_suffix("").relative_to(SCRIPTS).as_posix() not in results:
                stale.unlink()
    render_html(HTML, playground)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("command", choices=["build"])
    parser.add_argument("--binary", required=True, type=Path)
    parser.add_argument("--playground", default=DEFAULT_PLAYGROUND,
                        help="the address of the playground page that the examples open in "
                             f"(default: {DEFAULT_PLAYGROUND}, beside the manual)")
    args = parser.parse_args()
    build(args.binary.resolve(), args.playground)


if __name__ == "__main__":
    main()
