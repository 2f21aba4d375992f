// The playground's engine in node: the median and the fastest of RUNS renders of a script, in
// milliseconds, on one thread (the page's default engine, without threads).
//
// Usage: node bench/playground_time.mjs SCRIPT [RUNS]
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const root = join(dirname(fileURLToPath(import.meta.url)), "..");
const { createPlovane } = await import(join(root, "web", "plovane.mjs"));
const plovane = await createPlovane();
const script = readFileSync(process.argv[2], "utf8");
const runs = Number(process.argv[3] ?? 20);
plovane.render({ script, scriptName: "scene.txt", threads: 1 });  // the first compiles the module
const times = [];
for (let i = 0; i < runs; i++) {
    const start = performance.now();
    plovane.render({ script, scriptName: "scene.txt", threads: 1 });
    times.push(performance.now() - start);
}
times.sort((a, b) => a - b);
console.log(`${times[Math.floor(runs / 2)].toFixed(1)} ${times[0].toFixed(1)}`);
