// One render: the run sequence of a new picture or a converted copy, from the script's bytes to
// the file's bytes, on the calling thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/console.h"
#include "base/vector_level.h"
#include "bmp/bmp_reader.h"
#include "bmp/buf_file.h"
#include "engine/render_state.h"
#include "output/output_stage.h"
#include "output/row_loop.h"
#include "plovane.h"
#include "program/image_settings.h"
#include "program/op_list.h"
#include "script/compiler.h"
#include "script/script_reader.h"

namespace plovane {

/// Where a render's console text and file bytes go, and what its row loops take from its caller.
struct RenderSetUp {
    ConsoleSink console{};  // no write routine: standard output
    OutputTarget output{};
    int32_t threads = 1;                            // below 1: 1
    VectorLevel vectorLevel = VectorLevel::Scalar;  // lowered to what the processor runs
    const std::atomic<int>* cancel = nullptr;
    void (*onRow)(void* user, int rowsDone, int rows) = nullptr;
    void* rowUser = nullptr;
    const uint8_t* leadBytes = nullptr;  // the script's double-byte lead bytes; nullptr: none
};

/// One render: everything it touches, from the script's reader to the output's writer, owned
/// here and handed to each layer by reference. Made fresh for every render and never shared
/// between two, so renders nest, interleave and move between threads freely. Its destruction
/// frees what it holds (the list's storage, the error rows).
struct Render {
    Console console;
    ImageSettings settings;
    OpList ops;
    ScriptReader reader;
    Compiler compiler{console, reader, ops, settings};
    EngineState engine{ops, settings};
    BmpInput input;
    BufWriter writer;
    OutputStage stage{settings, console};
    RowLoopControls controls;
    RowLoopParts rows{console, settings, ops, engine, input, writer, stage, controls};

    explicit Render(const RenderSetUp& setUp);
    Render(const Render&) = delete;
    Render& operator=(const Render&) = delete;

    /// One level for both kernels, the engine's blocks and the output stage's strips: \a wanted,
    /// or the highest the processor runs when that is lower.
    void setVectorLevel(VectorLevel wanted);
};

/// What a render is given.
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
    uint64_t maxPixels = 0;                    // 0: no limit
    const std::atomic<int>* cancel = nullptr;  // non-zero: stop (also looked at while decoding)
    std::string maxPixelsAdvice;  // a line after the refusal of a larger picture; empty: none
    bool printBanner = true;
};

/// The size of the picture the render writes, once it is known.
struct PictureSize {
    int32_t width = 0;
    int32_t height = 0;
};

/// Runs \a job with the parts of \a render, which is fresh: the exit code of a run that reached
/// its end. Every error ends the run with a RunEnd (terminate.h); \a size holds the picture's size
/// as far as it was known.
int renderJob(Render& render, const RenderJob& job, PictureSize& size);

/// The banner line's version, "Plovaner V1.93a".
extern const char kBannerVersion[];

}  // namespace plovane
