// Benchmarks of the engine and the output stage: whole pictures, the output per pixel, and the
// cost of dispatching one operation record.
#include <benchmark/benchmark.h>

#include <string>

#include "base/console.h"
#include "bmp/bmp_info.h"
#include "bmp/bmp_writer.h"
#include "engine/pixel_engine.h"
#include "output/output_stage.h"
#include "output/row_loop.h"
#include "program/image_settings.h"
#include "script/compiler.h"
#include "support/test_support.h"

namespace plovane {

namespace {

// Compiles \a script (not timed) and renders the whole default picture into /dev/null.
void renderPicture(benchmark::State& state, const std::string& script) {
    TestRender t;
    std::string console;
    t.console.sink = stringSink(&console);
    ScriptCompiler::compile(t.compiler, script.data(), script.size());
    discardOutput(t.writer);
    // Taken from the settings after the compile, so the rendered size and the pixel count below
    // both follow whatever the settings hold by then.
    const int32_t width = static_cast<int32_t>(t.settings.width);
    const int32_t height = static_cast<int32_t>(t.settings.height);
    for (auto _ : state) {
        generateImage(t.rows, "/dev/null", width, height);
        console.clear();
    }
    // One operand is widened to double first, so the product of a large width and height cannot
    // overflow 32 bits.
    state.counters["ns/pixel"] = benchmark::Counter(
        static_cast<double>(width) * height,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EmptyScriptDefaultPicture(benchmark::State& state) { renderPicture(state, "' empty\n"); }
BENCHMARK(BM_EmptyScriptDefaultPicture)->Unit(benchmark::kMillisecond);

void BM_BackgroundOnlyDefaultPicture(benchmark::State& state) {
    renderPicture(state, "BC 40,80,120\n");
}
BENCHMARK(BM_BackgroundOnlyDefaultPicture)->Unit(benchmark::kMillisecond);

void BM_SingleGlowDefaultPicture(benchmark::State& state) {
    renderPicture(state, "LC 255,200,120 D G2C,10%\n");
}
BENCHMARK(BM_SingleGlowDefaultPicture)->Unit(benchmark::kMillisecond);

// The same lights, positions and distributions as kNestedLights but without blocks, so the
// difference between the two times is the cost of the nesting.
void BM_ThreeGlowsDefaultPicture(benchmark::State& state) {
    renderPicture(state,
                  "LC 255,40,40 LP -80,-40 D G2C,90\n"
                  "LC 40,255,40 LP 80,-40 D G2C,90\n"
                  "LC 60,80,255 LP 0,70 D G2C,90\n");
}
BENCHMARK(BM_ThreeGlowsDefaultPicture)->Unit(benchmark::kMillisecond);

// Three lights in nested blocks, with and without rotation and tiling around them.
constexpr const char* kNestedLights =
    "{ LC 255,40,40 LP -80,-40 D G2C,90\n"
    "  { LC 40,255,40 LP 80,-40 D G2C,90\n"
    "    { LC 60,80,255 LP 0,70 D G2C,90 } } }\n";
// Keeps the colours, LP positions and distributions of kNestedLights and adds only the transforms,
// so the two times can be compared directly.
constexpr const char* kTransformedLights =
    "{ R 30 CF 160,120 LC 255,40,40 LP -80,-40 D G2C,90\n"
    "  { R -45 RX LC 40,255,40 LP 80,-40 D G2C,90\n"
    "    { M 50% CFX 100 LC 60,80,255 LP 0,70 D G2C,90 } } }\n";

void BM_NestedLightsDefaultPicture(benchmark::State& state) { renderPicture(state, kNestedLights); }
BENCHMARK(BM_NestedLightsDefaultPicture)->Unit(benchmark::kMillisecond);

void BM_TransformedLightsDefaultPicture(benchmark::State& state) {
    renderPicture(state, kTransformedLights);
}
BENCHMARK(BM_TransformedLightsDefaultPicture)->Unit(benchmark::kMillisecond);

// The output stage of one pixel: three channels through the error diffusion and the table.
void BM_OutputStagePerPixel(benchmark::State& state) {
    TestRender t;
    // The width has to cover each x the loop passes, 0 to 639. Both rows are cleared before the
    // first pixel, so the run starts with no carried error.
    prepareErrorRows(t.stage, 640);
    clearErrorRow(t.stage, 0);
    clearErrorRow(t.stage, 1);
    buildOutputTable(t.stage);
    prepareLevelTables(t.stage);
    int32_t x = 0;
    float value = 0.0f;
    for (auto _ : state) {
        const float rgb[3] = {value, value * 0.5f, 255.0f - value};
        uint8_t bgr[3];
        outputPixel(t.stage, rgb, x, 1, bgr);
        benchmark::DoNotOptimize(bgr);
        // Goes back to the start of the row before x can pass the prepared width. The clearing is
        // timed too, but is spread over 640 pixels.
        if (++x == 640) {
            x = 0;
            clearErrorRow(t.stage, 1);
        }
        // Varies the input from pixel to pixel while keeping it within 0 to 255. The value wraps
        // after 690 steps, at about 255.3, and goes on from 0.3; as that is not 640, successive
        // rows start from different values.
        value += 0.37f;
        if (value > 255.0f) value -= 255.0f;
    }
}
BENCHMARK(BM_OutputStagePerPixel);

// One evaluation of a list of block open/close pairs; the counter gives the cost per record.
void BM_DispatchPerRecord(benchmark::State& state) {
    TestRender t;
    const int pairs = static_cast<int>(state.range(0));
    std::string script;
    // Each pair gives two records, hence the 2.0 * pairs in the counter, and leaves no block open
    // at the end of the list.
    for (int i = 0; i < pairs; ++i) script += "{}";
    std::string console;
    t.console.sink = stringSink(&console);
    ScriptCompiler::compile(t.compiler, script.data(), script.size());
    float x = 0.0f;
    for (auto _ : state) {
        ColorF color{};
        PixelEngine::evaluate(t.engine, x, 7.0f, color);
        benchmark::DoNotOptimize(color);
        // Walks x through 0 to 639 and back to 0, so successive evaluations do not repeat one
        // position.
        x = x < 639.0f ? x + 1.0f : 0.0f;
    }
    state.counters["ns/record"] = benchmark::Counter(
        2.0 * pairs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// These are 16, 128 and 1024 records. The fixed cost of an evaluation is shared among them, so the
// longest list comes closest to the cost of a record alone.
BENCHMARK(BM_DispatchPerRecord)->Arg(8)->Arg(64)->Arg(512);

}  // namespace

}  // namespace plovane
