// The playground page: the editor, the render worker, the picture, the menu and the address.
// Bundled with the editor into app.js by tools/build_playground.sh.
import { Compartment, EditorState, StateEffect, StateField } from "@codemirror/state";
import {
    Decoration,
    EditorView,
    WidgetType,
    drawSelection,
    highlightActiveLine,
    highlightActiveLineGutter,
    hoverTooltip,
    keymap,
    lineNumbers,
} from "@codemirror/view";
import { defaultKeymap, history, historyKeymap } from "@codemirror/commands";
import {
    bmpPixels,
    consoleText,
    decodeBase64Url,
    encodeBase64Url,
    outputName,
    pngScript,
    scriptBytes,
    scriptText,
} from "../support.mjs";

// A render starts this long after typing stops.
const TYPING_PAUSE_MS = 150;
// Larger pictures are refused by the engine before their first row (the page says so). Phones
// take 48-megapixel photos.
const MAX_PIXELS = 50_000_000;
const DEFAULT_SCRIPT = "scripts/examples/glow.txt";
// The manual's pages, where the help on a command word links to.
const MANUAL = new URL("../docs/manual/html/", document.baseURI).href;
// The commands that read the input picture: a script without any of them makes a new picture.
const INPUT_COMMANDS = new Set(["FI", "FB", "FL", "FC", "FG", "MR", "TE", "AM", "AMX", "AMY", "SF", "SE"]);

const $ = (id) => document.getElementById(id);

// What the next render takes besides the text, and what the last one made.
const state = {
    scriptName: null, // the name the echo shows; null: the engine's default
    oneBytePerCharacter: false, // how the text turns back into the script's bytes
    input: null, // {bytes, name, path} of the picture to convert (path: one of the menu's), or null
    bmp: null, // the last picture's file bytes
    bmpScript: null, // the bytes of the script that made it
    bmpName: "plovane.bmp",
    droppedScript: null, // the script a dropped PNG carries
};

// The one-line help of every command word: {syntax, text, href} (scripts/commands.json).
let commandHelp = {};

// The command a word of the script stands for: its capital letters (LightColor is LC).
const commandOf = (word) => (word === "{" || word === "}" ? word : word.replace(/[^A-Z]/g, ""));

function helpNode(word) {
    const help = commandHelp[commandOf(word)];
    if (!help) return null;
    const node = document.createElement("span");
    const syntax = document.createElement("code");
    syntax.textContent = help.syntax;
    const link = document.createElement("a");
    link.href = MANUAL + help.href;
    link.target = "_blank";
    link.rel = "noopener";
    link.textContent = "manual";
    node.append(syntax, ` ${help.text} (`, link, ")");
    return node;
}

// The editor, with the command words the engine reported and the line of its error, its message
// under that line.

const setMarks = StateEffect.define();
const errorMark = Decoration.mark({ class: "cm-plovane-error" });
const errorLine = Decoration.line({ class: "cm-plovane-error-line" });
const commandMark = (word) => Decoration.mark({ class: "cm-plovane-command", word });

class ErrorMessage extends WidgetType {
    constructor(text) {
        super();
        this.text = text;
    }
    eq(other) {
        return other.text === this.text;
    }
    toDOM() {
        const node = document.createElement("div");
        node.className = "cm-plovane-error-message";
        node.textContent = this.text;
        return node;
    }
}

const marks = StateField.define({
    create: () => Decoration.none,
    update(value, transaction) {
        value = value.map(transaction.changes);
        for (const effect of transaction.effects) if (effect.is(setMarks)) value = effect.value;
        return value;
    },
    provide: (field) => EditorView.decorations.from(field),
});

// The command word at a place of the text: {from, to, word}, or null.
function commandAt(editorState, pos) {
    let found = null;
    editorState.field(marks).between(pos, pos, (from, to, value) => {
        if (value.spec.word && from <= pos && pos <= to) found = { from, to, word: value.spec.word };
    });
    return found;
}

