// What the page and its tests share: the script's bytes and the editor's text, base64url for the
// address, the pixels of BMP files, the script a PNG carries and the console as the page shows it.

const BASE64URL = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Base64url without padding (RFC 4648, section 5).
export function encodeBase64Url(bytes) {
    let text = "";
    let i = 0;
    for (; i + 2 < bytes.length; i += 3) {
        const n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        text += BASE64URL[n >> 18] + BASE64URL[(n >> 12) & 63] + BASE64URL[(n >> 6) & 63] + BASE64URL[n & 63];
    }
    if (i + 1 === bytes.length) {
        const n = bytes[i] << 16;
        text += BASE64URL[n >> 18] + BASE64URL[(n >> 12) & 63];
    } else if (i + 2 === bytes.length) {
        const n = (bytes[i] << 16) | (bytes[i + 1] << 8);
        text += BASE64URL[n >> 18] + BASE64URL[(n >> 12) & 63] + BASE64URL[(n >> 6) & 63];
    }
    return text;
}

// The bytes of a base64url text; padding, if a sender added it, is ignored. Null when the text
// holds another character or has a length no encoding gives.
export function decodeBase64Url(text) {
    const body = text.replace(/=+$/, "");
    if (body.length % 4 === 1) return null;
    const bytes = new Uint8Array(Math.floor((body.length * 3) / 4));
    let bits = 0;
    let count = 0;
    let out = 0;
    for (const c of body) {
        const value = BASE64URL.indexOf(c);
        if (value < 0) return null;
        bits = (bits << 6) | value;
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes[out++] = (bits >> count) & 255;
        }
    }
    return bytes;
}

// The editor's text of a script's bytes: UTF-8 where the bytes are UTF-8, else one character a
// byte, so that any script comes back byte for byte.
export function scriptText(bytes) {
    try {
        return { text: new TextDecoder("utf-8", { fatal: true }).decode(bytes), oneBytePerCharacter: false };
    } catch {
        let text = "";
        for (const byte of bytes) text += String.fromCharCode(byte);
        return { text, oneBytePerCharacter: true };
    }
}

// The script's bytes of the editor's text, and for each byte offset (and the end) the offset in
// the text where that byte's character starts.
export function scriptBytes(text, oneBytePerCharacter = false) {
    const bytes = [];
    const textOffsets = [];
    for (let i = 0; i < text.length; ) {
        const code = text.codePointAt(i);
        const width = code > 0xffff ? 2 : 1;
        const encoded = oneBytePerCharacter && code < 256 ? [code] : utf8(code);
        for (const byte of encoded) {
            bytes.push(byte);
            textOffsets.push(i);
        }
        i += width;
    }
    textOffsets.push(text.length);
    return { bytes: Uint8Array.from(bytes), textOffsets: Int32Array.from(textOffsets) };
}

function utf8(code) {
    if (code < 0x80) return [code];
    if (code < 0x800) return [0xc0 | (code >> 6), 0x80 | (code & 63)];
    if (code < 0x10000) return [0xe0 | (code >> 12), 0x80 | ((code >> 6) & 63), 0x80 | (code & 63)];
    return [0xf0 | (code >> 18), 0x80 | ((code >> 12) & 63), 0x80 | ((code >> 6) & 63), 0x80 | (code & 63)];
}

