// The render worker: one engine and one render at a time (and the PNGs of its pictures). The page hands it the engine's compiled
// module first; the worker answers with the engine's thread count and its cancel flags (shared
// with the page where the engine is threaded). A render that newer text makes stale is stopped by
// its cancel flag in the threaded engine, else by the page ending this worker.
import { createPlovane } from "./plovane.mjs";

let plovane = null;

self.onmessage = async ({ data }) => {
    if (data.module) {
        plovane = createPlovane({ module: data.module, threaded: data.threaded });
        try {
            const engine = await plovane;
            // Only shared memory is worth handing over: the page could not write to a copy.
            const flags = engine.cancelFlags();
            const shared = typeof SharedArrayBuffer !== "undefined" && flags.buffer instanceof SharedArrayBuffer;
            self.postMessage({ ready: true, maxThreads: engine.maxThreads, cancel: shared ? flags : null });
        } catch (error) {
            self.postMessage({ ready: false, failure: String(error) });
        }
        return;
    }
    if (data.pngId) {
        // The PNG the program writes of a picture the engine made.
        let answer;
        try {
            const png = (await plovane).png(data.bmp, data.script);
            answer = png ? { pngId: data.pngId, png } : { pngId: data.pngId, failure: "not a picture the engine made" };
        } catch (error) {
            answer = { pngId: data.pngId, failure: String(error) };
        }
        self.postMessage(answer, answer.png ? [answer.png.buffer] : []);
        return;
    }
    let message;
    try {
        const engine = await plovane;
        const started = performance.now();
        const result = engine.render(data.request);
        message = { id: data.id, result, milliseconds: performance.now() - started };
    } catch (error) {
        message = { id: data.id, failure: String(error) };
    }
    const transfer = message.result ? [message.result.console.buffer] : [];
    if (message.result?.bmp) transfer.push(message.result.bmp.buffer);
    self.postMessage(message, transfer);
};
