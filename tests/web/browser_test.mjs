// The playground page in headless Chromium, served on localhost: a script in the address renders
// to the native program's picture on the canvas, the BMP download is the program's file, an error
// is underlined on its line with its message in view, the newest text wins over stale renders,
// PNG and JPEG pictures dropped in convert as the program converts them, a large photo is fitted
// to its box, the layout fits the screen at three sizes, and the help, the console panel, the
// share link and the PNG download's script do what they say.
//
//   node tests/web/browser_test.mjs --binary build/plovane [--site web] [--screenshots DIR]
// Exits with 77 (skipped) when chromium or playwright-core (web/node_modules) is not installed.
import { spawn, spawnSync } from "node:child_process";
import { accessSync, constants, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { delimiter, dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { deflateSync, inflateSync } from "node:zlib";

const SKIP = 77;
const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const option = (name, fallback) => {
    const at = process.argv.indexOf(name);
    return at < 0 ? fallback : process.argv[at + 1];
};
const binary = option("--binary", null) && resolve(option("--binary", null));
const site = option("--site", join(root, "web"));
if (!binary) {
    console.error("usage: browser_test.mjs --binary PATH [--site DIR]");
    process.exit(2);
}

function onPath(name) {
    for (const folder of (process.env.PATH ?? "").split(delimiter)) {
        try {
            accessSync(join(folder, name), constants.X_OK);
            return join(folder, name);
        } catch {}
    }
    return null;
}
const chromiumPath = onPath("chromium");
let chromium;
try {
    ({ chromium } = createRequire(join(root, "web", "package.json"))("playwright-core"));
} catch {}
if (!chromiumPath || !chromium) {
    console.log(`skipped: ${chromiumPath ? "playwright-core is not in web/node_modules (make web-modules)" : "no chromium on PATH"}`);
    process.exit(SKIP);
}
const screenshots = option("--screenshots", null);
const { bmpPixels, decodeBase64Url, encodeBase64Url, pngScript } = await import(pathToFileURL(join(site, "support.mjs")).href);

// The native program in a fresh folder: its picture file and console text.
function runNative(scriptName, script, inputName = null, input = null, options = []) {
    const folder = mkdtempSync(join(tmpdir(), "plovane-page-"));
    try {
        writeFileSync(join(folder, scriptName), script);
        if (input) writeFileSync(join(folder, inputName), input);
        const before = new Set(readdirSync(folder));
        const args = [...options, ...(inputName ? [scriptName, inputName] : [scriptName])];
        const run = spawnSync(binary, args, { cwd: folder, stdio: ["ignore", "pipe", "pipe"], timeout: 120000 });
        const written = readdirSync(folder).find((name) => !before.has(name) && /\.(bmp|png)$/.test(name));
        return { exitCode: run.status, console: run.stdout.toString("latin1"), bmp: written ? new Uint8Array(readFileSync(join(folder, written))) : null };
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

// An RGBA PNG of the pixels (8 bits a channel, or 16 with rgba16 a Uint16Array), filter 0 on
// every row.
function png(width, height, rgba, rgba16 = null) {
    const crcTable = Array.from({ length: 256 }, (_, n) => {
        let c = n;
        for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        return c >>> 0;
    });
    const crc = (bytes) => {
        let c = 0xffffffff;
        for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
        return (c ^ 0xffffffff) >>> 0;
    };
    const chunk = (kind, body) => {
        const out = Buffer.alloc(12 + body.length);
        out.writeUInt32BE(body.length, 0);
        out.write(kind, 4, "latin1");
        body.copy(out, 8);
        out.writeUInt32BE(crc(out.subarray(4, 8 + body.length)), 8 + body.length);
        return out;
    };
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header.set([rgba16 ? 16 : 8, 6, 0, 0, 0], 8);
    const rowBytes = width * (rgba16 ? 8 : 4);
    const raw = Buffer.alloc(height * (1 + rowBytes));
    for (let y = 0; y < height; ++y) {
        for (let i = 0; i < width * 4; ++i) {
            const at = y * (1 + rowBytes) + 1;
            if (rgba16) raw.writeUInt16BE(rgba16[y * width * 4 + i], at + 2 * i);
            else raw[at + i] = rgba[y * width * 4 + i];
        }
    }
    return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", header), chunk("IDAT", deflateSync(raw)), chunk("IEND", Buffer.alloc(0))]);
}

// {width, height, rgba} of an 8-bit RGB or RGBA PNG without interlace, as a browser writes one.
function pngPixels(bytes) {
    const data = Buffer.from(bytes);
    let at = 8;
    let header = null;
    const idat = [];
    while (at < data.length) {
        const length = data.readUInt32BE(at);
        const kind = data.toString("latin1", at + 4, at + 8);
        const body = data.subarray(at + 8, at + 8 + length);
        if (kind === "IHDR") header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], colour: body[9], interlace: body[12] };
        if (kind === "IDAT") idat.push(body);
        at += 12 + length;
    }
    const { width, height, depth, colour, interlace } = header;
    if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6)) throw new Error(`a PNG of another form: ${JSON.stringify(header)}`);
    const step = colour === 6 ? 4 : 3;
    const stride = width * step;
    const raw = inflateSync(Buffer.concat(idat));
    const rgba = new Uint8Array(width * height * 4);
    let previous = new Uint8Array(stride);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const row = Uint8Array.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
        for (let i = 0; i < stride; ++i) {
            const a = i >= step ? row[i - step] : 0;
            const b = previous[i];
            const c = i >= step ? previous[i - step] : 0;
            const p = a + b - c;
            const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
            row[i] = (row[i] + [0, a, b, (a + b) >> 1, paeth][filter]) & 255;
        }
        for (let x = 0; x < width; ++x) {
            rgba.set(row.subarray(x * step, x * step + 3), (y * width + x) * 4);
            rgba[(y * width + x) * 4 + 3] = step === 4 ? row[x * step + 3] : 255;
        }
        previous = row;
    }
    return { width, height, rgba };
}

