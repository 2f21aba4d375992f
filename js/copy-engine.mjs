// Before npm pack: the engine's files from the playground's folder, where make playground builds
// them, into this package.
import { copyFileSync } from "node:fs";

const files = [
    "plovane.mjs",
    "plovane-engine.mjs",
    "plovane-engine.wasm",
    "plovane-engine-threads.mjs",
    "plovane-engine-threads.wasm",
    "plovane-engine-threads.worker.js",
];
for (const file of files) copyFileSync(new URL(`../web/${file}`, import.meta.url), new URL(file, import.meta.url));
