// The engine built to WebAssembly, as the command line runs it: a script and an optional input
// picture in, the picture file's bytes and the console's bytes out. Runs in node and in a browser
// worker (one render at a time; a render holds its thread until it ends).
//
//   import { createPlovane } from "./plovane.mjs";
//   const plovane = await createPlovane();
//   const { bmp, console, exitCode } = plovane.render({ script: "BC 20,30,90\n" });
import createPlovaneEngine from "./plovane-engine.mjs";

// The words plovane_web_render hands back, in this order (web/src/engine_entry.cpp).
const BMP = 0;
const BMP_SIZE = 1;
const WIDTH = 2;
const HEIGHT = 3;
const CONSOLE = 4;
const CONSOLE_SIZE = 5;
const EXIT_CODE = 6;
const ERROR_LINE = 7;
const ERROR_MESSAGE = 8;
const SPANS = 9;
const SPAN_COUNT = 10;
const KEY_PROMPT = 11;

const ENGINE_FILE = "plovane-engine.wasm";

// The engine's compiled code: a browser fetches it beside this file, node reads it from there.
// node 20 has fetch but cannot fetch a file path, so the module is never left to find it itself.
export async function loadEngineModule() {
    const url = new URL(ENGINE_FILE, import.meta.url);
    let bytes;
    if (url.protocol === "file:") {
        const { readFile } = await import("node:fs/promises");
        bytes = await readFile(url);
    } else {
        const response = await fetch(url);
        if (!response.ok) throw new Error(`${ENGINE_FILE}: ${response.status} ${response.statusText}`);
        bytes = await response.arrayBuffer();
    }
    return WebAssembly.compile(bytes);
}

// Resolves to an engine. options.module: a WebAssembly.Module from loadEngineModule() (a page
// compiles it once and hands it to each fresh worker); without it, the module is loaded here.
export async function createPlovane(options = {}) {
    const module = options.module ?? (await loadEngineModule());
    const engine = await createPlovaneEngine({
        instantiateWasm(imports, receiveInstance) {
            WebAssembly.instantiate(module, imports).then((instance) => receiveInstance(instance, module));
            return {};
        },
        print() {},
        printErr() {},
    });
    return new Plovane(engine);
}

const encoder = new TextEncoder();
const decoder = new TextDecoder();

class Plovane {
    constructor(engine) {
        this.engine_ = engine;
        this.version = this.cString_(engine._plovane_version());
    }

    // request: {script, scriptName, input, inputName, threads, maxPixels, wantSpans}. script is a
    // string (sent as UTF-8) or a Uint8Array of the script's bytes, or null for a script that
    // could not be read; input the bytes of an input picture file, or absent. Returns {bmp, width,
    // height, console, exitCode, errorLine, errorMessage, keyPrompt, spans}: bmp the picture
    // file's bytes or null, console the console's bytes, spans the command words as
    // {offset, length, line} in bytes of the script (with wantSpans).
    render(request) {
        const engine = this.engine_;
        const script = typeof request.script === "string" ? encoder.encode(request.script) : request.script;
        const held = [];
        const copy = (bytes) => {
            if (bytes == null) return 0;
            const pointer = engine._malloc(Math.max(1, bytes.length));
            engine.HEAPU8.set(bytes, pointer);
            held.push(pointer);
            return pointer;
        };
        const text = (string) => (string == null ? 0 : copy(encoder.encode(string + "\0")));
        let words = 0;
        try {
            words = engine._plovane_web_render(
                copy(script),
                script?.length ?? 0,
                text(request.scriptName),
                copy(request.input),
                request.input?.length ?? 0,
                text(request.inputName),
                request.threads ?? 1,
                0,
                request.maxPixels ?? 0,
                request.wantSpans ? 1 : 0,
            );
            if (words === 0) throw new Error("the engine is out of memory");
            return this.result_(words >>> 2);
        } finally {
            if (words !== 0) engine._plovane_web_free(words);
            for (const pointer of held) engine._free(pointer);
        }
    }

    result_(at) {
        const word = (index) => this.engine_.HEAPU32[at + index];
        const bytes = (pointer, size) => (pointer === 0 ? null : this.engine_.HEAPU8.slice(pointer, pointer + size));
        const spans = [];
        const spanWords = word(SPANS) >>> 2;
        for (let i = 0; i < word(SPAN_COUNT); ++i) {
            const [offset, length, line] = this.engine_.HEAP32.subarray(spanWords + 3 * i, spanWords + 3 * i + 3);
            spans.push({ offset, length, line });
        }
        return {
            bmp: bytes(word(BMP), word(BMP_SIZE)),
            width: word(WIDTH) | 0,
            height: word(HEIGHT) | 0,
            console: bytes(word(CONSOLE), word(CONSOLE_SIZE)) ?? new Uint8Array(0),
            exitCode: word(EXIT_CODE) | 0,
            errorLine: word(ERROR_LINE) | 0,
            errorMessage: word(ERROR_MESSAGE) === 0 ? null : this.cString_(word(ERROR_MESSAGE)),
            keyPrompt: word(KEY_PROMPT) !== 0,
            spans,
        };
    }

    cString_(pointer) {
        const heap = this.engine_.HEAPU8;
        const end = heap.indexOf(0, pointer);
        return decoder.decode(heap.subarray(pointer, end));
    }
}
