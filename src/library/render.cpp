// One render: banner, settings, the compile, the trial run, the size checks and the row loop of
// a new picture or a converted copy.
#include "library/render.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/console.h"
#include "base/numeric_cast.h"
#include "base/terminate.h"
#include "bmp/bmp_info.h"
#include "bmp/bmp_reader.h"
#include "bmp/buf_file.h"
#include "codec/picture.h"
#include "distribution/math_tables.h"
#include "engine/block_engine.h"
#include "engine/pixel_engine.h"
#include "library/pixels.h"
#include "output/output_stage.h"
#include "output/row_loop.h"
#include "program/image_settings.h"
#include "program/op_list.h"
#include "script/compiler.h"
#include "script/script_reader.h"

namespace plovane {

const char kBannerVersion[] = "Plovaner V1.93a";

namespace {

// A picture of w x h pixels must be at least 1 x 1 and its rows and file must fit the 32-bit
// fields of a 24-bit BMP.
bool pictureSizeFits(int64_t width, int64_t height) {
    if (width < 1 || height < 1 || width > INT32_MAX || height > INT32_MAX) return false;
    const uint64_t rowBytes = storedRowBytes(width, 24);
    return uint64_t(height) <= (uint64_t{UINT32_MAX} - 54) / rowBytes;
}

[[noreturn]] void refusePictureSize(Render& r, double width, double height) {
    failWithoutLine(r.console, "\nInvalid picture size (%g,%g).\n", width, height);
}

// The script into r.ops; a script that could not be read ends the run as a missing file does.
void compileOrEnd(Render& r, const RenderJob& job) {
    if (job.script == nullptr) {
        failWithoutLine(r.console, "\nCannot open source file (RD) : %s\n", job.scriptName.c_str());
    }
    ScriptCompiler::compile(r.compiler, job.script, job.scriptSize);
}

// The first record once, before the output exists: what it leaves is where the first pixel
// starts.
void trialRun(Render& r) { PixelEngine::runFirstRecord(r.engine); }

// The picture size the script left, truncated toward zero; refused when it does not fit.
void truncatedSize(Render& r, int32_t* width, int32_t* height) {
    const float w = r.settings.width;
    const float h = r.settings.height;
    *width = truncToInt32(w);
    *height = truncToInt32(h);
    if (!pictureSizeFits(*width, *height)) refusePictureSize(r, w, h);
}

// The memory that grows with the width has a budget; a wider picture is refused before the
// output is made. A caller may set a smaller limit on the whole picture.
void requireSizeInBudget(Render& r, const RenderJob& job, int32_t width, int32_t height) {
    if (width > kWidestPicture) failWithoutLine(r.console, "\nMemory getting failed.\n");
    const uint64_t pixels = uint64_t(width > 0 ? width : 0) * uint64_t(height > 0 ? height : 0);
    if (job.maxPixels != 0 && pixels > job.maxPixels) {
        const std::string advice =
            job.maxPixelsAdvice.empty() ? std::string() : job.maxPixelsAdvice + "\n";
        failWithoutLine(r.console, "\nPicture too large here (%d,%d).\n%s", static_cast<int>(width),
                        static_cast<int>(height), advice.c_str());
    }
}

// The end of a run that reached the row loop: 0 when the picture is complete or was stopped
// between rows, else exit code 1 without a prompt (the loop has printed why, or the file could
// not be made). A file left open by a loop that ended early is completed first, and a failure
// of that last flush counts as a failed write.
int endAfterLoop(Render& r, int result) {
    r.writer.close();
    r.input.reader.close();
    if ((result == 0 || result == kGenerateStopped) && !r.writer.writeFailed()) return 0;
    exitWithoutPrompt(r.console, 1);
}

int generate(Render& r, const RenderJob& job, int32_t width, int32_t height, PictureSize& size) {
    size = PictureSize{width, height};
    return endAfterLoop(r, generateImage(r.rows, job.outputName.c_str(), width, height));
}

int renderNewPicture(Render& r, const RenderJob& job, PictureSize& size) {
    r.ops.rewind();
    consolePrintf(r.console, "%s \n", job.scriptName.c_str());
    compileOrEnd(r, job);
    int32_t width = 0;
    int32_t height = 0;
    truncatedSize(r, &width, &height);
    trialRun(r);
    consolePrintf(r.console, "=> %s \n", job.outputName.c_str());
    requireSizeInBudget(r, job, width, height);
    return generate(r, job, width, height, size);
}

// The settings of a run with an input picture of \a width x \a height, the compile and the trial
// run: the size of a new picture made instead of a converted copy, when the script asks for none.
void compileForInput(Render& r, const RenderJob& job, int32_t inputWidth, int32_t inputHeight,
                     int32_t* width, int32_t* height) {
    ImageSettings& settings = r.settings;
    settings.width = static_cast<float>(inputWidth);
    settings.height = static_cast<float>(inputHeight);
    settings.inputWidth = inputWidth;
    settings.inputHeight = inputHeight;
    settings.inputImageLoaded = true;
    r.ops.rewind();
    consolePrintf(r.console, "%s \n", job.scriptName.c_str());
    settings.referenceWidth = static_cast<float>(inputWidth);
    compileOrEnd(r, job);
    consolePrintf(r.console, "OK.\n");
    // A conversion keeps the input's size; only a new picture takes the size the script left.
    *width = truncToInt32(settings.width);
    *height = truncToInt32(settings.height);
    if (!settings.inputImageRequested) truncatedSize(r, width, height);
    trialRun(r);
}

// A PNG or JPEG input: decoded whole before the first row, since its rows come top row first and
// the rows are stored bottom row first. The console names its format where a BMP names its own.
int renderDecodedConversion(Render& r, const RenderJob& job, PictureSize& size) {
    DecodedPicture picture;
    std::string reason;
    // The limits of requireSizeInBudget are applied from the header: a picture past them is not
    // decoded, and is refused from its size when the rows would need it.
    DecodeLimits limits;
    limits.mostPixels = job.maxPixels;
    limits.widest = static_cast<uint64_t>(kWidestPicture);
    if (job.cancel != nullptr) {
        limits.cancelled = [](void* flag) {
            return static_cast<const std::atomic<int>*>(flag)->load(std::memory_order_relaxed) != 0;
        };
        limits.user = const_cast<std::atomic<int>*>(job.cancel);
    }
    const int code = job.image != nullptr
                         ? pictureOfImage(*job.image, picture, &reason)
                         : decodePicture({job.input, job.inputSize}, picture, &reason, limits);
    if (code != 0) {
        consolePrintf(r.console, "Cannot decode the picture : %s\n", reason.c_str());
        failWithoutLine(r.console, "\nErrCode=%d\n", code);
    }
    if (!pictureSizeFits(picture.width, picture.height)) {
        refusePictureSize(r, double(picture.width), double(picture.height));
    }
    consolePrintf(r.console, "size(%d,%d) %d-bit %s \n", static_cast<int>(picture.width),
                  static_cast<int>(picture.height), picture.shownBits, picture.formatName);
    consolePrintf(r.console, "OK.\n");
    int32_t width = 0;
    int32_t height = 0;
    compileForInput(r, job, picture.width, picture.height, &width, &height);
    consolePrintf(r.console, "size(%d,%d) %dbit-%s\n", static_cast<int>(width),
                  static_cast<int>(height), picture.shownBits, picture.formatName);
    consolePrintf(r.console, "=> %s \n", job.outputName.c_str());
    if (!r.settings.inputImageRequested) {
        requireSizeInBudget(r, job, width, height);
        return generate(r, job, width, height, size);
    }
    requireSizeInBudget(r, job, picture.width, picture.height);
    // A picture past the limits is refused above; its rows were never decoded.
    if (picture.headerOnly) failWithoutLine(r.console, "\nMemory getting failed.\n");
    size = PictureSize{picture.width, picture.height};
    return endAfterLoop(r, convertDecodedImage(r.rows, job.outputName.c_str(), picture));
}

int renderConversion(Render& r, const RenderJob& job, PictureSize& size) {
    ImageSettings& settings = r.settings;
    consolePrintf(r.console, "\nRead BMP Assigned : %s\n", job.inputName.c_str());
    consolePrintf(r.console, "Reading BMP Info. ... ");
    if (job.image != nullptr) return renderDecodedConversion(r, job, size);
    if (job.input == nullptr) {
        consolePrintf(r.console, "Cannot open RD file : %s\n", job.inputName.c_str());
        failWithoutLine(r.console, "\nErrCode=%d\n", -1);
    }
    if (pictureFormatOf({job.input, job.inputSize}) != PictureFormat::kOther) {
        return renderDecodedConversion(r, job, size);
    }
    const int code = readBmpInfo(r.input, job.input, job.inputSize);
    if (code != 0) failWithoutLine(r.console, "\nErrCode=%d\n", code);
    const BmpInfo& info = r.input.info;
    const int64_t inputHeight = info.height < 0 ? -int64_t{info.height} : int64_t{info.height};
    if (!pictureSizeFits(info.width, inputHeight)) {
        refusePictureSize(r, double(info.width), double(inputHeight));
    }
    // The work and memory of a run grow with the picture's width, so a header is believed only
    // when the file holds at least its first row: a tiny file cannot claim a huge picture. A
    // run-length file has no fixed row size; the reader's check of its stream stands in for this.
    if (!isRunLength(info)) {
        const uint64_t end = uint64_t{info.dataOffset} + uint64_t{info.rowBytes};
        if (job.inputSize < end) failWithoutLine(r.console, "\nErrCode=%d\n", -2);
    }
    const int bitsPerPixel = info.bitsPerPixel;
    consolePrintf(r.console, "size(%d,%d) %d-bit BMP \n", static_cast<int>(info.width),
                  static_cast<int>(inputHeight), bitsPerPixel);
    consolePrintf(r.console, "OK.\n");
    int32_t width = 0;
    int32_t height = 0;
    compileForInput(r, job, info.width, static_cast<int32_t>(inputHeight), &width, &height);
    consolePrintf(r.console, "size(%d,%d) %dbit-BMP\n", static_cast<int>(width),
                  static_cast<int>(height), bitsPerPixel);
    consolePrintf(r.console, "=> %s \n", job.outputName.c_str());
    if (!settings.inputImageRequested) {
        requireSizeInBudget(r, job, width, height);
        return generate(r, job, width, height, size);
    }
    // A converted copy has the input's size.
    requireSizeInBudget(r, job, info.width, static_cast<int32_t>(inputHeight));
    size = PictureSize{info.width, static_cast<int32_t>(inputHeight)};
    return endAfterLoop(r, convertImage(r.rows, job.outputName.c_str(), job.input, job.inputSize));
}

}  // namespace

Render::Render(const RenderSetUp& setUp) {
    // The distributions' tables are the process's, built by the first render.
    InitMathTables();
    console.sink = setUp.console;
    reader.leadBytes = setUp.leadBytes;
    engine.fault.console = &console;
    input.console = &console;
    writer.setTarget(setUp.output);
    writer.setConsole(&console);
    controls.threads = setUp.threads < 1 ? 1 : setUp.threads;
    controls.cancel = setUp.cancel;
    controls.onRow = setUp.onRow;
    controls.user = setUp.rowUser;
    setVectorLevel(setUp.vectorLevel);
}

void Render::setVectorLevel(VectorLevel wanted) {
    const VectorLevel level = usableVectorLevel(wanted);
    stage.vectorLevel = level;
    controls.blockKernel = blockKernelFor(level);
}

int renderJob(Render& r, const RenderJob& job, PictureSize& size) {
    reserveOpListMemory(r.console, r.ops);
    if (job.printBanner) consolePrintf(r.console, "%s\n", kBannerVersion);
    ImageSettings& settings = r.settings;
    settings.width = 640.0f;
    settings.height = 400.0f;
    settings.referenceWidth = 640.0f;
    settings.inputImageLoaded = false;
    return job.conversion ? renderConversion(r, job, size) : renderNewPicture(r, job, size);
}

}  // namespace plovane
