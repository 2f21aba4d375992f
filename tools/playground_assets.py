#!/usr/bin/env python3
"""Writes the playground's menu into a folder (web/scripts/ when the playground is built):

  examples/            examples/*.txt
  examples/convert/    examples/convert/*.txt and the sample picture they convert
  manual/              docs/manual/scripts/*.txt and chart/*.txt, with the input pictures that
                       the program cannot make itself (the manual's build makes them too)
  index.json           the menu: groups of entries {name, path, input}, paths relative to the
                       site, input the picture a conversion script reads or absent

The picture photo.bmp, which most of the manual's conversion scripts read, is rendered by the
build afterwards from manual/photo.txt.
"""
import json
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


def main(out):
    if out.exists():
        shutil.rmtree(out)
    (out / "examples" / "convert").mkdir(parents=True)
    (out / "manual" / "chart").mkdir(parents=True)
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

    scripts = [manual.SCRIPTS / f"{name}.txt" for name in manual.script_names()]
    for group, chart in (("Manual", False), ("Manual: the designator chart", True)):
        items = []
        for script in scripts:
            if (script.parent.name == "chart") != chart:
                continue
            folder = "manual/chart" if chart else "manual"
            shutil.copyfile(script, out / folder / script.name)
            items.append(entry(folder, script, manual.input_picture(
                script.relative_to(manual.SCRIPTS).with_suffix("").as_posix())))
        groups.append({"title": group, "scripts": items})
    for name, make in manual.INPUT_PICTURES.items():
        (out / "manual" / name).write_bytes(make())

    (out / "index.json").write_text(json.dumps({"groups": groups}, indent=1) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: playground_assets.py OUT_FOLDER")
    main(Path(sys.argv[1]))
