-- Pandoc filter of the manual. A code block of class "example" with the attribute script="name"
-- becomes the script scripts/name.txt, the console lines the program showed for it
-- (scripts/name.echo) and the picture it rendered (pictures/name.png). A code block of class
-- "designator-chart" becomes the grid of chart pictures. Both read the files tools/manual.py
-- writes, so the page shows exactly what the program rendered.

local functions = "GEMHRFLIPQSCB"
local directions = "CSHVUTBLR"

local function read_file(path)
  local file = io.open(path, "rb")
  if not file then error("missing file: " .. path) end
  local text = file:read("a")
  file:close()
  return text
end

local function escape(text)
  return (text:gsub("&", "&amp;"):gsub("<", "&lt;"):gsub(">", "&gt;"):gsub('"', "&quot;"))
end

local function example(name, alt)
  local script = read_file("scripts/" .. name .. ".txt"):gsub("\n+$", "")
  local echo = read_file("scripts/" .. name .. ".echo"):gsub("[ \n]+$", "")
  return {
    pandoc.Div({pandoc.CodeBlock(script, pandoc.Attr("", {"script"}))},
      pandoc.Attr("", {"example"})),
    pandoc.RawBlock("html", string.format(
      '<div class="rendered"><img src="pictures/%s.png" alt="%s">' ..
      '<details><summary>Console</summary><pre class="console">%s</pre></details></div>',
      name, escape(alt or ("The picture " .. name .. ".txt renders")), escape(echo))),
  }
end

local function chart()
  local html = {'<table class="chart">', "<thead><tr><th></th>"}
  for d in directions:gmatch(".") do
    table.insert(html, string.format('<th><a href="#dir-%s">%s</a></th>', d, d))
  end
  table.insert(html, "</tr></thead><tbody>")
  for f in functions:gmatch(".") do
    table.insert(html, string.format('<tr><th><a href="#fn-%s">%s</a></th>', f, f))
    for d in directions:gmatch(".") do
      local name = "chart/" .. f .. d
      local text = read_file("scripts/" .. name .. ".txt")
      local line = text:match("\nD ([^\n]+)")
      table.insert(html, string.format(
        '<td><img src="pictures/%s.png" alt="D %s" title="D %s" width="64" height="64"></td>',
        name, escape(line), escape(line)))
    end
    table.insert(html, "</tr>")
  end
  table.insert(html, "</tbody></table>")
  return pandoc.RawBlock("html", table.concat(html, "\n"))
end

function CodeBlock(block)
  if block.classes:includes("example") then
    return example(block.attributes.script, block.attributes.alt)
  end
  if block.classes:includes("designator-chart") then
    return chart()
  end
end
