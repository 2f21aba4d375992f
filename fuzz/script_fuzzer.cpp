// Fuzz target: script text through the compiler, the trial run and a picture of a few pixels.
// The script's own size is kept when it is small and cut to at most 4 x 3 pixels otherwise, so
// that every input runs in a short time; the picture goes to /dev/null.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "bmp/bmp_writer.h"
#include "engine/pixel_engine.h"
#include "fuzz_support.h"
#include "output/row_loop.h"
#include "program/image_settings.h"
#include "program/op_list.h"
#include "script/compiler.h"

namespace {

constexpr float kMostColumns = 4.0f;
constexpr float kMostRows = 3.0f;

// The side the picture gets: the script's (truncated) when it is between 1 and \a most, else
// \a most; 0 when the script's is below 1 (the program would refuse it).
int32_t cutSide(float side, float most) {
    if (!(side >= 1.0f)) return 0;
    return static_cast<int32_t>(std::min(side, most));
}

void runScript(const std::string& path) {
    using namespace plovane;
    ImageSettings& settings = gImageSettings;
    settings.width = 640.0f;
    settings.height = 400.0f;
    settings.referenceWidth = 640.0f;
    settings.inputImageLoaded = false;
    PixelEngine::prepare();
    gOpList.rewind();
    if (ScriptCompiler::compile(path.c_str()) == -1) return;
    const int32_t width = cutSide(settings.width, kMostColumns);
    const int32_t height = cutSide(settings.height, kMostRows);
    if (width == 0 || height == 0) return;
    // The trial run: the first pixel once, before the output exists.
    PixelEngine::prepare();
    PixelEngine::reset();
    gOpList.rewind();
    gOpList.fetchNext();
    PixelEngine::runCurrent();
    setRowThreads(1);
    setupOutputHeader(kColorCount24Bit, width, height);
    PixelEngine::prepare();
    generateImage("/dev/null");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plovane::fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace plovane::fuzz;
    static const std::string path = scratchDirectory() + "/script.txt";
    resetForInput();
    writeFile(path, data, size);
    try {
        runScript(path);
    } catch (const ProgramExit&) {
        // A fatal error of the script: the program would have ended here.
    }
    closeFiles();
    return 0;
}
