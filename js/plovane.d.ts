// The Plovane engine in WebAssembly: a script (and an optional input picture) in, the picture
// file's bytes, its pixels and the console's bytes out.

/** Pixels handed in: rows top row first, packed; 16-bit channels in a Uint16Array. */
export type PlovanePixels =
    | { data: Uint8Array; width: number; height: number; format: "RGB8" | "RGBA8" }
    | { data: Uint16Array; width: number; height: number; format: "RGB16" | "RGBA16" };

export interface PlovaneRequest {
    /** The script as text (sent as UTF-8) or its bytes; null: the script could not be read. */
    script: string | Uint8Array | null;
    /** The name the console shows; absent: "plovane.txt". */
    scriptName?: string;
    /** A conversion's input picture: a file's bytes (BMP) or its pixels. */
    input?: Uint8Array | PlovanePixels;
    /** The name the console shows for the input. */
    inputName?: string;
    /** At most maxThreads; absent or 0: maxThreads. */
    threads?: number;
    /** 0 or absent: no limit; a larger picture is refused before any row. */
    maxPixels?: number;
    /** Hand back the command words in spans. */
    wantSpans?: boolean;
    /** Hand back the picture as RGBA bytes in pixels. */
    wantPixels?: boolean;
    /** The cancel flag of cancelFlags() that stops this render before its next row. */
    cancelSlot?: number;
}

export interface PlovaneSpan {
    offset: number;
    length: number;
    line: number;
}

export interface PlovaneResult {
    /** The BMP file the program would write, or null. */
    bmp: Uint8Array | null;
    width: number;
    height: number;
    /** The console's bytes. */
    console: Uint8Array;
    exitCode: number;
    /** The line of the first error, 0 if none. */
    errorLine: number;
    errorMessage: string | null;
    keyPrompt: boolean;
    spans: PlovaneSpan[];
    /** With wantPixels: RGBA, top row first, width * height * 4 bytes (new ImageData(pixels,
     * width, height)); null without a picture. */
    pixels: Uint8ClampedArray | null;
}

export interface Plovane {
    /** The banner's version, "Plovaner V1.93a". */
    readonly version: string;
    /** The most threads a render takes (1 for the single-threaded engine). */
    readonly maxThreads: number;
    render(request: PlovaneRequest): PlovaneResult;
    /** The cancel flags as 32-bit words: Atomics.store(new Int32Array(buffer, byteOffset,
     * length), slot, 1) stops the render given that cancelSlot. */
    cancelFlags(): { buffer: ArrayBufferLike; byteOffset: number; length: number };
}

export interface PlovaneOptions {
    /** The threaded engine: a cross-origin isolated page's worker only. */
    threaded?: boolean;
    /** The compiled engine from loadEngineModule(), to instantiate it again without compiling. */
    module?: WebAssembly.Module;
}

export function createPlovane(options?: PlovaneOptions): Promise<Plovane>;
export function loadEngineModule(threaded?: boolean): Promise<WebAssembly.Module>;
export const CANCEL_SLOTS: number;
