// Row loop: the one loop that stores a picture row by row, for a new picture and for a converted
// copy alike; they differ only in where a pixel's input colour comes from.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "base/console.h"
#include "bmp/bmp_reader.h"
#include "bmp/bmp_writer.h"
#include "bmp/buf_file.h"
#include "codec/picture.h"
#include "engine/block_engine.h"
#include "engine/render_state.h"
#include "output/output_stage.h"
#include "program/color.h"
#include "program/image_settings.h"
#include "program/op_list.h"

namespace plovane {

constexpr int kGenerateStopped = 27;  // the result of a loop stopped with ESC

/// Where the input colour of every pixel comes from.
struct RowSource {
    enum class Kind : uint8_t {
        Constant,      // every pixel starts from the same colour (a new picture)
        InputPicture,  // the decoded rows of the input picture, read from the render's reader
        Decoded,       // a PNG or JPEG decoded whole, its rows top row first
    };
    Kind kind = Kind::Constant;
    ColorF constant{};                        // Constant: the input colour of every pixel
    bool topDown = false;                     // InputPicture: the first stored row is the top row
    const DecodedPicture* picture = nullptr;  // Decoded
};

/// What the row loops of a render take from its caller.
struct RowLoopControls {
    /// The threads that evaluate rows, the calling thread counted among them: 1 evaluates on the
    /// calling thread in the order of a one-thread run, more start one fewer workers beside it.
    /// The bytes are the same at every count.
    int32_t threads = 1;
    /// The engine's block kernel, chosen by the render with the output stage's vector level;
    /// null: every pixel through the pixel engine. The bytes are the same either way.
    BlockRowFn blockKernel = nullptr;
    const std::atomic<int>* cancel = nullptr;  // non-zero stops the loop before its next row
    void (*onRow)(void* user, int rowsDone, int rows) = nullptr;  // after each stored row
    void* user = nullptr;
};

/// What the row loop of one render works with: every part is the render's own. The row ring's
/// workers read the settings and the list only, each with an engine state of its own.
struct RowLoopParts {
    Console& console;
    const ImageSettings& settings;
    const OpList& ops;
    EngineState& engine;  // the calling thread's: the trial run's state, faults reported at once
    BmpInput& input;
    BufWriter& writer;
    OutputStage& stage;
    const RowLoopControls& controls;
};

/// Stores the picture of \a form into the file \a name (the writer's target makes it), bottom row
/// first unless the form is top-down: each pixel's input colour comes from \a source, runs
/// through the engine and the output stage. 0 when complete, kGenerateStopped after ESC (or the
/// cancel flag), -1 when the file cannot be created, -2 when a write failed or the input ended
/// during the rows, or the code of a failed header write (1, 2, 5, 11, 14). A target that refuses
/// the file ends the run with the prompt.
int writePicture(RowLoopParts& parts, const char* name, const BmpHeaderForm& form,
                 const RowSource& source);

/// A new picture of \a width x \a height, every pixel from the initial colour.
int generateImage(RowLoopParts& parts, const char* name, int32_t width, int32_t height);

/// The input picture file of \a inputSize bytes at \a input run through the engine into
/// \a outputName, in the input's header form: as writePicture, or the error code of
/// readBmpHeaders.
int convertImage(RowLoopParts& parts, const char* outputName, const uint8_t* input,
                 size_t inputSize);

/// The decoded input picture \a picture run through the engine into \a outputName, a 24-bit BMP
/// with the 40-byte header: as writePicture. Prints its kind ("PNG Type\n") first, where a BMP
/// input prints the kind of its header. 8-bit channels reach the engine as a BMP's bytes do;
/// 16-bit channels as value / 257, on the same 0..255 scale with their full precision.
int convertDecodedImage(RowLoopParts& parts, const char* outputName, const DecodedPicture& picture);

}  // namespace plovane
