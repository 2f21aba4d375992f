// Fuzz target: script text through the compiler, the trial run and a small picture. The first
// byte is a control byte (fuzz_support.h): the threads, 1 to 4, that evaluate the rows, and how
// the output fails, if it does; the rest is the script. The script's own size is kept when it is
// small, and cut to at most 4 x 3 pixels otherwise; a picture of one row keeps its width up to
// 4096 pixels, which costs no more than a few small ones.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/terminate.h"
#include "engine/pixel_engine.h"
#include "fuzz_support.h"
#include "library/render.h"
#include "output/row_loop.h"
#include "program/image_settings.h"
#include "program/op_list.h"
#include "script/compiler.h"

namespace {

constexpr float kMostColumns = 4.0f;
constexpr float kMostRows = 3.0f;
constexpr float kMostColumnsOfOneRow = 4096.0f;

// The side the picture gets: the script's (truncated) when it is between 1 and \a most, else
// \a most; 0 when the script's is below 1 (the program would refuse it).
int32_t cutSide(float side, float most) {
    if (!(side >= 1.0f)) return 0;
    return static_cast<int32_t>(std::min(side, most));
}

void runScript(plovane::Render& render, const uint8_t* data, size_t size) {
    using namespace plovane;
    reserveOpListMemory(render.console, render.ops);
    ImageSettings& settings = render.settings;
    settings.width = 640.0f;
    settings.height = 400.0f;
    settings.referenceWidth = 640.0f;
    settings.inputImageLoaded = false;
    render.ops.rewind();
    ScriptCompiler::compile(render.compiler, reinterpret_cast<const char*>(data), size);
    const int32_t height = cutSide(settings.height, kMostRows);
    const int32_t width =
        cutSide(settings.width,
                height == 1 && settings.height < 2.0f ? kMostColumnsOfOneRow : kMostColumns);
    if (width == 0 || height == 0) return;
    // The trial run: the first record once, before the output exists.
    PixelEngine::runFirstRecord(render.engine);
    generateImage(render.rows, "fuzz.bmp", width, height);
}

void keepConsole(void* user, const char* bytes, size_t size) {
    static_cast<std::string*>(user)->append(bytes, size);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plovane::fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace plovane;
    if (size == 0) return 0;
    fuzz::console().clear();
    fuzz::FailingOutput output = fuzz::FailingOutput::fromControl(data[0]);
    RenderSetUp setUp;
    setUp.console = ConsoleSink{keepConsole, &fuzz::console()};
    setUp.output = OutputTarget{fuzz::openFailingOutput, fuzz::writeFailingOutput, &output};
    setUp.threads = fuzz::threadsOfControl(data[0]);
    Render render(setUp);
    try {
        runScript(render, data + 1, size - 1);
    } catch (const RunEnd&) {
        // A fatal error of the script or of the rows: the run ends here.
    }
    return 0;
}
