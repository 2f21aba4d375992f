// The manual's one script: a copy button on every script and the search over the commands and
// messages (the index is search-index.js, written with the pages). Without it the pages still read
// as they are.
(function () {
  "use strict";

  function copyText(text, button) {
    function done(label) {
      button.textContent = label;
      setTimeout(function () { button.textContent = "Copy"; }, 1500);
    }
    if (navigator.clipboard && window.isSecureContext) {
      navigator.clipboard.writeText(text).then(function () { done("Copied"); },
                                               function () { done("Not copied"); });
      return;
    }
    // Pages opened from a file have no clipboard interface: copy through a selected text area.
    var area = document.createElement("textarea");
    area.value = text;
    area.setAttribute("readonly", "");
    area.style.position = "fixed";
    area.style.opacity = "0";
    document.body.appendChild(area);
    area.select();
    var copied = false;
    try { copied = document.execCommand("copy"); } catch (e) { copied = false; }
    document.body.removeChild(area);
    done(copied ? "Copied" : "Not copied");
  }

  function addCopyButtons() {
    document.querySelectorAll("pre > code").forEach(function (code) {
      var pre = code.parentNode;
      if (pre.classList.contains("console") || pre.querySelector("button.copy")) return;
      var button = document.createElement("button");
      button.type = "button";
      button.className = "copy";
      button.textContent = "Copy";
      button.setAttribute("aria-label", "Copy this script");
      button.addEventListener("click", function () { copyText(code.textContent, button); });
      pre.classList.add("copyable");
      pre.appendChild(button);
    });
  }

  function words(text) {
    return text.toLowerCase().split(/\s+/).filter(function (w) { return w.length > 0; });
  }

  // An entry matches when every word of the query is in its title or text; a command whose name
  // is the first word comes first, then entries whose title starts with it.
  function search(query) {
    var index = window.plovaneSearch || [];
    var wanted = words(query);
    if (wanted.length === 0) return [];
    var first = wanted[0];
    var found = [];
    index.forEach(function (entry) {
      var title = entry.title.toLowerCase(), hay = title + " " + entry.text.toLowerCase();
      for (var i = 0; i < wanted.length; i++) if (hay.indexOf(wanted[i]) < 0) return;
      var name = title.split(" ")[0];
      var rank = name === first ? 0 : title.indexOf(first) === 0 ? 1 : title.indexOf(first) >= 0 ? 2 : 3;
      found.push({entry: entry, rank: rank});
    });
    found.sort(function (a, b) { return a.rank - b.rank; });
    return found.slice(0, 30).map(function (f) { return f.entry; });
  }

  function setUpSearch() {
    var input = document.getElementById("search");
    var list = document.getElementById("search-results");
    if (!input || !list) return;
    input.hidden = false;
    input.addEventListener("input", function () {
      list.textContent = "";
      var results = search(input.value);
      results.forEach(function (entry) {
        var item = document.createElement("li");
        var link = document.createElement("a");
        link.href = entry.href;
        var title = document.createElement("code");
        title.textContent = entry.title;
        link.appendChild(title);
        var kind = document.createElement("span");
        kind.className = "kind";
        kind.textContent = entry.kind;
        item.appendChild(link);
        item.appendChild(kind);
        item.appendChild(document.createTextNode(" " + entry.text));
        list.appendChild(item);
      });
      if (results.length === 0 && input.value.trim() !== "") {
        var none = document.createElement("li");
        none.textContent = "No command or message matches.";
        list.appendChild(none);
      }
      list.hidden = input.value.trim() === "";
    });
    input.addEventListener("keydown", function (event) {
      if (event.key === "Escape") { input.value = ""; list.hidden = true; }
      if (event.key === "Enter") {
        var first = list.querySelector("a");
        if (first) window.location.href = first.getAttribute("href");
      }
    });
  }

  document.addEventListener("DOMContentLoaded", function () {
    addCopyButtons();
    setUpSearch();
  });
})();
