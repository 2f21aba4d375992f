#!/usr/bin/env python3
"""Writes the playground's menu into a folder (web/scripts/ when the playground is built):

  examples/            examples/*.txt
  examples/convert/    examples/convert/*.txt and the sample picture they convert
  manual/              docs/manual/scripts/**/*.txt, with the input pictures that the program
                       cannot make itself (the manual's build makes them too)
  index.json           the menu: groups of entries {name, path, input, s}, paths relative to the
                       site; input the picture a conversion script reads, s its script's bytes
                       in base64url (both absent for a script that makes a new picture)
  commands.json        the editor's help: for every command word its syntax, its one-line
                       description from the manual's quick reference and its manual section

The picture photo.bmp, which most of the manual's conversion scripts read, is rendered by the
build afterwards from manual/photo.txt.
"""
import base64
import json
import re
import shutil
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tools"))
import manual  # noqa: E402

EXAMPLES = ROOT / "examples"


def entry(folder, script, input_name=None):
    item = {"name": script.name, "path": f"scripts/{folder}/{script.name}"}
    if input_name is not None:
        item["input"] = f"scripts/{folder}/{input_name}"
    return item


# The commands of a quick reference row's first cell: [`NM`](href) [`RM`](href), or the braces.
COMMAND_LINK = re.compile(r"\[`([^\]]+)`\]\(([^)]+)\)")


def plain(markdown):
    """The text of a table cell without its Markdown marks."""
    return re.sub(r"[`*]", "", markdown).replace("\\|", "|").strip()


def command_help():
    """{command: {syntax, text, href}} from the quick reference's tables (a command, its syntax,
    perhaps its default, what it does), hrefs relative to the manual's pages."""
    commands = {}
    for line in (manual.MANUAL / "reference.md").read_text().splitlines():
        cells = [c.strip() for c in re.split(r"(?<!\\)\|", line)[1:-1]]
        if len(cells) < 3 or not line.startswith("| [`"):
            continue
        for name, href in COMMAND_LINK.findall(cells[0]):
            names = ["{", "}"] if name == "{` `}" else [name]
            for one in names:
                commands.setdefault(one, {"syntax": plain(cells[1]), "text": plain(cells[-1]),
                                          "href": href})
    return commands


def main(out):
    if out.exists():
        shutil.rmtree(out)
    (out / "examples" / "convert").mkdir(parents=True)
    (out / "manual").mkdir(parents=True)
    groups = []

    examples = sorted(EXAMPLES.glob("*.txt"))
    for script in examples:
        shutil.copyfile(script, out / "examples" / script.name)
    groups.append({"title": "Examples", "scripts": [entry("examples", s) for s in examples]})

    conversions = sorted(EXAMPLES.glob("convert/*.txt"))
    for script in conversions:
        shutil.copyfile(script, out / "examples" / "convert" / script.name)
    shutil.copyfile(EXAMPLES / "convert" / "sample.bmp", out / "examples" / "convert" / "sample.bmp")
    # scene.txt renders the sample picture itself; the others convert it.
    groups.append({"title": "Conversion examples", "scripts": [
        entry("examples/convert", s, None if s.stem == "scene" else "sample.bmp")
        for s in conversions]})

    # The manual's scripts keep their folders (the gallery, the designator chart). A gallery
    # script converts the sample picture of examples/convert/; the others read theirs beside them.
    titles = {"": "Manual", "gallery": "Manual: the gallery", "chart": "Manual: the designator chart"}
    manual_groups = {}
    for name in manual.script_names():
        folder = Path(name).parent.as_posix()
        folder = "" if folder == "." else folder
        target = out / "manual" / folder
        target.mkdir(parents=True, exist_ok=True)
        script = manual.SCRIPTS / f"{name}.txt"
        shutil.copyfile(script, target / script.name)
        source = manual.input_picture(name)
        item = entry(f"manual/{folder}".rstrip("/"), script)
        if source is not None:
            item["input"] = (f"scripts/examples/convert/{source}" if folder == "gallery"
                             else f"scripts/manual/{folder + '/' if folder else ''}{source}")
        manual_groups.setdefault(folder, []).append(item)
    for folder in sorted(manual_groups, key=lambda f: (f != "", f != "gallery", f)):
        groups.append({"title": titles.get(folder, f"Manual: {folder}"),
                       "scripts": manual_groups[folder]})
    for name, make in manual.INPUT_PICTURES.items():
        (out / "manual" / name).write_bytes(make())

    # A link to a conversion script holds only the script: the page finds its picture by the
    # script's bytes, written here as the address writes them.
    for group in groups:
        for item in group["scripts"]:
            if "input" in item:
                item["s"] = base64.urlsafe_b64encode((out.parent / item["path"]).read_bytes()
                                                     ).decode("ascii").rstrip("=")

    (out / "index.json").write_text(json.dumps({"groups": groups}, indent=1) + "\n")
    (out / "commands.json").write_text(json.dumps(command_help(), indent=1, sort_keys=True,
                                                  ensure_ascii=False) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: playground_assets.py OUT_FOLDER")
    main(Path(sys.argv[1]))