const commandTooltip = hoverTooltip((editor, pos) => {
    const command = commandAt(editor.state, pos);
    const node = command && helpNode(command.word);
    if (!node) return null;
    return {
        pos: command.from,
        end: command.to,
        above: true,
        create() {
            const dom = document.createElement("div");
            dom.className = "cm-plovane-help";
            dom.append(node);
            return { dom };
        },
    };
});

// The help of the word at the cursor, for the keyboard as the tooltip is for the mouse.
function showWordHelp(editorState) {
    const command = commandAt(editorState, editorState.selection.main.head);
    const node = command && helpNode(command.word);
    $("word-help").replaceChildren(...(node ? [node] : []));
}

const wrapping = new Compartment();
const theme = new Compartment();
const darkScheme = window.matchMedia("(prefers-color-scheme: dark)");
const editorTheme = (dark) =>
    EditorView.theme(
        {
            "&": { color: "var(--text)", backgroundColor: "var(--page)" },
            ".cm-gutters": { backgroundColor: "var(--page)", color: "#888", borderRight: "1px solid var(--line)" },
            ".cm-activeLine, .cm-activeLineGutter": { backgroundColor: "#8881" },
            ".cm-cursor": { borderLeftColor: "var(--text)" },
        },
        { dark },
    );

let loading = false; // true while a script is put into the editor, which is no edit
const view = new EditorView({
    parent: $("editor"),
    state: EditorState.create({
        doc: "",
        extensions: [
            // Only LF breaks a line, so that a CR stays in the script as the byte it is.
            EditorState.lineSeparator.of("\n"),
            lineNumbers(),
            highlightActiveLineGutter(),
            history(),
            drawSelection(),
            highlightActiveLine(),
            keymap.of([...defaultKeymap, ...historyKeymap]),
            marks,
            commandTooltip,
            wrapping.of(EditorView.lineWrapping),
            theme.of(editorTheme(darkScheme.matches)),
            EditorView.updateListener.of((update) => {
                if (update.docChanged && !loading) scriptEdited();
                if (update.selectionSet || update.docChanged || update.transactions.some((t) => t.effects.length)) {
                    showWordHelp(update.state);
                }
            }),
        ],
    }),
});
darkScheme.addEventListener("change", () => view.dispatch({ effects: theme.reconfigure(editorTheme(darkScheme.matches)) }));
$("wrap-lines").addEventListener("change", (event) => {
    view.dispatch({ effects: wrapping.reconfigure(event.target.checked ? EditorView.lineWrapping : []) });
});

function setText(text) {
    loading = true;
    view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text }, effects: setMarks.of(Decoration.none) });
    loading = false;
}

// Marks the command words (byte spans of the script) and the error's line with its message
// under it, and brings that line into view.
function showMarks(spans, textOffsets, line, message) {
    const doc = view.state.doc;
    const ranges = [];
    const at = (byte) => textOffsets[Math.min(byte, textOffsets.length - 1)];
    for (const span of spans) {
        const from = at(span.offset);
        const to = at(span.offset + span.length);
        if (to > from && to <= doc.length) ranges.push(commandMark(doc.sliceString(from, to)).range(from, to));
    }
    const effects = [];
    if (line > 0) {
        const where = doc.line(Math.min(line, doc.lines));
        ranges.push(errorLine.range(where.from));
        if (where.to > where.from) ranges.push(errorMark.range(where.from, where.to));
        if (message) ranges.push(Decoration.widget({ widget: new ErrorMessage(message), block: true, side: 1 }).range(where.to));
        effects.push(EditorView.scrollIntoView(where.from, { y: "nearest", yMargin: 60 }));
    }
    view.dispatch({ effects: [setMarks.of(Decoration.set(ranges, true)), ...effects] });
}

// Rendering in a worker. Only the newest text waits for a render. A render that newer text makes
// stale is dropped: the threaded engine (on a cross-origin isolated page) is told through its
// cancel flag, which stops it before its next row; the single-threaded one by ending its worker
// and starting a fresh one.

