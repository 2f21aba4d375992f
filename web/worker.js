// The render worker: one engine and one render at a time. The page ends a worker whose render has
// gone stale and starts a fresh one, handing it the engine's compiled module.
import { createPlovane } from "./plovane.mjs";

let plovane = null;

self.onmessage = async ({ data }) => {
    if (data.module) {
        plovane = createPlovane({ module: data.module });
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
