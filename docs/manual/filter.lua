-- Pandoc filter of the manual. A code block of class "example" with the attribute script="name"
-- becomes the script scripts/name.txt, the console lines the program showed for it
-- (scripts/name.echo), the picture it rendered (pictures/name.png) with the description given in
-- alt="...", and a link that opens the script in the playground (the address given as the
-- metadata "playground", the script's exact bytes in base64url after "#s="). With
-- before="other" (and before-alt, before-caption, caption) the example is shown as the right half
-- of a before-and-after pair. A code block of class "designator-chart" becomes the grid of chart
-- pictures. Both read the files tools/manual.py writes, so the page shows exactly what the
-- program rendered.

local functions = "GEMHRFLIPQSCB"
local directions = "CSHVUTBLR"
local function_names = {
  G = "Gauss", E = "Gauss (E)", M = "mask", H = "hole", R = "ring", F = "falloff",
  L = "logarithmic", I = "ramp down", P = "ramp up", Q = "stepped disc", S = "sine",
  C = "cosine", B = "band",
}
local direction_shapes = {
  C = "measured as the straight distance, round", S = "measured as the larger of the two offsets, square",
  H = "measured across only, a vertical stripe", V = "measured up and down only, a horizontal band",
  U = "measured upward from the light", T = "measured upward from the light",
  B = "measured downward from the light", L = "measured to the left of the light",
  R = "measured to the right of the light",
}

local playground = ""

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

-- Base64url without padding (RFC 4648, section 5).
local alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
local function base64url(bytes)
  local out = {}
  for i = 1, #bytes, 3 do
    local a, b, c = bytes:byte(i, i + 2)
    local n = a * 65536 + (b or 0) * 256 + (c or 0)
    local count = c and 4 or (b and 3 or 2)
    for k = 1, count do
      local shift = 18 - 6 * (k - 1)
      local index = math.floor(n / 2 ^ shift) % 64
      table.insert(out, alphabet:sub(index + 1, index + 1))
    end
  end
  return table.concat(out)
end

local function example_blocks(name, alt)
  if not alt or alt == "" then error("the example " .. name .. " has no alt text") end
  local bytes = read_file("scripts/" .. name .. ".txt")
  local script = bytes:gsub("\n+$", "")
  local echo = read_file("scripts/" .. name .. ".echo"):gsub("[ \n]+$", "")
  return {
    pandoc.Div({pandoc.CodeBlock(script, pandoc.Attr("", {"script"}))},
      pandoc.Attr("", {"example"})),
    pandoc.RawBlock("html", string.format(
      '<div class="rendered"><img src="pictures/%s.png" alt="%s">' ..
      '<p class="open"><a class="playground" data-script="%s" href="%s#s=%s">' ..
      'Open in the playground</a></p>' ..
      '<details><summary>Console</summary><pre class="console">%s</pre></details></div>',
      name, escape(alt), escape(name), escape(playground), base64url(bytes), escape(echo))),
  }
end

local function example(attributes)
  local blocks = example_blocks(attributes.script, attributes.alt)
  if not attributes.before then return blocks end
  local before = example_blocks(attributes.before, attributes["before-alt"])
  local function half(caption, content)
    local body = {pandoc.Para({pandoc.Strong({pandoc.Str(caption)})})}
    for _, block in ipairs(content) do table.insert(body, block) end
    return pandoc.Div(body, pandoc.Attr("", {"half"}))
  end
  return pandoc.Div({
    half(attributes["before-caption"] or "Before", before),
    half(attributes.caption or "After", blocks),
  }, pandoc.Attr("", {"pair"}))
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
      local shape = direction_shapes[d]
      if f == "B" and d == "C" then shape = "the rounded box outline" end
      local alt = string.format("D %s: white light on black shaped by the %s function, %s",
        line, function_names[f], shape)
      table.insert(html, string.format(
        '<td><img src="pictures/%s.png" alt="%s" title="D %s" width="64" height="64"></td>',
        name, escape(alt), escape(line)))
    end
    table.insert(html, "</tr>")
  end
  table.insert(html, "</tbody></table>")
  return pandoc.RawBlock("html", table.concat(html, "\n"))
end

return {
  {
    Meta = function(meta)
      if meta.playground then playground = pandoc.utils.stringify(meta.playground) end
    end,
  },
  {
    CodeBlock = function(block)
      if block.classes:includes("example") then
        return example(block.attributes)
      end
      if block.classes:includes("designator-chart") then
        return chart()
      end
    end,
  },
}
