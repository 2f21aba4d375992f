"""The manual in a real browser: headless Chromium loads a test page that holds every manual page
in a frame, checks that every picture has a size and every internal link its anchor, that every
script got its copy button and that the search box finds a command and a message, and writes what
it found into its own page, which --dump-dom prints."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import manual

SKIP = 77

TEST_PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>manual check</title></head>
<body>
<pre id="result">not run</pre>
{frames}
<script>
window.addEventListener("load", function () {{
  var out = [], frames = document.querySelectorAll("iframe"), docs = {{}};
  for (var i = 0; i < frames.length; i++) {{
    var name = frames[i].getAttribute("data-page");
    try {{ docs[name] = frames[i].contentDocument; }} catch (e) {{ docs[name] = null; }}
    if (!docs[name] || !docs[name].body) out.push("FAIL " + name + ": not loaded");
  }}
  var images = 0, links = 0;
  for (var name in docs) {{
    var doc = docs[name];
    if (!doc || !doc.body) continue;
    doc.querySelectorAll("img").forEach(function (img) {{
      images++;
      if (!img.complete || img.naturalWidth === 0 || img.naturalHeight === 0)
        out.push("FAIL " + name + ": picture " + img.getAttribute("src") + " has no size");
    }});
    doc.querySelectorAll("div.example pre").forEach(function (pre) {{
      if (!pre.querySelector("button.copy"))
        out.push("FAIL " + name + ": a script has no copy button");
    }});
    doc.querySelectorAll("a[href]").forEach(function (a) {{
      var href = a.getAttribute("href");
      if (/^[a-z]+:/.test(href) || a.classList.contains("playground")) return;
      links++;
      var parts = href.split("#"), target = parts[0] || name, anchor = parts[1];
      if (!(target in docs)) {{ out.push("FAIL " + name + ": link to " + href); return; }}
      if (anchor && docs[target] && !docs[target].getElementById(anchor))
        out.push("FAIL " + name + ": no anchor for " + href);
    }});
  }}
  // The search box of one page: a command by its name, a message by a word of it.
  var searches = 0, doc = docs["index.html"];
  if (doc && doc.getElementById("search")) {{
    [["QL", "cmd-output.html#cmd-QL"], ["nesting", "messages.html#script-errors"]].forEach(
      function (c) {{
        var input = doc.getElementById("search");
        input.value = c[0];
        input.dispatchEvent(new Event("input"));
        var first = doc.querySelector("#search-results a");
        searches++;
        if (!first || first.getAttribute("href") !== c[1])
          out.push("FAIL search for " + c[0] + " finds " +
                   (first ? first.getAttribute("href") : "nothing") + ", not " + c[1]);
      }});
  }} else out.push("FAIL index.html: no search box");
  out.push("CHECKED " + Object.keys(docs).length + " pages " + images + " pictures " +
           links + " links " + searches + " searches");
  document.getElementById("result").textContent = out.join("\\n");
}});
</script>
</body></html>
"""


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


def run(fail):
    browser = find_chromium()
    if browser is None:
        print("chromium is not installed: skipped")
        sys.exit(SKIP)
    pages = sorted(p.name for p in manual.HTML.glob("*.html"))
    frames = "\n".join(
        f'<iframe data-page="{name}" src="{(manual.HTML / name).as_uri()}" width="800" '
        f'height="600"></iframe>' for name in pages)
    with tempfile.TemporaryDirectory() as temp:
        page = Path(temp) / "check.html"
        page.write_text(TEST_PAGE.format(frames=frames))
        command = [browser, "--headless", "--disable-gpu", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update",
                   "--disable-sync", "--disable-dev-shm-usage", "--allow-file-access-from-files",
                   f"--user-data-dir={Path(temp) / 'profile'}", "--virtual-time-budget=10000",
                   "--dump-dom", page.as_uri()]
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")
        dump = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              timeout=120).stdout.decode("utf-8", "replace")
    match = re.search(r'<pre id="result">(.*?)</pre>', dump, re.S)
    if match is None:
        fail("the browser printed no result page")
        return
    result = match.group(1).replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&")
    print(result.splitlines()[-1])
    for line in result.splitlines():
        if line.startswith("FAIL "):
            fail("browser: " + line[5:])
    checked = re.search(r"CHECKED (\d+) pages (\d+) pictures", result)
    if checked is None or int(checked.group(1)) != len(pages) or int(checked.group(2)) == 0:
        fail(f"the browser did not check every page: {result.strip()}")
