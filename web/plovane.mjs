// The engine built to WebAssembly, as the command line runs it: a script and an optional input
// picture in, the picture file's bytes and the console's bytes out. Runs in node and in a browser
// worker (one render at a time; a render holds its thread until it ends). The threaded engine
// runs only in a cross-origin isolated page's worker.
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
const PIXELS = 12;

// The formats of pixels handed in, as plovane.h numbers them, with their bytes a pixel.
const PIXEL_FORMATS = { RGB8: [1, 3], RGBA8: [2, 4], RGB16: [3, 6], RGBA16: [4, 8] };

// The cancel flags: one a render, taken in turn by the caller's render numbers.
export const CANCEL_SLOTS = 64;

const engineFile = (threaded) => (threaded ? "plovane-engine-threads.wasm" : "plovane-engine.wasm");

// The most threads a render of the threaded engine takes: its workers are started with it, as
// many as this and the row ring's three channel threads (tools/build_playground.sh).
const threadLimit = () => Math.min(globalThis.navigator?.hardwareConcurrency || 1, 16);

// The engine's compiled code: a browser fetches it beside this file, node reads it from there.
// node 20 has fetch but cannot fetch a file path, so the module is never left to find it itself.
export async function loadEngineModule(threaded = false) {
    const file = engineFile(threaded);
    const url = new URL(file, import.meta.url);
    let bytes;
    if (url.protocol === "file:") {
        const { readFile } = await import("node:fs/promises");
        bytes = await readFile(url);
    } else {
        const response = await fetch(url);
        if (!response.ok) throw new Error(`${file}: ${response.status} ${response.statusText}`);
        bytes = await response.arrayBuffer();
    }
    return WebAssembly.compile(bytes);
}

// Resolves to an engine. options.threaded: the threaded engine (a cross-origin isolated page's
// worker only); options.module: its WebAssembly.Module from loadEngineModule() (a page compiles
// it once and hands it to each fresh worker); without it, the module is loaded here.
export async function createPlovane(options = {}) {
    const threaded = options.threaded === true;
    const module = options.module ?? (await loadEngineModule(threaded));
    const factory = threaded ? (await import("./plovane-engine-threads.mjs")).default : createPlovaneEngine;
    const engine = await factory({
        instantiateWasm(imports, receiveInstance) {
            WebAssembly.instantiate(module, imports).then((instance) => receiveInstance(instance, module));
            return {};
        },
        print() {},
        printErr() {},
    });
    return new Plovane(engine, threaded ? threadLimit() : 1);
}

const encoder = new TextEncoder();
const decoder = new TextDecoder();

class Plovane {
    constructor(engine, maxThreads) {
        this.engine_ = engine;
        this.version = this.cString_(engine._plovane_version());
        // The most threads a render takes (1 for the single-threaded engine).
        this.maxThreads = maxThreads;
        this.cancel_ = engine._malloc(4 * CANCEL_SLOTS);
        engine.HEAP32.fill(0, this.cancel_ >>> 2, (this.cancel_ >>> 2) + CANCEL_SLOTS);
    }

    // The cancel flags as {buffer, byteOffset, length} of 32-bit words: a render given
    // cancelSlot n stops before its next row once word n is non-zero. Another thread can set it
    // only where the memory is shared (the threaded engine): the buffer is then a
    // SharedArrayBuffer, which a worker can hand to its page.
    cancelFlags() {
        return { buffer: this.engine_.HEAP32.buffer, byteOffset: this.cancel_, length: CANCEL_SLOTS };
    }

