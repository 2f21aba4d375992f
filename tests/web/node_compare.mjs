// The WebAssembly engine through web/plovane.mjs gives what the native program gives: the same
// picture file, the same console bytes, the same exit code, for every example, every conversion
// example on the sample picture, every script of the manual, every PNG and JPEG test picture and a
// set of faulty scripts and pictures. Then the page's helpers that carry a script's bytes through the address and the editor.
//
//   node tests/web/node_compare.mjs --binary build/plovane
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const binaryAt = process.argv.indexOf("--binary");
if (binaryAt < 0) {
    console.error("usage: node_compare.mjs --binary PATH");
    process.exit(2);
}
const binary = resolve(process.argv[binaryAt + 1]);
const { createPlovane } = await import(join(root, "web", "plovane.mjs"));
const plovane = await createPlovane();

// The console shows the same in any locale and with any number of threads.
const environment = { ...process.env, LC_ALL: "C" };
delete environment.PLOVANE_THREADS;

// Runs the program in a fresh folder holding the files of the case; the picture it wrote is the
// one .bmp file that was not there before.
function runNative({ scriptName, script, inputName, input, args }) {
    const folder = mkdtempSync(join(tmpdir(), "plovane-web-"));
    try {
        if (script != null) writeFileSync(join(folder, scriptName), script);
        if (input != null) writeFileSync(join(folder, inputName), input);
        const before = new Set(readdirSync(folder));
        const run = spawnSync(binary, args, { cwd: folder, env: environment, stdio: ["ignore", "pipe", "pipe"], timeout: 120000 });
        const written = readdirSync(folder).filter((name) => !before.has(name) && name.toLowerCase().endsWith(".bmp"));
        if (written.length > 1) throw new Error(`the program wrote ${written.join(", ")}`);
        return {
            exitCode: run.status,
            console: new Uint8Array(run.stdout),
            bmp: written.length ? new Uint8Array(readFileSync(join(folder, written[0]))) : null,
        };
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

const equalBytes = (a, b) => (a == null || b == null ? a === b : Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0);

function firstDifference(a, b) {
    const n = Math.min(a.length, b.length);
    for (let i = 0; i < n; ++i) if (a[i] !== b[i]) return i;
    return n;
}

function show(bytes, at) {
    return JSON.stringify(Buffer.from(bytes.subarray(Math.max(0, at - 40), at + 40)).toString("latin1"));
}

let passed = 0;
const failures = [];

// One case: the same files to both, the program on its command line, the engine in one request.
function check(label, { scriptName = null, script = null, inputName = null, input = null, args = null, threads = 1 }) {
    args ??= inputName != null ? [scriptName, inputName] : [scriptName];
    const native = runNative({ scriptName, script, inputName, input, args });
    const web = plovane.render({ script, scriptName, input, inputName, threads, wantSpans: true });
    const faults = [];
    if (web.exitCode !== native.exitCode) faults.push(`exit code ${web.exitCode}, the program's ${native.exitCode}`);
    if (!equalBytes(web.console, native.console)) {
        const at = firstDifference(web.console, native.console);
        faults.push(`console differs at byte ${at}: ${show(web.console, at)} against ${show(native.console, at)}`);
    }
    if (!equalBytes(web.bmp, native.bmp)) {
        faults.push(web.bmp && native.bmp ? `picture differs at byte ${firstDifference(web.bmp, native.bmp)} of ${native.bmp.length}`
            : `picture ${web.bmp ? "written" : "missing"}, the program's ${native.bmp ? "written" : "missing"}`);
    }
    if (faults.length) failures.push(`${label}: ${faults.join("; ")}`);
    else ++passed;
    return { native, web };
}

const read = (path) => new Uint8Array(readFileSync(path));
const scripts = (folder) => readdirSync(folder).filter((name) => name.endsWith(".txt")).sort();

// Every example.
const examples = join(root, "examples");
for (const name of scripts(examples)) check(`examples/${name}`, { scriptName: name, script: read(join(examples, name)) });

// Every conversion example over the sample picture.
const convert = join(examples, "convert");
const sample = read(join(convert, "sample.bmp"));
for (const name of scripts(convert)) {
    check(`examples/convert/${name}`, { scriptName: name, script: read(join(convert, name)), inputName: "sample.bmp", input: sample });
}

// Every script of the manual, a conversion over the picture the manual's build gives it: photo.bmp
// is what photo.txt renders, the run-length picture is made by the build, the gallery's
// conversion reads the sample picture.
const manual = join(root, "docs", "manual", "scripts");
const listed = JSON.parse(execFileSync("python3", ["-c",
    "import json, sys; sys.path.insert(0, sys.argv[1]); import manual; " +
    "print(json.dumps([[n, manual.input_picture(n)] for n in manual.script_names()]))", join(root, "tools")]));
const photo = check("manual photo.txt", { scriptName: "photo.txt", script: read(join(manual, "photo.txt")) }).native.bmp;
const runLength = execFileSync("python3", ["-c", "import sys; sys.path.insert(0, sys.argv[1]); import manual; sys.stdout.buffer.write(manual.run_length_bands())", join(root, "tools")]);
const pictures = new Map([["photo.bmp", photo], ["bands-rle8.bmp", new Uint8Array(runLength)], ["gallery/sample.bmp", sample]]);
for (const [name, source] of listed) {
    if (name === "photo") continue;
    const script = read(join(manual, `${name}.txt`));
    const scriptName = basename(name) + ".txt";
    const folder = name.includes("/") ? name.slice(0, name.lastIndexOf("/") + 1) : "";
    if (source == null) {
        check(`manual ${name}.txt`, { scriptName, script });
    } else {
        const input = pictures.get(folder + source) ?? pictures.get(source);
        if (!input) failures.push(`manual ${name}.txt reads ${source}, which this test does not have`);
        else check(`manual ${name}.txt`, { scriptName, script, inputName: source, input });
    }
}
if (listed.length < 150) failures.push(`the manual lists only ${listed.length} scripts`);

const tint = read(join(convert, "tint.txt"));
// The engine's own PNG and JPEG decoders: every test picture (every colour type and depth,
// palettes, transparency, interlacing, EXIF orientations, progressive, cut short, too large for
// its budget) gives the program's picture and console.
const fixtures = join(root, "tests", "fixtures", "pictures");
for (const name of readdirSync(fixtures).filter((n) => /\.(png|jpg)$/.test(n)).sort()) {
    check(`picture ${name}`, { scriptName: "tint.txt", script: tint, inputName: name, input: read(join(fixtures, name)) });
}

// Faulty scripts and pictures: the message, its line and the exit code are the program's, and so
// is whatever part of the picture was written.
const faulty = [
    ["a command that does not exist", "BC 10,20,30\nXY 1\n"],
    ["a number where a command belongs", "S 64,48\n5\n"],
    ["a block never closed", "S 16,16\n{ LC 255,0,0 D G2C,10%\n"],
    ["a block closed twice", "S 16,16\n{ }\n}\n"],
    ["sixteen blocks open", "S 8,8\n" + "{".repeat(16)],
    ["a value missing at the end", "S 32,32\nLC 255,128"],
    ["an unknown distribution function", "S 24,16\nLC 255,255,255\nD Z2C,10%\n"],
    ["a separator standing alone", "S 8,8\n,\nBC 1,2,3\n"],
    ["a lower-case first letter", "bc 1,2,3\n"],
    ["an empty script", ""],
    ["only comments", "' nothing here\n// nor here\n/* nor here */\n"],
    ["a picture of one pixel", "S 1,1\nBC 200,100,50\n"],
    ["a restarted reading", "S 20,10\nBC 10,20,30 G 2.2 LC 255,200,100 D G2C,20%\n"],
];
for (const [label, text] of faulty) check(`script: ${label}`, { scriptName: "fault.txt", script: new TextEncoder().encode(text) });

check("a script that cannot be read", { scriptName: "missing.txt" });
check("a picture that cannot be read", { scriptName: "tint.txt", script: tint, inputName: "missing.bmp", args: ["tint.txt", "missing.bmp"] });
check("a picture cut short", { scriptName: "tint.txt", script: tint, inputName: "cut.bmp", input: sample.subarray(0, 54 + 960 * 50 + 17) });
check("a picture that is no BMP", { scriptName: "tint.txt", script: tint, inputName: "text.bmp", input: new TextEncoder().encode("not a picture\n") });
check("a picture whose header ends early", { scriptName: "tint.txt", script: tint, inputName: "short.bmp", input: sample.subarray(0, 30) });

// More threads than the engine has are cut to its own: the same bytes.
check("glow.txt asked for four threads", { scriptName: "glow.txt", script: read(join(examples, "glow.txt")), threads: 4 });

// The spans are where the command words (and the braces) are; a picture above the limit is refused
// before a row.
const spanned = plovane.render({ script: "BC 1,2,3\n{ LightColor 255,0,0 D G2C,10% }\n", wantSpans: true });
const words = spanned.spans.map((s) => "BC 1,2,3\n{ LightColor 255,0,0 D G2C,10% }\n".substr(s.offset, s.length) + "@" + s.line);
if (JSON.stringify(words) !== JSON.stringify(["BC@1", "{@2", "LightColor@2", "D@2", "}@2"])) failures.push(`spans: ${JSON.stringify(words)}`);
else ++passed;
const refused = plovane.render({ script: "S 5000,4000\nBC 1,2,3\n", maxPixels: 4096 * 4096 });
if (refused.exitCode !== 1 || refused.bmp !== null || !refused.errorMessage) failures.push(`a picture above max_pixels: exit code ${refused.exitCode}, message ${refused.errorMessage}`);
else ++passed;

// The page's PNG is the program's -o PNG, the script in its text chunk.
{
    const folder = mkdtempSync(join(tmpdir(), "plovane-web-"));
    try {
        const glow = read(join(examples, "glow.txt"));
        writeFileSync(join(folder, "glow.txt"), glow);
        spawnSync(binary, ["-q", "-o", "glow.png", "glow.txt"], { cwd: folder, env: environment });
        const native = read(join(folder, "glow.png"));
        const web = plovane.png(plovane.render({ script: glow, scriptName: "glow.txt" }).bmp, glow);
        if (!equalBytes(web, native)) failures.push(`the PNG of glow.txt differs from the program's (${web?.length} bytes, ${native.length})`);
        else ++passed;
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

// A render whose cancel flag is set stops before its first row, as ESC does: the headers only.
// The flag is the render's own: the next render, on another slot, is whole.
const flags = plovane.cancelFlags();
new Int32Array(flags.buffer, flags.byteOffset, flags.length)[5] = 1;
const cancelled = plovane.render({ script: "S 64,40\nBC 10,20,30\n", cancelSlot: 5 });
const whole = plovane.render({ script: "S 64,40\nBC 10,20,30\n", cancelSlot: 6 });
if (cancelled.exitCode !== 0 || cancelled.bmp?.length !== 54 || whole.bmp?.length !== 54 + 64 * 3 * 40) {
    failures.push(`cancel: exit code ${cancelled.exitCode}, ${cancelled.bmp?.length} bytes, then ${whole.bmp?.length} bytes`);
} else {
    ++passed;
}

// The page's address and editor keep a script's exact bytes: base64url as RFC 4648 section 5
// writes it (node's own encoder), and text that is not UTF-8 one character a byte.
const { decodeBase64Url, encodeBase64Url, scriptBytes, scriptText } = await import(join(root, "web", "support.mjs"));
const samples = [0, 1, 2, 3, 4, 5, 6, 7, 300].map((n) => Uint8Array.from({ length: n }, (_, i) => (i * 167 + n * 31) & 255));
for (const bytes of samples) {
    const encoded = encodeBase64Url(bytes);
    if (encoded !== Buffer.from(bytes).toString("base64url") || Buffer.compare(Buffer.from(decodeBase64Url(encoded)), Buffer.from(bytes)) !== 0) {
        failures.push(`base64url of ${bytes.length} bytes: ${encoded}`);
    } else {
        ++passed;
    }
}
for (const bad of ["A", "AB+C", "AB/C", "AB C"]) {
    if (decodeBase64Url(bad) !== null) failures.push(`base64url: ${JSON.stringify(bad)} decodes`);
    else ++passed;
}
for (const bytes of [new TextEncoder().encode("LC 255,0,0 ' lumière\r\n"), Uint8Array.from([0x42, 0x43, 0x20, 0x81, 0x40, 0xe9, 0x0d, 0x0a])]) {
    const { text, oneBytePerCharacter } = scriptText(bytes);
    const back = scriptBytes(text, oneBytePerCharacter);
    if (Buffer.compare(Buffer.from(back.bytes), Buffer.from(bytes)) !== 0 || back.textOffsets.length !== bytes.length + 1) {
        failures.push(`script text of ${Buffer.from(bytes).toString("hex")} comes back as ${Buffer.from(back.bytes).toString("hex")}`);
    } else {
        ++passed;
    }
}

for (const failure of failures) console.log(`FAIL ${failure}`);
console.log(`${passed} passed, ${failures.length} failed`);
process.exit(failures.length ? 1 : 0);