// {width, height, rgba} of an uncompressed BMP of 24 or 32 bits per pixel with a 12-byte or a
// longer information header, as the engine writes them; null for any other file.
export function bmpPixels(bytes) {
    if (bytes == null || bytes.length < 26 || bytes[0] !== 0x42 || bytes[1] !== 0x4d) return null;
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const dataOffset = view.getUint32(10, true);
    const headerSize = view.getUint32(14, true);
    let width;
    let height;
    let bits;
    if (headerSize === 12) {
        width = view.getUint16(18, true);
        height = view.getUint16(20, true);
        bits = view.getUint16(24, true);
    } else {
        if (bytes.length < 54 || view.getUint32(30, true) !== 0) return null;
        width = view.getInt32(18, true);
        height = view.getInt32(22, true);
        bits = view.getUint16(28, true);
    }
    const topDown = height < 0;
    height = Math.abs(height);
    if ((bits !== 24 && bits !== 32) || width <= 0) return null;
    const step = bits / 8;
    const rowBytes = (width * step + 3) & ~3;
    if (dataOffset + rowBytes * height > bytes.length) return null;
    const rgba = new Uint8ClampedArray(width * height * 4);
    for (let y = 0; y < height; ++y) {
        const row = dataOffset + rowBytes * (topDown ? y : height - 1 - y);
        for (let x = 0; x < width; ++x) {
            const from = row + x * step;
            const to = (y * width + x) * 4;
            rgba[to] = bytes[from + 2];
            rgba[to + 1] = bytes[from + 1];
            rgba[to + 2] = bytes[from];
            rgba[to + 3] = 255;
        }
    }
    return { width, height, rgba };
}

// A 32-bit BMP (40-byte header, bottom row first) of RGBA pixels, the fourth byte the opacity.
export function bmp32(width, height, rgba) {
    const dataOffset = 54;
    const size = dataOffset + width * height * 4;
    const bytes = new Uint8Array(size);
    const view = new DataView(bytes.buffer);
    bytes[0] = 0x42; // B
    bytes[1] = 0x4d; // M
    view.setUint32(2, size, true); // file size
    view.setUint32(10, dataOffset, true); // where the rows start
    view.setUint32(14, 40, true); // information header size
    view.setInt32(18, width, true);
    view.setInt32(22, height, true);
    view.setUint16(26, 1, true); // planes
    view.setUint16(28, 32, true); // bits per pixel
    view.setUint32(34, width * height * 4, true); // image size (compression 0 at 30)
    for (let y = 0; y < height; ++y) {
        let to = dataOffset + (height - 1 - y) * width * 4;
        for (let x = 0; x < width; ++x, to += 4) {
            const from = (y * width + x) * 4;
            bytes[to] = rgba[from + 2];
            bytes[to + 1] = rgba[from + 1];
            bytes[to + 2] = rgba[from];
            bytes[to + 3] = rgba[from + 3];
        }
    }
    return bytes;
}

// The name after "=> " on the console, where the program names the file it writes; null if none.
export function outputName(consoleBytes) {
    const text = new TextDecoder("latin1").decode(consoleBytes);
    const match = /=> ?([^\r\n]+?)\s*(?:\r|\n|$)/.exec(text);
    return match ? match[1] : null;
}

// The script a PNG carries in its "Plovane script" text chunk, as the program and the page write
// it; null for a file without one (or no PNG).
export function pngScript(bytes) {
    const signature = [137, 80, 78, 71, 13, 10, 26, 10];
    if (bytes == null || bytes.length < 8 || signature.some((b, i) => bytes[i] !== b)) return null;
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const keyword = Array.from("Plovane script\0", (c) => c.charCodeAt(0));
    for (let at = 8; at + 12 <= bytes.length; ) {
        const length = view.getUint32(at);
        const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
        const body = at + 8;
        if (length > bytes.length - body - 4) return null;
        if (type === "tEXt" && length >= keyword.length && keyword.every((b, i) => bytes[body + i] === b)) {
            return bytes.slice(body + keyword.length, body + length);
        }
        if (type === "IEND") return null;
        at = body + length + 4;
    }
    return null;
}

// The console as the page shows it: a CR goes back to the start of its line, as on a terminal,
// and the key prompt is left out, since the page waits for no key.
export function consoleText(bytes, keyPrompt) {
    let text = new TextDecoder().decode(bytes);
    const prompt = "\n<< Hit any key to quit >> ";
    if (keyPrompt && text.endsWith(prompt)) text = text.slice(0, -prompt.length);
    return text
        .split("\n")
        .map((line) => line.replace(/\r+$/, ""))
        .map((line) => line.slice(line.lastIndexOf("\r") + 1))
        .join("\n");
}
