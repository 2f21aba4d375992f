// The manual's one script: a copy button on every script and the search over the manual's text
// (the index is search-index.js, written with the pages). Without it the pages still read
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

  // Words are runs of letters and digits; a query's word matches every word it begins, and a
  // plural matches its singular ("rings" finds "ring").
  function words(text) {
    return text.toLowerCase().split(/[^a-z0-9\u00c0-\u024f]+/).filter(function (w) {
      return w.length > 0;
    });
  }

  function stem(word) {
    return word.length > 3 && /[^s]s$/.test(word) ? word.slice(0, -1) : word;
  }

  function count(tokens, word) {
    var n = 0;
    for (var i = 0; i < tokens.length; i++) if (tokens[i].lastIndexOf(word, 0) === 0) n++;
    return n;
  }

  // How much an entry's kind counts: the commands (and the distributions' functions and the
  // program's options) first, then the other sections of the command pages, then every other
  // section, and the messages last.
  function weight(entry) {
    if (entry.kind === "command" || entry.kind === "function") return 3;
    if (entry.kind === "option") return 1.2;
    if (entry.kind === "message") return 0.5;
    return /^cmd-/.test(entry.href) ? 2 : 1;
  }

  // Entries are prepared once: their title's and text's words.
  function prepare(index) {
    return index.map(function (entry) {
      var title = words(entry.title);
      return {entry: entry, title: title, name: entry.kind === "command" ? title[0] : "",
              summary: words(entry.text), body: words(entry.body || entry.text)};
    });
  }

  // An entry matches when every word of the query is in its title or text. Its score adds, for
  // every word, most for a command's own name, much for the title (more where it begins it), less
  // for the one-line summary (a command's description, a section's first words) and a little for
  // every time the text has it, up to a bound; the kind's weight multiplies it.
  function search(prepared, query) {
    var wanted = words(query).map(stem);
    if (wanted.length === 0) return [];
    var found = [];
    prepared.forEach(function (item) {
      var score = 0;
      for (var i = 0; i < wanted.length; i++) {
        var inTitle = count(item.title, wanted[i]), inBody = count(item.body, wanted[i]);
        if (inTitle + inBody === 0) return;
        if (item.name === wanted[i]) score += 100;
        // A title that begins with the word is about it.
        if (item.title.length > 0 && item.title[0].lastIndexOf(wanted[i], 0) === 0) score += 6;
        score += (inTitle > 0 ? 12 : 0) + (count(item.summary, wanted[i]) > 0 ? 6 : 0) +
                 Math.min(inBody, 4);
      }
      found.push({entry: item.entry, score: score * weight(item.entry)});
    });
    found.sort(function (a, b) { return b.score - a.score; });
    return found.slice(0, 30).map(function (f) { return f.entry; });
  }

  function setUpSearch() {
    var input = document.getElementById("search");
    var list = document.getElementById("search-results");
    if (!input || !list) return;
    input.hidden = false;
    var prepared = prepare(window.plovaneSearch || []);
    input.addEventListener("input", function () {
      list.textContent = "";
      var results = search(prepared, input.value);
      results.forEach(function (entry) {
        var item = document.createElement("li");
        var link = document.createElement("a");
        link.href = entry.href;
        var title = document.createElement(entry.kind === "section" ? "span" : "code");
        title.textContent = entry.title;
        link.appendChild(title);
        var kind = document.createElement("span");
        kind.className = "kind";
        kind.textContent = entry.kind === "section" ? entry.page : entry.kind;
        item.appendChild(link);
        item.appendChild(kind);
        item.appendChild(document.createTextNode(" " + entry.text));
        list.appendChild(item);
      });
      if (results.length === 0 && input.value.trim() !== "") {
        var none = document.createElement("li");
        none.textContent = "Nothing in the manual matches.";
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

  // node reaches the search without a page (the manual's tests).
  if (typeof module !== "undefined") module.exports = {prepare: prepare, search: search};
  if (typeof document === "undefined") return;
  document.addEventListener("DOMContentLoaded", function () {
    addCopyButtons();
    setUpSearch();
  });
})();
