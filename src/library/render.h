// One render: the run sequence of a new picture or a converted copy, from the script's bytes to
// the file's bytes, on the calling thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "plovane.h"

namespace plovane {

/// What a render is given. The console, the output target and the row controls are set up
/// before (setUpRender).
struct RenderJob {
    const char* script = nullptr;  // nullptr: the script could not be read
    size_t scriptSize = 0;
    std::string scriptName;
    bool conversion = false;         // an input picture was named
    const uint8_t* input = nullptr;  // nullptr in a conversion: the picture could not be read
    size_t inputSize = 0;
    const plovane_image* image = nullptr;  // the input picture as pixels instead of a file
    std::string inputName;
    std::string outputName;
    uint64_t maxPixels = 0;                // 0: no limit
    const std::atomic<int>* cancel = nullptr;  // non-zero: stop (also looked at while decoding)
    std::string maxPixelsAdvice;  // a line after the refusal of a larger picture; empty: none
    bool printBanner = true;
};

/// The size of the picture the render writes, once it is known.
struct PictureSize {
    int32_t width = 0;
    int32_t height = 0;
};

/// Runs \a job: the exit code of a run that reached its end. Every error ends the run with a
/// RunEnd (terminate.h); \a size holds the picture's size as far as it was known.
int renderJob(const RenderJob& job, PictureSize& size);

/// The banner line's version, "Plovaner V1.93a".
extern const char kBannerVersion[];

}  // namespace plovane