let passed = 0;
const failures = [];
function expectAt(condition, message) {
    if (condition) ++passed;
    else failures.push(message);
}
const samePixels = (a, b) => a && b && a.width === b.width && a.height === b.height && Buffer.compare(Buffer.from(a.rgba), Buffer.from(b.rgba)) === 0;

// The whole walk, on a plain page (the single-threaded engine) and on a cross-origin isolated one
// (the threaded engine, its stale renders stopped by their cancel flags).
async function suite(isolated) {
    const where = isolated ? "isolated page" : "plain page";
    const expect = (condition, message) => expectAt(condition, `${where}: ${message}`);
    const server = spawn("python3", [join(root, "tools", "playground_serve.py"), "--port", "0", ...(isolated ? ["--isolated"] : []), site], { stdio: ["ignore", "pipe", "inherit"] });
    const base = await new Promise((resolve, reject) => {
        server.stdout.once("data", (data) => resolve(data.toString().trim()));
        server.once("exit", (code) => reject(new Error(`the server ended with ${code}`)));
    });
    const launchArgs = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"];
    const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: launchArgs });

    try {
        const context = await browser.newContext({ acceptDownloads: true });
        const pageErrors = [];
        let page = null;
        async function openPage(address) {
            if (page) await page.close();
            page = await context.newPage();
            page.on("pageerror", (error) => pageErrors.push(String(error)));
            await page.goto(address);
        }
        // Waits until a render of `text` has ended; returns the status.
        async function rendered(text) {
            await page.waitForFunction((wanted) => {
                const status = document.getElementById("status");
                return status.dataset.script === wanted && /^(done|error|refused)/.test(status.textContent);
            }, text, { timeout: 60000 });
            return page.textContent("#status");
        }
        const canvas = async () => {
            const { width, height, data } = await page.evaluate(() => {
                const picture = document.getElementById("picture");
                const pixels = picture.getContext("2d").getImageData(0, 0, picture.width, picture.height).data;
                let text = "";
                for (let i = 0; i < pixels.length; i += 0x8000) text += String.fromCharCode(...pixels.subarray(i, i + 0x8000));
                return { width: picture.width, height: picture.height, data: btoa(text) };
            });
            return { width, height, rgba: new Uint8Array(Buffer.from(data, "base64")) };
        };
        const downloadBmp = async () => {
            const [download] = await Promise.all([page.waitForEvent("download"), page.click("#download-bmp")]);
            return new Uint8Array(readFileSync(await download.path()));
        };

        // Scripts in the address, as the manual's links and the menu write it.
        const read = (path) => new Uint8Array(readFileSync(join(root, path)));
        const sample = read("examples/convert/sample.bmp");
        const photo = runNative("photo.txt", read("docs/manual/scripts/photo.txt")).bmp;
        const opened = [
            { label: "glow.txt, the script alone", name: "glow.txt", path: "examples/glow.txt", fragment: "" },
            { label: "the manual's ellipse.txt", name: "ellipse.txt", path: "docs/manual/scripts/ellipse.txt", fragment: "" },
            { label: "tint.txt over the sample picture", name: "tint.txt", path: "examples/convert/tint.txt", input: ["sample.bmp", sample], fragment: "&n=tint.txt&p=scripts%2Fexamples%2Fconvert%2Fsample.bmp" },
            // The manual's link to a conversion script holds only the script: the page knows its picture.
            { label: "the manual's fl.txt, a link to the script alone", name: "fl.txt", path: "docs/manual/scripts/fl.txt", input: ["photo.bmp", photo], fragment: "" },
        ];
        for (const { label, name, path, input, fragment } of opened) {
            const script = read(path);
            const native = runNative(name, script, ...(input ?? []));
            await openPage(`${base}index.html#s=${encodeBase64Url(script)}${fragment}`);
            const status = await rendered(new TextDecoder().decode(script));
            expect(/done/.test(status), `${label}: the status says ${JSON.stringify(status)}`);
            expect(samePixels(await canvas(), bmpPixels(native.bmp)), `${label}: the canvas is not the program's picture`);
            const downloaded = await downloadBmp();
            expect(Buffer.compare(Buffer.from(downloaded), Buffer.from(native.bmp)) === 0, `${label}: the BMP download is not the program's file`);
        }

        // An error typed into the editor is underlined on its line and its message shown.
        const faulty = "S 32,24\nBC 10,20,30\nXY 1\nLC 255,255,255\n";
        const nativeFault = runNative("plovane.txt", faulty);
        expect(/<line 3>/.test(nativeFault.console), `the program reports the fault on another line: ${nativeFault.console}`);
        const glow = new TextDecoder().decode(read("examples/glow.txt"));
        await openPage(`${base}index.html#s=${encodeBase64Url(new TextEncoder().encode(glow))}`);
        await rendered(glow);
        await page.click(".cm-content");
        await page.keyboard.press("Control+A");
        await page.keyboard.type(faulty);
        let status = await rendered(faulty);
        expect(/error/.test(status), `the faulty script: the status says ${JSON.stringify(status)}`);
        const underlined = await page.evaluate(() => {
            const lines = [...document.querySelectorAll(".cm-content > .cm-line")];
            return lines.map((line, i) => (line.classList.contains("cm-plovane-error-line") && line.querySelector(".cm-plovane-error") ? i + 1 : 0)).filter(Boolean);
        });
        expect(JSON.stringify(underlined) === "[3]", `the underlined lines are ${JSON.stringify(underlined)}, not [3]`);
        const message = await page.textContent("#error");
        expect(/line 3/.test(message) && /Syntax/.test(message), `the error shown is ${JSON.stringify(message)}`);
        expect(/^error on line 3: /.test(status), `the faulty script: the status says ${JSON.stringify(status)}`);
        // The message also stands under its line, in the viewport; the console panel is closed,
        // shows its last line, and never the key prompt (the page waits for no key).
        const shown = await page.evaluate(() => {
            const inView = (node) => {
                const box = node?.getBoundingClientRect();
                return !!box && box.height > 0 && box.top >= 0 && box.bottom <= window.innerHeight && box.left >= 0 && box.right <= window.innerWidth;
            };
            const underLine = document.querySelector(".cm-plovane-error-message");
            return {
                underLine: underLine?.textContent, underLineInView: inView(underLine), errorInView: inView(document.getElementById("error")),
                open: document.getElementById("console-panel").open, console: document.getElementById("console").textContent,
                last: document.getElementById("console-last").textContent,
            };
        });
        expect(/Syntax/.test(shown.underLine) && shown.underLineInView && shown.errorInView, `the error's message in view: ${JSON.stringify(shown)}`);
        if (screenshots) await page.screenshot({ path: join(screenshots, `${isolated ? "isolated" : "plain"}-error.png`) });
        expect(!shown.open && !/Hit any key/.test(shown.console) && shown.console.includes("Syntax") && shown.last !== "" && !/Hit any key/.test(shown.last),
            `the console panel: ${JSON.stringify(shown)}`);

        // Typing on at once: the stale renders are dropped and the newest text is what is drawn, with
        // its command words marked where the compiler found them.
        const mended = "S 48,32\nBC 10,20,30\nLightColor 255,200,100\nD G2C,20%\n";
        await page.keyboard.press("Control+A");
        await page.keyboard.press("Delete");
        await page.keyboard.type(mended, { delay: 5 });
        status = await rendered(mended);
        expect(/done/.test(status), `the mended script: the status says ${JSON.stringify(status)}`);
        expect(samePixels(await canvas(), bmpPixels(runNative("plovane.txt", mended).bmp)), "the mended script: the canvas is not the program's picture");
        const commands = await page.$$eval(".cm-plovane-command", (marks) => marks.map((mark) => mark.textContent));
        expect(JSON.stringify(commands) === JSON.stringify(["S", "BC", "LightColor", "D"]), `the command words marked are ${JSON.stringify(commands)}`);
        expect((await page.$$(".cm-plovane-error-line")).length === 0, "the mended script still shows an underline");
        // The address holds the text typed, so that a link shares it.
        const hash = await page.evaluate(() => location.hash);
        const shared = /^#s=([A-Za-z0-9_-]*)/.exec(hash);
        expect(shared && Buffer.from(decodeBase64Url(shared[1])).toString("latin1") === mended, `the address after typing is ${hash.slice(0, 80)}`);
        // The PNG download is the program's PNG, the script in its text chunk.
        const [pngDownload] = await Promise.all([page.waitForEvent("download"), page.click("#download-png")]);
        const pngFile = new Uint8Array(readFileSync(await pngDownload.path()));
        const nativePngFile = runNative("plovane.txt", mended, null, null, ["-o", "plovane.png"]).bmp;
        expect(samePixels(pngPixels(pngFile), bmpPixels(runNative("plovane.txt", mended).bmp)), "the PNG download is not the program's picture");
        expect(Buffer.from(pngScript(pngFile) ?? []).toString("latin1") === mended, "the PNG download does not hold the script");
        expect(Buffer.compare(Buffer.from(pngFile), Buffer.from(nativePngFile)) === 0, "the PNG download is not the program's PNG file");

        // Help on a command word: pointing at it shows its line of the quick reference.
        await page.hover(".cm-plovane-command >> text=LightColor");
        const help = await page.waitForSelector(".cm-plovane-help", { timeout: 5000 }).then((node) => node.textContent(), () => "");
        expect(/light/.test(help) && /manual/.test(help), `the help on LightColor says ${JSON.stringify(help)}`);

        // Share: the address the button gives opens the same script on a fresh page.
        await page.click("#share");
        const sharedAddress = await page.inputValue("#share-address");
        const sharing = page;
        page = await context.newPage();
        page.on("pageerror", (error) => pageErrors.push(String(error)));
        await page.goto(sharedAddress);
        status = await rendered(mended);
        expect(/^done/.test(status), `the shared address: the status says ${JSON.stringify(status)}`);
        await page.close();
        page = sharing;

        // A picture above the size the page states is refused before its first row.
        const huge = "S 8000,7000\nBC 1,2,3\n";
        await page.click(".cm-content");
        await page.keyboard.press("Control+A");
        await page.keyboard.type(huge);
        status = await rendered(huge);
        const refusal = await page.textContent("#error");
        expect(status === "refused: 8000 × 7000 is above the page's limit of 50,000,000 pixels" && /too large/.test(refusal) && /smaller size/.test(await page.textContent("#advice")),
            `a picture of 8000 x 7000: the status says ${JSON.stringify(status)}, the error ${JSON.stringify(refusal)}`);

        // New text while a long render runs: that render is dropped (its worker ended, or its
        // cancel flag set) and only the new text's picture is drawn, whole.
        const long = "S 2400,2400\nBC 10,20,30\nLC 255,200,100\nD G2C,20%\n";
        const short = "S 40,30\nBC 200,20,30\nLC 20,255,100\nD G2C,30%\n";
        await page.keyboard.press("Control+A");
        await page.keyboard.type(long);
        await page.waitForFunction(() => document.getElementById("status").textContent.startsWith("rendering"), null, { timeout: 60000 });
        await page.keyboard.press("Control+A");
        await page.keyboard.type(short);
        status = await rendered(short);
        expect(/done/.test(status), `the text typed over a long render: the status says ${JSON.stringify(status)}`);
        expect(samePixels(await canvas(), bmpPixels(runNative("plovane.txt", short).bmp)), "the text typed over a long render: the canvas is not the program's picture");

        // PNGs chosen as the picture to convert give the program's file for the same PNG: an
        // 8-bit one, a 16-bit one (whose precision a browser's decoding would lose) and a fully
        // transparent one.
        const pixels = bmpPixels(sample);
        const convertText = "QL 256\nFI\nCC 255,215,170\n";
        await page.click(".cm-content");
        await page.keyboard.press("Control+A");
        await page.keyboard.type(convertText);
        await rendered(convertText);
        const deep = Uint16Array.from({ length: 40 * 24 * 4 }, (_, i) => (i % 4 === 3 ? 65535 : (i * 2654435761) % 65536));
        const clear = Uint8Array.from({ length: 30 * 20 * 4 }, (_, i) => (i % 4 === 3 ? 0 : (i * 97) & 255));
        const pngs = [
            ["sample.png", png(pixels.width, pixels.height, pixels.rgba)],
            ["deep.png", png(40, 24, null, deep)],
            ["clear.png", png(30, 20, clear)],
        ];
        for (const [name, file] of pngs) {
            await page.evaluate(() => delete document.getElementById("status").dataset.script);
            await page.setInputFiles("#picture-file", { name, mimeType: "image/png", buffer: file });
            status = await rendered(convertText);
            const nativePng = runNative("plovane.txt", convertText, name, file);
            expect(/^done/.test(status), `${name}: the status says ${JSON.stringify(status)}`);
            expect(Buffer.compare(Buffer.from(await downloadBmp()), Buffer.from(nativePng.bmp)) === 0, `${name}: the BMP is not the program's file`);
            expect((await page.textContent("#input-name")) === `converting ${name}`, `${name}: the page names ${await page.textContent("#input-name")}`);
        }

        // A 3000 x 4000 JPEG (made by the browser) is fitted to its box; 1:1 shows it pixel for
        // pixel, and back.
        const jpeg = await page.evaluate(async () => {
            const canvas = new OffscreenCanvas(3000, 4000);
            const context = canvas.getContext("2d");
            const gradient = context.createLinearGradient(0, 0, 3000, 4000);
            gradient.addColorStop(0, "#203060");
            gradient.addColorStop(1, "#f0a040");
            context.fillStyle = gradient;
            context.fillRect(0, 0, 3000, 4000);
            const bytes = new Uint8Array(await (await canvas.convertToBlob({ type: "image/jpeg", quality: 0.8 })).arrayBuffer());
            let text = "";
            for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
            return btoa(text);
        });
        await page.evaluate(() => delete document.getElementById("status").dataset.script);
        await page.setInputFiles("#picture-file", { name: "photo.jpg", mimeType: "image/jpeg", buffer: Buffer.from(jpeg, "base64") });
        status = await rendered(convertText);
        const fitted = async () => page.evaluate(() => {
            const canvas = document.getElementById("picture").getBoundingClientRect();
            const box = document.getElementById("picture-box").getBoundingClientRect();
            return { canvas: canvas.width, box: box.width, screen: document.documentElement.clientWidth, zoom: document.getElementById("zoom-level").textContent };
        });
        let fit = await fitted();
        expect(/^done 3000 × 4000/.test(status) && fit.canvas <= fit.box + 0.5 && fit.box <= fit.screen && /fitted/.test(fit.zoom),
            `the 3000 x 4000 JPEG: ${status}, ${JSON.stringify(fit)}`);
        if (screenshots) await page.screenshot({ path: join(screenshots, `${isolated ? "isolated" : "plain"}-photo.png`) });
        await page.click("#zoom-toggle");
        fit = await fitted();
        expect(Math.abs(fit.canvas - 3000) < 1 && fit.zoom === "100%", `1:1: ${JSON.stringify(fit)}`);
        await page.click("#zoom-toggle");
        fit = await fitted();
        expect(fit.canvas <= fit.box + 0.5, `fitted again: ${JSON.stringify(fit)}`);

        // A script that never reads the picture says so and offers the conversion scripts; the
        // name shown is the dropped file's.
        const newPicture = "S 32,20\nBC 10,20,30\n";
        await page.click(".cm-content");
        await page.keyboard.press("Control+A");
        await page.keyboard.type(newPicture);
        await rendered(newPicture);
        const note = await page.evaluate(() => ({ shown: !document.getElementById("no-input-note").hidden, offers: document.querySelectorAll("#conversion-scripts button").length, name: document.getElementById("input-name").textContent }));
        expect(note.shown && note.offers >= 3 && note.name === "converting photo.jpg", `a script without FI over a picture: ${JSON.stringify(note)}`);

        // A PNG that carries its script (the page's own download) offers to open it.
        await page.evaluate(() => delete document.getElementById("status").dataset.script);
        await page.setInputFiles("#picture-file", { name: "mended.png", mimeType: "image/png", buffer: Buffer.from(pngFile) });
        await rendered(newPicture);
        await page.click("#open-png-script");
        status = await rendered(mended);
        expect(/^done/.test(status), `the script of a dropped PNG: the status says ${JSON.stringify(status)}`);
        await page.click("#input-clear");
        await page.click(".cm-content");
        await page.keyboard.press("Control+A");
        await page.keyboard.type(convertText);
        await rendered(convertText);

        // A BMP dropped on the page goes to the engine as it is: the program's file comes back.
        await page.evaluate(() => delete document.getElementById("status").dataset.script);
        const dropped = await page.evaluateHandle((text) => {
            const bytes = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
            const transfer = new DataTransfer();
            transfer.items.add(new File([bytes], "sample.bmp", { type: "image/bmp" }));
            return transfer;
        }, Buffer.from(sample).toString("base64"));
        await page.dispatchEvent("body", "drop", { dataTransfer: dropped });
        status = await rendered(convertText);
        const nativeBmp = runNative("plovane.txt", convertText, "sample.bmp", sample);
        expect(/done/.test(status), `the dropped BMP: the status says ${JSON.stringify(status)}`);
        expect(Buffer.compare(Buffer.from(await downloadBmp()), Buffer.from(nativeBmp.bmp)) === 0, "the dropped BMP: the download is not the program's file");

        // The menu opens a conversion example with the sample picture it converts.
        const keyout = read("examples/convert/keyout.txt");
        await page.selectOption("#scripts", "scripts/examples/convert/keyout.txt");
        status = await rendered(new TextDecoder().decode(keyout));
        expect(/done/.test(status), `keyout.txt from the menu: the status says ${JSON.stringify(status)}`);
        expect(samePixels(await canvas(), bmpPixels(runNative("keyout.txt", keyout, "sample.bmp", sample).bmp)), "keyout.txt from the menu: the canvas is not the program's picture");
        const consoleShown = await page.textContent("#console");
        expect(consoleShown.includes("keyout.txt") && consoleShown.includes("sample.bmp"), `keyout.txt from the menu: the console shows ${JSON.stringify(consoleShown.slice(0, 200))}`);

        // Where the page is isolated, every example and conversion example through the threaded
        // engine on four threads, in a worker as the page runs it: the program's bytes.
        if (isolated) {
            const cases = [];
            for (const name of readdirSync(join(root, "examples")).filter((n) => n.endsWith(".txt")).sort()) cases.push({ name, path: `examples/${name}` });
            for (const name of readdirSync(join(root, "examples", "convert")).filter((n) => n.endsWith(".txt")).sort()) cases.push({ name, path: `examples/convert/${name}`, input: true });
            const requests = cases.map(({ name, path, input }) => ({
                script: Buffer.from(read(path)).toString("base64"), scriptName: name, input: input ? Buffer.from(sample).toString("base64") : null, inputName: input ? "sample.bmp" : null,
            }));
            const answers = await page.evaluate(async (list) => {
                const fromBase64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
                const toBase64 = (bytes) => {
                    let text = "";
                    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
                    return btoa(text);
                };
                const module = await WebAssembly.compile(await (await fetch("plovane-engine-threads.wasm")).arrayBuffer());
                const worker = new Worker("worker.js", { type: "module" });
                const next = () => new Promise((resolve) => (worker.onmessage = ({ data }) => resolve(data)));
                worker.postMessage({ module, threaded: true });
                await next();
                const out = [];
                for (const [i, request] of list.entries()) {
                    const answer = next();
                    worker.postMessage({ id: i + 1, request: { ...request, script: fromBase64(request.script), input: request.input && fromBase64(request.input), threads: 4 } });
                    const { result, failure } = await answer;
                    out.push(failure ? { failure } : { exitCode: result.exitCode, console: toBase64(result.console), bmp: result.bmp && toBase64(result.bmp) });
                }
                worker.terminate();
                return out;
            }, requests);
            cases.forEach(({ name, path, input }, i) => {
                const native = runNative(name, read(path), ...(input ? ["sample.bmp", sample] : []));
                const answer = answers[i];
                const same = !answer.failure && answer.exitCode === native.exitCode && Buffer.from(answer.console, "base64").equals(Buffer.from(native.console, "latin1")) &&
                    answer.bmp !== null && Buffer.from(answer.bmp, "base64").equals(Buffer.from(native.bmp));
                expect(same, `${path} on four threads: ${answer.failure ?? "not the program's bytes"}`);
            });
        }

        // The layout fits the screen at a phone's, a laptop's and a desktop's size: nothing is
        // wider than the screen, and the editor is above the picture on the phone.
        for (const [width, height] of [[390, 844], [1366, 800], [1920, 1080]]) {
            await page.setViewportSize({ width, height });
            await page.selectOption("#scripts", "scripts/examples/glow.txt");
            await rendered(new TextDecoder().decode(read("examples/glow.txt")));
            const layout = await page.evaluate(() => {
                const wide = [...document.querySelectorAll("body *")].filter((node) => node.getBoundingClientRect().right > document.documentElement.clientWidth + 0.5 && node.closest(".cm-tooltip") === null);
                return {
                    scroll: document.documentElement.scrollWidth, screen: document.documentElement.clientWidth,
                    wide: wide.slice(0, 3).map((node) => node.id || node.className || node.tagName),
                    editorAbove: document.getElementById("editor").getBoundingClientRect().bottom <= document.getElementById("picture-box").getBoundingClientRect().top,
                };
            });
            expect(layout.scroll <= layout.screen && layout.wide.length === 0, `${width} x ${height}: wider than the screen: ${JSON.stringify(layout)}`);
            if (width < 800) expect(layout.editorAbove, `${width} x ${height}: the editor is not above the picture`);
            if (screenshots) await page.screenshot({ path: join(screenshots, `${isolated ? "isolated" : "plain"}-${width}x${height}.png`) });
        }

        // The engine the page chose: threads only where the page is isolated.
        const chosen = await page.evaluate(() => ({ isolated: globalThis.crossOriginIsolated, engine: document.getElementById("engine").textContent }));
        const threads = Math.min(await page.evaluate(() => navigator.hardwareConcurrency || 1), 16);
        expect(chosen.isolated === isolated, `crossOriginIsolated is ${chosen.isolated}`);
        expect(chosen.engine === (isolated && threads > 1 ? `${threads} threads` : "1 thread"), `the page says its engine has ${JSON.stringify(chosen.engine)}`);
        expect(pageErrors.length === 0, `the page threw: ${pageErrors.join("; ")}`);
    } finally {
        await browser.close();
        server.kill();
    }
}

await suite(false);
await suite(true);

for (const failure of failures) console.log(`FAIL ${failure}`);
console.log(`${passed} passed, ${failures.length} failed`);
process.exit(failures.length ? 1 : 0);