    // request: {script, scriptName, input, inputName, threads, maxPixels, wantSpans, wantPixels,
    // cancelSlot}. script is a string (sent as UTF-8) or a Uint8Array of the script's bytes, or
    // null for a script that could not be read; input the bytes of an input picture file, or its
    // pixels as {data, width, height, format} (format "RGB8" or "RGBA8" with a Uint8Array, "RGB16"
    // or "RGBA16" with a Uint16Array; rows top row first, packed), or absent; threads at most
    // maxThreads (more are cut to it; absent or 0: maxThreads). Returns {bmp, width, height,
    // console, exitCode, errorLine, errorMessage, keyPrompt, spans, pixels}: bmp the picture file's
    // bytes or null, console the console's bytes, spans the command words as {offset, length,
    // line} in bytes of the script (with wantSpans), pixels (with wantPixels) the picture as RGBA
    // bytes, top row first, ready for ImageData, or null.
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
        const input = request.input;
        const image = input != null && !(input instanceof Uint8Array) ? input : null;
        let imageFormat = 0;
        let imageStride = 0;
        if (image) {
            const [format, bytesPerPixel] = PIXEL_FORMATS[image.format] ?? [0, 0];
            if (format === 0) throw new Error(`pixels come as RGB8, RGBA8, RGB16 or RGBA16, not ${image.format}`);
            const wide = bytesPerPixel > 4;
            if (!(wide ? image.data instanceof Uint16Array : image.data instanceof Uint8Array)) {
                throw new Error(`${image.format} pixels come in a ${wide ? "Uint16Array" : "Uint8Array"}`);
            }
            imageStride = image.width * bytesPerPixel;
            if (image.data.byteLength < imageStride * image.height) {
                throw new Error("the pixels' data is shorter than width * height pixels");
            }
            imageFormat = format;
        }
        const file = image ? null : input;
        let words = 0;
        try {
            words = engine._plovane_web_render(
                copy(script),
                script?.length ?? 0,
                text(request.scriptName),
                copy(file),
                file?.length ?? 0,
                text(request.inputName),
                request.threads > 0 ? Math.min(request.threads, this.maxThreads) : this.maxThreads,
                request.cancelSlot == null ? 0 : this.cancel_ + 4 * (request.cancelSlot % CANCEL_SLOTS),
                request.maxPixels ?? 0,
                request.wantSpans ? 1 : 0,
                image ? copy(new Uint8Array(image.data.buffer, image.data.byteOffset, image.data.byteLength)) : 0,
                image?.width ?? 0,
                image?.height ?? 0,
                imageStride,
                imageFormat,
                request.wantPixels ? 1 : 0,
            );
            if (words === 0) throw new Error("the engine is out of memory");
            return this.result_(words >>> 2);
        } finally {
            if (words !== 0) engine._plovane_web_free(words);
            for (const pointer of held) engine._free(pointer);
        }
    }

    // The PNG file the program writes (-o name.png) of a render's BMP: the same pixels, with the
    // script (a string or its bytes) in its text chunk. Null for a BMP no render made.
    png(bmp, script) {
        const engine = this.engine_;
        const bytes = typeof script === "string" ? encoder.encode(script) : (script ?? new Uint8Array(0));
        const bmpAt = engine._malloc(Math.max(1, bmp.length));
        const scriptAt = engine._malloc(Math.max(1, bytes.length));
        const sizeAt = engine._malloc(4);
        try {
            engine.HEAPU8.set(bmp, bmpAt);
            engine.HEAPU8.set(bytes, scriptAt);
            const png = engine._plovane_web_png(bmpAt, bmp.length, scriptAt, bytes.length, sizeAt);
            if (png === 0) return null;
            const file = engine.HEAPU8.slice(png, png + engine.HEAPU32[sizeAt >>> 2]);
            engine._free(png);
            return file;
        } finally {
            engine._free(bmpAt);
            engine._free(scriptAt);
            engine._free(sizeAt);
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
            pixels: this.rgba_(word(PIXELS), word(WIDTH), word(HEIGHT)),
        };
    }

    // The RGB rows at pointer as RGBA, opaque.
    rgba_(pointer, width, height) {
        if (pointer === 0) return null;
        const rgb = this.engine_.HEAPU8.subarray(pointer, pointer + 3 * width * height);
        const rgba = new Uint8ClampedArray(4 * width * height);
        for (let i = 0, j = 0; i < rgb.length; i += 3, j += 4) {
            rgba[j] = rgb[i];
            rgba[j + 1] = rgb[i + 1];
            rgba[j + 2] = rgb[i + 2];
            rgba[j + 3] = 255;
        }
        return rgba;
    }

    cString_(pointer) {
        const heap = this.engine_.HEAPU8;
        const end = heap.indexOf(0, pointer);
        // A copy: a threaded build's memory is shared, which TextDecoder does not read.
        return decoder.decode(heap.slice(pointer, end));
    }
}