const threaded = globalThis.crossOriginIsolated === true;
const engineFile = threaded ? "plovane-engine-threads.wasm" : "plovane-engine.wasm";
const engineModule = fetch(engineFile)
    .then((response) => {
        if (!response.ok) throw new Error(`${engineFile}: ${response.status}`);
        return response.arrayBuffer();
    })
    .then((bytes) => WebAssembly.compile(bytes));
let worker = null;
let engine = { maxThreads: 1, cancel: null }; // what the worker's engine reported
let running = 0; // the id of the render in flight, 0 when none
let lastId = 0;
let timer = 0;
const pngWanted = new Map(); // PNG requests to the worker: id -> {resolve, reject}
let lastPng = 0;

let generation = 0; // of freshWorker calls: only the newest starts a worker

async function freshWorker() {
    const mine = ++generation;
    if (worker) worker.terminate();
    worker = null;
    for (const { reject } of pngWanted.values()) reject(new Error("the engine was restarted"));
    pngWanted.clear();
    const module = await engineModule;
    if (mine !== generation) return;
    worker = new Worker(new URL("worker.js", import.meta.url), { type: "module" });
    const ready = new Promise((resolve, reject) => {
        worker.onmessage = ({ data }) => {
            if (data.pngId) return pngDone(data);
            if (data.ready === undefined) return finished(data);
            if (!data.ready) return reject(new Error(data.failure));
            const cancel = data.cancel && new Int32Array(data.cancel.buffer, data.cancel.byteOffset, data.cancel.length);
            engine = { maxThreads: data.maxThreads, cancel };
            $("engine").textContent = data.maxThreads > 1 ? `${data.maxThreads} threads` : "1 thread";
            resolve();
        };
    });
    worker.onerror = (event) => finished({ id: running, failure: event.message || "the worker failed" });
    worker.postMessage({ module, threaded });
    return ready;
}
let workerReady = freshWorker();

// The render in flight is stale: stopped through its flag, or with its worker.
function dropRunning() {
    if (!running) return;
    if (engine.cancel) {
        Atomics.store(engine.cancel, running % engine.cancel.length, 1);
    } else {
        workerReady = freshWorker();
    }
    running = 0;
}

// The address follows with the render, not with every key: browsers limit how often a page may
// rewrite it.
function scriptEdited() {
    dropRunning();
    clearTimeout(timer);
    timer = setTimeout(() => {
        writeAddress();
        render();
    }, TYPING_PAUSE_MS);
}

function renderNow() {
    clearTimeout(timer);
    dropRunning();
    render();
}

let pending = null; // what the render in flight was asked, for its marks

async function render() {
    const id = ++lastId;
    const text = view.state.doc.toString();
    const { bytes, textOffsets } = scriptBytes(text, state.oneBytePerCharacter);
    const input = state.input;
    try {
        // A newer worker may be started while this one starts: wait for the newest.
        for (let ready = null; ready !== workerReady; ) {
            ready = workerReady;
            await ready;
        }
    } catch (error) {
        showFailure(String(error));
        return;
    }
    if (id !== lastId) return; // newer text came while the worker was starting
    running = id;
    pending = { textOffsets, text, bytes, input };
    setStatus("rendering…");
    if (engine.cancel) Atomics.store(engine.cancel, id % engine.cancel.length, 0);
    worker.postMessage({
        id,
        request: {
            script: bytes,
            scriptName: state.scriptName,
            input: input?.bytes ?? null,
            inputName: input?.name ?? null,
            threads: engine.maxThreads,
            maxPixels: MAX_PIXELS,
            wantSpans: true,
            cancelSlot: id,
        },
    });
}

