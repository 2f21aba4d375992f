// Benchmarks of conversion mode: a 640 x 480 24-bit picture through a script.
#include <benchmark/benchmark.h>

#include <string>

#include "base/console.h"
#include "bmp/bmp_writer.h"
#include "output/output_stage.h"
#include "output/row_loop.h"
#include "program/image_settings.h"
#include "script/compiler.h"
#include "support/bmp_fixtures.h"
#include "support/test_support.h"

namespace plovane {

namespace {

const std::string& photo640x480() {
    static const std::string path = [] {
        BmpFileSpec spec;
        spec.width = 640;
        spec.height = 480;
        TestPicture picture{640, 480, {}};
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                picture.pixels.push_back(PaletteEntry{static_cast<uint8_t>(x * 255 / 639),
                                                      static_cast<uint8_t>(y * 255 / 479),
                                                      static_cast<uint8_t>((x + y) & 0xFF), 255});
            }
        }
        spec.pixelData = encodeRows24(picture);
        return writeBmpFile(spec);
    }();
    return path;
}

void convertPicture(benchmark::State& state, const std::string& script) {
    resetGlobals();
    const std::string& input = photo640x480();
    gImageSettings.width = 640.0f;
    gImageSettings.height = 480.0f;
    gImageSettings.referenceWidth = 640.0f;
    gImageSettings.inputImageLoaded = true;
    std::string console;
    setConsoleSink(&console);
    ScriptCompiler::compileMemory(script.data(), script.size());
    for (auto _ : state) {
        convertImage("/dev/null", input.c_str());
        console.clear();
    }
    setConsoleSink(nullptr);
    state.counters["ns/pixel"] = benchmark::Counter(
        640.0 * 480.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Convert640x480InputOnly(benchmark::State& state) { convertPicture(state, "FI\n"); }
BENCHMARK(BM_Convert640x480InputOnly)->Unit(benchmark::kMillisecond);

void BM_Convert640x480FiveOperations(benchmark::State& state) {
    convertPicture(state, "FI CC 255,215,170 LL 220,220,220 LC 0,0,0 OD H2C,70%,35%\n");
}
BENCHMARK(BM_Convert640x480FiveOperations)->Unit(benchmark::kMillisecond);

// The same size generated from an empty script, for comparison with the conversions.
void BM_Generate640x480Empty(benchmark::State& state) {
    resetGlobals();
    gImageSettings.width = 640.0f;
    gImageSettings.height = 480.0f;
    std::string console;
    setConsoleSink(&console);
    ScriptCompiler::compileMemory("", 0);
    for (auto _ : state) {
        setupOutputHeader(kColorCount24Bit, 640, 480);
        generateImage("/dev/null");
        console.clear();
    }
    setConsoleSink(nullptr);
}
BENCHMARK(BM_Generate640x480Empty)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace plovane
