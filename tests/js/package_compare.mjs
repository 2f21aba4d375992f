// The installed npm package against the native program: a script's picture and console, pixels
// in (8 and 16 bits, with and without alpha) as the program converts a PNG of the same pixels,
// and RGBA pixels out as the BMP's.
//
//   node package_compare.mjs --binary PROGRAM --source SOURCE_DIR   (from the installing project)
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

import { createPlovane } from "plovane";

const option = (name) => resolve(process.argv[process.argv.indexOf(name) + 1]);
const binary = option("--binary");
const fixtures = join(option("--source"), "tests", "fixtures", "pictures");
const plovane = await createPlovane();
const failures = [];

// The program run in a fresh folder on the files given; the picture it wrote as out.
function runNative(files, args, out) {
    const folder = mkdtempSync(join(tmpdir(), "plovane-npm-"));
    try {
        for (const [name, bytes] of Object.entries(files)) writeFileSync(join(folder, name), bytes);
        const run = spawnSync(binary, args, { cwd: folder, env: { ...process.env, LC_ALL: "C" }, stdio: ["ignore", "pipe", "pipe"] });
        return { exitCode: run.status, console: new Uint8Array(run.stdout), bmp: new Uint8Array(readFileSync(join(folder, out))) };
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

const same = (a, b) => a != null && b != null && a.length === b.length && a.every((v, i) => v === b[i]);

// A script: the same file and console; its RGBA pixels are the BMP's, opaque.
const glow = "S 37,21\nBC 8,12,40\nLC 255,190,110\nD G2C,12%\n";
const native = runNative({ "glow.txt": glow }, ["glow.txt"], "glow.bmp");
const rendered = plovane.render({ script: glow, scriptName: "glow.txt", wantPixels: true });
if (rendered.exitCode !== native.exitCode || !same(rendered.bmp, native.bmp) || !same(rendered.console, native.console)) {
    failures.push("glow: the picture or the console differs from the program's");
}
const rowBytes = (3 * 37 + 3) & ~3;
let pixelsRight = rendered.pixels?.length === 37 * 21 * 4;
for (let y = 0; pixelsRight && y < 21; ++y) {
    for (let x = 0; x < 37; ++x) {
        const at = 54 + (20 - y) * rowBytes + 3 * x;
        const p = 4 * (y * 37 + x);
        const want = [native.bmp[at + 2], native.bmp[at + 1], native.bmp[at], 255];
        if (want.some((v, c) => rendered.pixels[p + c] !== v)) pixelsRight = false;
    }
}
if (!pixelsRight) failures.push("glow: the RGBA pixels are not the BMP's");

// Pixels in: the fixtures' raw RGBA (16-bit channels big-endian) as each format.
const script = "QL 256\nFI\nCC 255,200,150\n";
for (const [name, format, channels, wide] of [
    ["rgb-8", "RGB8", 3, false],
    ["rgba-8", "RGBA8", 4, false],
    ["rgb-16", "RGB16", 3, true],
    ["rgba-16", "RGBA16", 4, true],
]) {
    const raw = readFileSync(join(fixtures, `${name}.rgba`));
    const data = wide ? new Uint16Array(13 * 9 * channels) : new Uint8Array(13 * 9 * channels);
    for (let i = 0; i < 13 * 9; ++i) {
        for (let c = 0; c < channels; ++c) {
            data[i * channels + c] = wide ? raw.readUInt16BE(8 * i + 2 * c) : raw[4 * i + c];
        }
    }
    const program = runNative({ "t.txt": script, "in.png": readFileSync(join(fixtures, `${name}.png`)) }, ["t.txt", "in.png"], "t.bmp");
    const fromPixels = plovane.render({ script, scriptName: "t.txt", input: { data, width: 13, height: 9, format } });
    if (program.exitCode !== 0 || fromPixels.exitCode !== 0 || !same(fromPixels.bmp, program.bmp)) {
        failures.push(`${name}: the pixels do not convert as the program converts their PNG (exit ${fromPixels.exitCode})`);
    }
}

// Pixels of the wrong kind are refused before the render.
for (const input of [
    { data: new Uint8Array(12), width: 2, height: 2, format: "RGB16" },
    { data: new Uint8Array(12), width: 2, height: 2, format: "BGR8" },
    { data: new Uint8Array(11), width: 2, height: 2, format: "RGB8" },
]) {
    let refused = false;
    try {
        plovane.render({ script, input });
    } catch {
        refused = true;
    }
    if (!refused) failures.push(`${input.format} pixels of ${input.data.length} bytes were not refused`);
}

if (failures.length > 0) {
    console.error(failures.join("\n"));
    process.exit(1);
}
console.log("the installed package renders as the program does");