function finished({ id, result, milliseconds, failure }) {
    if (!id || id !== running) return;
    running = 0;
    // The text this render was of, for whoever waits for it (the browser test does).
    $("status").dataset.script = pending.text;
    if (failure) {
        // An engine that failed (out of memory, say) is not trusted with the next render.
        showFailure(failure);
        workerReady = freshWorker();
        return;
    }
    const textNow = view.state.doc.toString();
    const message = result.errorMessage ?? (result.exitCode !== 0 ? `the run ended with exit code ${result.exitCode}` : null);
    if (textNow === pending.text) showMarks(result.spans, pending.textOffsets, result.errorLine, message);
    showConsole(consoleText(result.console, result.keyPrompt));
    const picture = bmpPixels(result.bmp);
    if (picture) drawPicture(picture);
    // A run that made no picture leaves the last one, dimmed.
    $("picture").classList.toggle("stale", !picture);
    state.bmp = result.bmp;
    state.bmpScript = pending.bytes;
    state.bmpName = outputName(result.console) ?? "plovane.bmp";
    $("download-bmp").disabled = !result.bmp;
    $("download-png").disabled = !picture;
    const error = $("error");
    const refused = /^Picture too large here \((\d+),(\d+)\)/.exec(result.errorMessage ?? "");
    const readsInput = result.spans.some((span) => INPUT_COMMANDS.has(commandOf(wordOf(pending.bytes, span))));
    showNoInputNote(pending.input && result.exitCode === 0 && !readsInput);
    if (result.exitCode === 0) {
        error.hidden = true;
        const threads = engine.maxThreads;
        setStatus(`done ${result.width} × ${result.height} in ${Math.round(milliseconds)} ms on ${threads} ${threads === 1 ? "thread" : "threads"}`);
        setAdvice(null);
    } else if (refused) {
        error.textContent = result.errorMessage;
        error.hidden = false;
        setStatus(`refused: ${refused[1]} × ${refused[2]} is above the page's limit of ${MAX_PIXELS.toLocaleString("en")} pixels`);
        setAdvice(pending.input
            ? "Convert a smaller picture (or make this one smaller first), or run the script with the program, which has no such limit."
            : "Give the picture a smaller size with S, or run the script with the program, which has no such limit.");
    } else {
        const where = result.errorLine > 0 ? `line ${result.errorLine}: ` : "";
        error.textContent = where + message;
        error.hidden = false;
        setStatus(result.errorLine > 0 ? `error on line ${result.errorLine}: ${message}` : `error: ${message}`);
        setAdvice(result.errorLine > 0
            ? ["Mend the marked line; ", manualLink("messages.html", "Messages"), " in the manual says what each message means."]
            : ["See ", manualLink("messages.html", "Messages"), " in the manual for what the message means."]);
    }
}

// The letters of a command word in the script's bytes.
function wordOf(bytes, span) {
    return String.fromCharCode(...bytes.subarray(span.offset, span.offset + span.length));
}

function manualLink(page, text) {
    const link = document.createElement("a");
    link.href = MANUAL + page;
    link.target = "_blank";
    link.rel = "noopener";
    link.textContent = text;
    return link;
}

// The console panel: closed, it shows the last line.
function showConsole(text) {
    $("console").textContent = text;
    const lines = text.split("\n").filter((line) => line.trim() !== "");
    $("console-last").textContent = lines.length ? lines[lines.length - 1].trim() : "";
}

function showFailure(message) {
    $("error").textContent = message;
    $("error").hidden = false;
    setStatus(`error: the engine failed (${message})`);
    setAdvice("Reload the page; if it fails again, run the script with the program.");
}

function setStatus(text) {
    $("status").textContent = text;
}

// What the user can do about the state shown: a text, or a list of texts and nodes.
function setAdvice(advice) {
    const node = $("advice");
    node.hidden = !advice;
    node.replaceChildren(...(advice ? [advice].flat() : []));
}

