// The playground page: the editor, the render worker, the picture, the menu and the address.
// Bundled with the editor into app.js by tools/build_playground.sh.
import { EditorState, StateEffect, StateField } from "@codemirror/state";
import {
    Decoration,
    EditorView,
    drawSelection,
    highlightActiveLine,
    highlightActiveLineGutter,
    keymap,
    lineNumbers,
} from "@codemirror/view";
import { defaultKeymap, history, historyKeymap } from "@codemirror/commands";
import { bmpPixels, decodeBase64Url, encodeBase64Url, outputName, scriptBytes, scriptText } from "../support.mjs";

// A render starts this long after typing stops.
const TYPING_PAUSE_MS = 150;
// Larger pictures are refused by the engine before their first row (the page says so).
// Phones take 48-megapixel photos.
const MAX_PIXELS = 50_000_000;
const DEFAULT_SCRIPT = "scripts/examples/glow.txt";

const $ = (id) => document.getElementById(id);

// What the next render takes besides the text.
const state = {
    scriptName: null, // the name the echo shows; null: the engine's default
    oneBytePerCharacter: false, // how the text turns back into the script's bytes
    input: null, // {bytes, name, path} of the picture to convert (path: one of the menu's), or null
    bmp: null, // the last picture's file bytes
    bmpName: "plovane.bmp",
};

// The editor, with the command words the engine reported and the line of its error.

const setMarks = StateEffect.define();
const commandMark = Decoration.mark({ class: "cm-plovane-command" });
const errorMark = Decoration.mark({ class: "cm-plovane-error" });
const errorLine = Decoration.line({ class: "cm-plovane-error-line" });

const marks = StateField.define({
    create: () => Decoration.none,
    update(value, transaction) {
        value = value.map(transaction.changes);
        for (const effect of transaction.effects) if (effect.is(setMarks)) value = effect.value;
        return value;
    },
    provide: (field) => EditorView.decorations.from(field),
});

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
            EditorView.updateListener.of((update) => {
                if (update.docChanged && !loading) scriptEdited();
            }),
        ],
    }),
});

function setText(text) {
    loading = true;
    view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text }, effects: setMarks.of(Decoration.none) });
    loading = false;
}

// Marks the command words (byte spans of the script) and the error's line.
function showMarks(spans, textOffsets, line) {
    const doc = view.state.doc;
    const ranges = [];
    const at = (byte) => textOffsets[Math.min(byte, textOffsets.length - 1)];
    for (const span of spans) {
        const from = at(span.offset);
        const to = at(span.offset + span.length);
        if (to > from && to <= doc.length) ranges.push(commandMark.range(from, to));
    }
    if (line > 0) {
        const where = doc.line(Math.min(line, doc.lines));
        ranges.push(errorLine.range(where.from));
        if (where.to > where.from) ranges.push(errorMark.range(where.from, where.to));
    }
    view.dispatch({ effects: setMarks.of(Decoration.set(ranges, true)) });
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

let generation = 0; // of freshWorker calls: only the newest starts a worker

async function freshWorker() {
    const mine = ++generation;
    if (worker) worker.terminate();
    worker = null;
    const module = await engineModule;
    if (mine !== generation) return;
    worker = new Worker(new URL("worker.js", import.meta.url), { type: "module" });
    const ready = new Promise((resolve, reject) => {
        worker.onmessage = ({ data }) => {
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
    pending = { textOffsets, text };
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
    if (textNow === pending.text) showMarks(result.spans, pending.textOffsets, result.errorLine);
    $("console").textContent = terminalText(new TextDecoder().decode(result.console));
    const picture = bmpPixels(result.bmp);
    if (picture) drawPicture(picture);
    // A run that made no picture leaves the last one, dimmed.
    $("picture").classList.toggle("stale", !picture);
    state.bmp = result.bmp;
    state.bmpName = outputName(result.console) ?? "plovane.bmp";
    $("download-bmp").disabled = !result.bmp;
    $("download-png").disabled = !picture;
    $("size").textContent = picture ? `${picture.width} × ${picture.height}` : "";
    $("time").textContent = `${Math.round(milliseconds)} ms`;
    const error = $("error");
    if (result.exitCode === 0) {
        error.hidden = true;
        setStatus("done");
    } else {
        const where = result.errorLine > 0 ? `line ${result.errorLine}: ` : "";
        error.textContent = where + (result.errorMessage ?? `the run ended with exit code ${result.exitCode}`);
        error.hidden = false;
        setStatus(`error (exit code ${result.exitCode})`);
    }
}

// The console as a terminal shows it: a CR goes back to the start of its line.
function terminalText(text) {
    return text
        .split("\n")
        .map((line) => line.replace(/\r+$/, ""))
        .map((line) => line.slice(line.lastIndexOf("\r") + 1))
        .join("\n");
}

function showFailure(message) {
    $("error").textContent = message;
    $("error").hidden = false;
    setStatus("error: the engine failed");
}

function setStatus(text) {
    $("status").textContent = text;
}

function drawPicture({ width, height, rgba }) {
    const canvas = $("picture");
    canvas.width = width;
    canvas.height = height;
    canvas.getContext("2d").putImageData(new ImageData(rgba, width, height), 0, 0);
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

async function openScript(bytes, name, picturePath, menuPath = "") {
    // A link to a conversion script of the menu holds only the script: its picture is known here.
    if (picturePath == null) {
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
    if (picturePath) {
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
// which reads BMP, PNG and JPEG as the program does.

function setInput(input) {
    state.input = input;
    $("input-status").hidden = !input;
    $("input-name").textContent = input ? `converting ${input.name}` : "";
}

async function takePicture(file) {
    setInput({ bytes: new Uint8Array(await file.arrayBuffer()), name: file.name });
    writeAddress();
    renderNow();
}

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

// Downloads: the program's own bytes as BMP, the canvas as PNG.

function download(blob, name) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

$("download-bmp").addEventListener("click", () => {
    if (state.bmp) download(new Blob([state.bmp], { type: "image/bmp" }), state.bmpName);
});
$("download-png").addEventListener("click", () => {
    $("picture").toBlob((blob) => download(blob, state.bmpName.replace(/\.bmp$/i, "") + ".png"), "image/png");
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
    await loadMenu().catch((error) => showFailure(`the menu could not be loaded: ${error}`));
    const shared = readAddress();
    if (shared) {
        await openScript(shared.bytes, shared.name, shared.picture);
    } else {
        const entry = menu.find((e) => e.path === DEFAULT_SCRIPT) ?? menu[0];
        if (entry) await openScript(await fetchBytes(entry.path), entry.name, entry.input ?? "", entry.path);
    }
}

start();