// A dropped picture that the script never reads: the conversion scripts of the menu are offered.
function showNoInputNote(show) {
    $("no-input-note").hidden = !show;
    if (!show) return;
    const list = $("conversion-scripts");
    if (list.childElementCount) return;
    for (const entry of menu.filter((e) => e.input && e.path.startsWith("scripts/examples/convert/"))) {
        const button = document.createElement("button");
        button.type = "button";
        button.textContent = entry.name;
        button.addEventListener("click", async () => {
            await openScript(await fetchBytes(entry.path), entry.name, null, entry.path, true);
        });
        list.append(button);
    }
}

// The picture: fitted to its box, or zoomed (1:1 and beyond, pixels sharp) and moved by
// dragging; the wheel zooms about the pointer.

const zoom = { fitted: true, scale: 1 };

function drawPicture({ width, height, rgba }) {
    const canvas = $("picture");
    canvas.width = width;
    canvas.height = height;
    canvas.getContext("2d").putImageData(new ImageData(rgba, width, height), 0, 0);
    $("size").textContent = `${width} × ${height}`;
    applyZoom();
}

function fittedScale() {
    const canvas = $("picture");
    return canvas.width ? canvas.getBoundingClientRect().width / canvas.width : 1;
}

function applyZoom() {
    const canvas = $("picture");
    const box = $("picture-box");
    box.classList.toggle("fit", zoom.fitted);
    box.classList.toggle("zoomed", !zoom.fitted);
    canvas.style.width = zoom.fitted ? "" : `${canvas.width * zoom.scale}px`;
    canvas.style.height = zoom.fitted ? "" : `${canvas.height * zoom.scale}px`;
    canvas.classList.toggle("sharp", !zoom.fitted && zoom.scale >= 1);
    const shown = zoom.fitted ? fittedScale() : zoom.scale;
    $("zoom-level").textContent = `${zoom.fitted ? "fitted, " : ""}${Math.round(shown * 1000) / 10}%`;
    $("zoom-toggle").textContent = zoom.fitted ? "1:1" : "Fit";
    $("zoom-toggle").setAttribute("aria-pressed", String(!zoom.fitted));
}

$("zoom-toggle").addEventListener("click", () => {
    zoom.fitted = !zoom.fitted;
    zoom.scale = 1;
    applyZoom();
});
window.addEventListener("resize", () => zoom.fitted && applyZoom());

$("picture-box").addEventListener(
    "wheel",
    (event) => {
        const canvas = $("picture");
        if (!canvas.width) return;
        event.preventDefault();
        const box = $("picture-box");
        const before = zoom.fitted ? fittedScale() : zoom.scale;
        const after = Math.min(64, Math.max(0.01, before * (event.deltaY < 0 ? 1.25 : 0.8)));
        const place = box.getBoundingClientRect();
        const x = event.clientX - place.left;
        const y = event.clientY - place.top;
        // The picture's point under the pointer stays there.
        const pointX = (box.scrollLeft + x) / before;
        const pointY = (box.scrollTop + y) / before;
        zoom.fitted = false;
        zoom.scale = after;
        applyZoom();
        box.scrollLeft = pointX * after - x;
        box.scrollTop = pointY * after - y;
    },
    { passive: false },
);

{
    const box = $("picture-box");
    let drag = null;
    box.addEventListener("pointerdown", (event) => {
        if (zoom.fitted || event.button !== 0) return;
        drag = { x: event.clientX, y: event.clientY, left: box.scrollLeft, top: box.scrollTop };
        box.setPointerCapture(event.pointerId);
        box.classList.add("dragging");
    });
    box.addEventListener("pointermove", (event) => {
        if (!drag) return;
        box.scrollLeft = drag.left - (event.clientX - drag.x);
        box.scrollTop = drag.top - (event.clientY - drag.y);
    });
    const end = () => {
        drag = null;
        box.classList.remove("dragging");
    };
    box.addEventListener("pointerup", end);
    box.addEventListener("pointercancel", end);
}

// The address: #s= the script's bytes in base64url (no padding), &n= its name, &p= a picture of
// the menu that it converts.

function writeAddress() {
    const { bytes } = scriptBytes(view.state.doc.toString(), state.oneBytePerCharacter);
    let address = "#s=" + encodeBase64Url(bytes);
    if (state.scriptName) address += "&n=" + encodeURIComponent(state.scriptName);
    if (state.input?.path) address += "&p=" + encodeURIComponent(state.input.path);
    window.history.replaceState(null, "", address);
}

function readAddress() {
    const fields = new Map();
    for (const part of location.hash.replace(/^#/, "").split("&")) {
        const equals = part.indexOf("=");
        if (equals > 0) fields.set(part.slice(0, equals), part.slice(equals + 1));
    }
    if (!fields.has("s")) return null;
    const bytes = decodeBase64Url(fields.get("s"));
    if (bytes == null) return null;
    const name = fields.has("n") ? decodeURIComponent(fields.get("n")) : null;
    // Only a picture of the menu: an address cannot make the page fetch anything else.
    const wanted = fields.has("p") ? decodeURIComponent(fields.get("p")) : null;
    const picture = menu.some((e) => e.input === wanted) ? wanted : null;
    return { bytes, name, picture };
}

// Share: the address that opens this script, copied (and shown, where the clipboard is closed).
$("share").addEventListener("click", async () => {
    writeAddress();
    const address = location.href;
    const label = $("share-note").firstChild;
    $("share-address").value = address;
    label.textContent = "Copy this link: ";
    $("share-note").hidden = false;
    $("share-address").select();
    try {
        await navigator.clipboard.writeText(address);
        label.textContent = "Link copied: ";
    } catch {}
});

// The menu: every example and every script of the manual, with the pictures conversions read.

let menu = [];

async function loadMenu() {
    const index = await (await fetch("scripts/index.json")).json();
    const select = $("scripts");
    for (const group of index.groups) {
        const optgroup = document.createElement("optgroup");
        optgroup.label = group.title;
        for (const entry of group.scripts) {
            const option = document.createElement("option");
            option.value = entry.path;
            option.textContent = entry.input ? `${entry.name} (converts ${basename(entry.input)})` : entry.name;
            optgroup.append(option);
            menu.push(entry);
        }
        select.append(optgroup);
    }
}

const basename = (path) => path.slice(path.lastIndexOf("/") + 1);

async function fetchBytes(path) {
    const response = await fetch(path);
    if (!response.ok) throw new Error(`${path}: ${response.status}`);
    return new Uint8Array(await response.arrayBuffer());
}

// Puts a script into the editor and renders it: over the menu's picture at picturePath, over no
// picture (picturePath ""), or over the picture there is (keepInput).
async function openScript(bytes, name, picturePath, menuPath = "", keepInput = false) {
    // A link to a conversion script of the menu holds only the script: its picture is known here.
    if (picturePath == null && !keepInput) {
        const encoded = encodeBase64Url(bytes);
        const entry = menu.find((e) => e.s === encoded);
        if (entry) {
            picturePath = entry.input;
            name ??= entry.name;
        }
    }
    const { text, oneBytePerCharacter } = scriptText(bytes);
    state.scriptName = name;
    state.oneBytePerCharacter = oneBytePerCharacter;
    if (keepInput) {
        // The picture stays.
    } else if (picturePath) {
        try {
            setInput({ bytes: await fetchBytes(picturePath), name: basename(picturePath), path: picturePath });
        } catch (error) {
            showFailure(String(error));
            setInput(null);
        }
    } else {
        setInput(null);
    }
    setText(text);
    $("scripts").value = menu.some((e) => e.path === menuPath) ? menuPath : "";
    writeAddress();
    renderNow();
}

$("scripts").addEventListener("change", async (event) => {
    const entry = menu.find((e) => e.path === event.target.value);
    if (!entry) return;
    await openScript(await fetchBytes(entry.path), entry.name, entry.input ?? "", entry.path);
});

// A picture to convert: dropped on the page or chosen. Its bytes go to the engine as they are,
// which reads BMP, PNG and JPEG as the program does. A PNG that carries its script offers it.

function setInput(input) {
    state.input = input;
    $("input-status").hidden = !input;
    $("input-name").textContent = input ? `converting ${input.name}` : "";
    state.droppedScript = input && !input.path ? pngScript(input.bytes) : null;
    $("png-script-note").hidden = !state.droppedScript;
}

async function takePicture(file) {
    setInput({ bytes: new Uint8Array(await file.arrayBuffer()), name: file.name });
    writeAddress();
    renderNow();
}

$("open-png-script").addEventListener("click", () => {
    const script = state.droppedScript;
    if (!script) return;
    $("png-script-note").hidden = true;
    const name = state.input ? state.input.name.replace(/\.[^.]*$/, "") + ".txt" : null;
    openScript(script, name, null, "", true);
});

$("picture-file").addEventListener("change", (event) => {
    if (event.target.files[0]) takePicture(event.target.files[0]);
    event.target.value = "";
});
$("input-clear").addEventListener("click", () => {
    setInput(null);
    writeAddress();
    renderNow();
});
document.addEventListener("dragover", (event) => {
    event.preventDefault();
    $("drop-zone").hidden = false;
});
document.addEventListener("dragleave", (event) => {
    if (event.relatedTarget == null) $("drop-zone").hidden = true;
});
document.addEventListener("drop", (event) => {
    event.preventDefault();
    $("drop-zone").hidden = true;
    const file = event.dataTransfer.files[0];
    if (file) takePicture(file);
});

// Downloads: the program's own bytes as BMP, and the PNG the program writes, the script in its
// text chunk, made by the engine.

function download(blob, name) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

function pngDone({ pngId, png, failure }) {
    const wanted = pngWanted.get(pngId);
    if (!wanted) return;
    pngWanted.delete(pngId);
    if (png) wanted.resolve(png);
    else wanted.reject(new Error(failure ?? "the PNG could not be made"));
}

async function makePng(bmp, script) {
    await workerReady;
    const pngId = ++lastPng;
    const made = new Promise((resolve, reject) => pngWanted.set(pngId, { resolve, reject }));
    worker.postMessage({ pngId, bmp, script });
    return made;
}

$("download-bmp").addEventListener("click", () => {
    if (state.bmp) download(new Blob([state.bmp], { type: "image/bmp" }), state.bmpName);
});
$("download-png").addEventListener("click", async () => {
    if (!state.bmp) return;
    const name = state.bmpName.replace(/\.bmp$/i, "") + ".png";
    try {
        download(new Blob([await makePng(state.bmp, state.bmpScript)], { type: "image/png" }), name);
    } catch (error) {
        setAdvice(`The PNG could not be made: ${error.message}. The BMP download works.`);
    }
});

window.addEventListener("hashchange", () => {
    const shared = readAddress();
    if (!shared) return;
    const { bytes } = scriptBytes(view.state.doc.toString(), state.oneBytePerCharacter);
    if (encodeBase64Url(bytes) === encodeBase64Url(shared.bytes) && shared.name === state.scriptName) return;
    openScript(shared.bytes, shared.name, shared.picture);
});

async function start() {
    $("max-pixels").textContent = MAX_PIXELS.toLocaleString("en");
    applyZoom();
    const help = fetch("scripts/commands.json")
        .then((response) => response.json())
        .then((table) => (commandHelp = table))
        .catch(() => {});
    await loadMenu().catch((error) => showFailure(`the menu could not be loaded: ${error}`));
    await help;
    const shared = readAddress();
    if (shared) {
        await openScript(shared.bytes, shared.name, shared.picture);
    } else {
        const entry = menu.find((e) => e.path === DEFAULT_SCRIPT) ?? menu[0];
        if (entry) await openScript(await fetchBytes(entry.path), entry.name, entry.input ?? "", entry.path);
    }
}

start();
